#include "shell/password_reset.h"

#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/errors.h"

namespace shell {
namespace {

void Usage(std::FILE* to) {
  std::fputs(
      "Použití: tutor --zrus-heslo ADRESÁŘ PÍSMENO\n"
      "Zruší heslo písaře PÍSMENO (A až T) ve třídě ADRESÁŘ: při příštím přihlášení\n"
      "stačí k heslu Enter a písař si pak zvolí nové. Ostatní obsah záznamu zůstane.\n",
      to);
}

// Trailing blanks of the stored name are padding.
std::string ShownName(const std::string& recordPath) {
  std::string name = course_data::TypistNameOf(course_data::ReadRecordLines(recordPath).front());
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return platform::ToUtf8(name);
}

}  // namespace

std::optional<int> RunPasswordReset(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  if (args.empty() || args[0] != kPasswordResetSwitch) return std::nullopt;
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
    Usage(out);
    return kResetDone;
  }
  const bool slotOk = args.size() == 3 && args[2].size() == 1 &&
                      ((args[2][0] >= 'A' && args[2][0] <= 'T') || (args[2][0] >= 'a' && args[2][0] <= 't'));
  if (!slotOk || args[1].empty()) {
    Usage(err);
    return kResetBadArguments;
  }
  const char slot = static_cast<char>(args[2][0] & ~0x20);
  const std::string& dir = args[1];
  const platform::dos::SavedDirectory back;
  if (platform::dos::TryChDir(platform::Cp(dir)) != 0) {
    std::fprintf(err, "tutor: do adresáře %s nelze vstoupit\n", dir.c_str());
    return kResetBadArguments;
  }
  const std::string record = course_data::RecordFileName(slot);
  const course_data::PasswordReset outcome = course_data::ResetPassword(record);
  std::string name;
  if (outcome == course_data::PasswordReset::kDone) name = ShownName(record);
  back.Return();
  switch (outcome) {
    case course_data::PasswordReset::kDone:
      std::fprintf(out, "Heslo písaře %c (%s) ve třídě %s je zrušené: k heslu stačí Enter.\n", slot, name.c_str(),
                   dir.c_str());
      return kResetDone;
    case course_data::PasswordReset::kNoRecord:
      std::fprintf(err, "tutor: ve třídě %s není písař %c (chybí %s); nic jsem nezměnil.\n", dir.c_str(), slot,
                   record.c_str());
      break;
    case course_data::PasswordReset::kHeldElsewhere:
      std::fprintf(err,
                   "tutor: %s má právě otevřený jiný program (písař je asi přihlášený); nic jsem nezměnil,"
                   " zkuste to znovu, až skončí.\n",
                   record.c_str());
      break;
    case course_data::PasswordReset::kLink:
      std::fprintf(err, "tutor: %s je symbolický odkaz a přes odkaz se nezapisuje; nic jsem nezměnil.\n",
                   record.c_str());
      break;
    case course_data::PasswordReset::kNotWritable:
      std::fprintf(err, "tutor: %s nelze přepsat (není to soubor, nebo k němu chybí právo zápisu).\n",
                   record.c_str());
      break;
    case course_data::PasswordReset::kDamaged:
      std::fprintf(err, "tutor: %s nemá tři řádky záhlaví; opravte ho programem vx2patch.\n", record.c_str());
      break;
  }
  return kResetRefused;
}

}  // namespace shell
