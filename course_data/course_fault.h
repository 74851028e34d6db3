// The course's files cannot be used (no exercise file, a course outside
// its format, a damaged index): the program ends with this message.
// Thrown by the file formats, which draw nothing; the course turns it into
// its exit screen.
#pragma once
#include <stdexcept>
#include <string>

namespace course_data {

class CourseFault : public std::runtime_error {
 public:
  // messageCp852: the reason as the exit screen shows it.
  explicit CourseFault(const std::string& messageCp852) : std::runtime_error(messageCp852) {}
  std::string Message() const { return what(); }
};

}  // namespace course_data
