/*
 * Runs a table of texts through both trimming functions: one strips spaces at both ends, the other
 * only at the end, and a text of nothing but spaces becomes empty in both.
 */
#include "platform/trimmed.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(Trimmed, OnlySpacesAreBlanks) {
  struct Case {
    std::string_view text, trimmed, withoutTrailing;
  };
  const Case cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"  12 ", "12", "  12"},
      {"Eva Nova   ", "Eva Nova", "Eva Nova"},
      {"\tx \r", "\tx \r", "\tx \r"},  // a tab or a CR is text
      {" * ", "*", " *"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Trimmed(c.text), c.trimmed) << '"' << c.text << '"';
    EXPECT_EQ(platform::WithoutTrailingBlanks(c.text), c.withoutTrailing) << '"' << c.text << '"';
  }
}

}  // namespace
