#include "utilities/vysledky/directory_argument.h"

#include "platform/cp852.h"
#include "utilities/vysledky/class_results.h"

namespace vysledky {

std::optional<int> EnterDirectoryArgument(const std::vector<std::string>& args, void (*help)(std::FILE*),
                                          std::FILE* out, std::FILE* err,
                                          std::optional<platform::dos::SavedDirectory>& start) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    help(out);
    return kExitDone;
  }
  if (args.size() > 1 || (args.size() == 1 && (args[0].empty() || args[0].front() == '-'))) {
    help(err);
    return kExitBadArguments;
  }
  start.emplace();
  if (args.size() == 1 && platform::dos::TryChDir(args[0]) != 0) {
    std::fprintf(err, "vysledky: adresář %s nelze otevřít\n", platform::ToUtf8(args[0]).c_str());
    return kExitBadArguments;
  }
  return std::nullopt;
}

}  // namespace vysledky
