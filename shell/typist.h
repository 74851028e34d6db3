// The logged-in typist's files and the record header as the screens read it.
#pragma once
#include <string>

namespace shell {

struct Tutor;

// dataDir + "Pisar_" + letter + ".VX2" of the typist logged in.
std::string TypistRecordPath(const Tutor& t);
// Reads the typist's record header into t: the name line, the start date
// and lesson.lessonNo, the lessons passed. The record must open.
void ReadTypistHeader(Tutor& t);

}  // namespace shell
