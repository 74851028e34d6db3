#include "course_data/typist_record.h"

#include "platform/dos_files.h"
#include "platform/errors.h"
#include "platform/pascal_format.h"

namespace course_data {

std::string RecordFileName(char slotLetter) {
  std::string name = "Pisar_";
  name += slotLetter;
  name += ".VX2";
  return name;
}

bool IsResultMarker(char c) {
  return c == kAttemptMarker || c == kErrorMarker || c == kSpeedMarker || c == kVariationMarker;
}

std::string AttemptLine(int attempts) {
  return kAttemptMarker + std::string(static_cast<size_t>(attempts > 0 ? attempts : 0), kAttemptMark);
}

std::string ErrorLine(double errorPct) { return kErrorMarker + platform::RealStr(errorPct, 0, 2); }

std::string SpeedLine(unsigned speed) { return kSpeedMarker + std::to_string(speed); }

std::string VariationLine(double variation) {
  return kVariationMarker + platform::RealStr(variation, 0, 2);
}

std::string BlockLine(const LessonResult& result, int lineNo) {
  if (lineNo <= kHeaderLineCount) return {};
  switch (lineNo % kBlockLineCount) {
    case 0: return AttemptLine(result.attempts);
    case 1: return ErrorLine(result.errorPct);
    case 2: return SpeedLine(result.speed);
    default: return VariationLine(result.variation);
  }
}

std::vector<std::string> ReadRecordLines(std::string_view recordPath) {
  platform::dos::TextFile file{std::string(recordPath)};
  file.Reset();
  std::vector<std::string> lines;
  do {
    std::string line;
    while (!file.Eoln()) {
      const std::string piece = file.Read(255);
      if (piece.empty()) break;
      line += piece;
    }
    file.ReadLn(0);  // passes over the line end
    lines.push_back(std::move(line));
  } while (!file.Eof());
  file.Close();
  return lines;
}

std::string JoinRecordLines(const std::vector<std::string>& lines, bool lastLineEnded) {
  std::string content;
  for (size_t i = 0; i < lines.size(); ++i) {
    content += lines[i];
    if (i + 1 < lines.size() || lastLineEnded) content += "\r\n";
  }
  return content;
}

void ReplaceRecordContent(std::string_view recordPath, std::string_view tempPath,
                          std::string_view content) {
  platform::dos::TextFile temp{std::string(tempPath)};
  try {
    temp.Rewrite();
    temp.Write(content);
    temp.Close();
    platform::dos::ReplaceFile(tempPath, recordPath);
  } catch (const platform::RunError&) {
    // The record is untouched; only the half-written copy must go.
    if (temp.IsOpen()) {
      try {
        temp.Close();
      } catch (const platform::RunError&) {
      }
    }
    platform::dos::TryErase(tempPath);
    throw;
  }
}

}  // namespace course_data
