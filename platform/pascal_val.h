// Pascal's Val: the whole of a text as a number, as the text-file reader
// takes its number tokens. False when the text is not a number.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform::dos {

// Optional sign, decimal digits or "$" and hexadecimal digits.
bool ParseInteger(std::string_view text, int64_t& value);
// Sign, digits, a decimal point, an exponent.
bool ParseReal(std::string_view text, double& value);

}  // namespace platform::dos
