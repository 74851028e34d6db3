// Code page 852 inside, Unicode only at the edges (terminal, source literals).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Unicode of a CP852 byte as text (0..31 and 127 map to themselves).
char32_t Cp852ToUnicode(uint8_t code);
// CP852 byte for a Unicode character, or -1 when the page has none.
int UnicodeToCp852(char32_t c);

// UTF-8 (source literals, names on disk, typed text) to CP852 bytes;
// characters outside the page become '?'.
std::string Cp(std::string_view utf8);
// CP852 bytes to UTF-8; control codes pass through unchanged.
std::string ToUtf8(std::string_view cp852);

void AppendUtf8(std::string& out, char32_t c);
// The bytes AppendUtf8 appends for c.
constexpr int Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }
// Decodes one UTF-8 sequence at s[pos]; advances pos. Returns U+FFFD on a
// malformed sequence and 0xFFFFFFFF when the sequence is incomplete.
char32_t DecodeUtf8(std::string_view s, size_t& pos);

// What a screen cell shows for a code, per font. Every glyph is one
// terminal cell wide. The adapter font shows the IBM pictures for 0..31
// and 127; the program font differs only in its pictograms.
char32_t AdapterGlyph(uint8_t code);
char32_t ProgramGlyph(uint8_t code);

// Upper-cases a..z only, as the DOS programs do.
std::string UpperAscii(std::string_view s);

}  // namespace platform
