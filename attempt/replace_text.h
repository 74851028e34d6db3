// Files that an attempt rewrites whole (the weak-spot lesson, the
// leftovers) are written beside the target and renamed over it, so a
// crash or a power cut leaves the old file or the new one, never a part.
#pragma once
#include <string_view>

namespace attempt {

// Makes content the whole of dosPath through the temporary file tempPath.
void ReplaceTextFile(std::string_view dosPath, std::string_view tempPath, std::string_view content);

}  // namespace attempt
