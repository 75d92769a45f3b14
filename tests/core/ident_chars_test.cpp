/*
 * Checks how names are recognised in UTF-8 source, from single characters up to whole names. A
 * table of code points pins which of them may begin a name and which may continue one. The other
 * tests work on bytes: one measures the name at the front of a string, the other decodes a single
 * character at an offset and expects size 0 where none can be read.
 */
#include "token/ident_chars.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace marrowkit {
namespace {

// In each row start implies continues, so a code that may begin a name is also expected inside
// one. The reverse does not hold: a digit or a combining mark only continues.
struct ClassCase {
  uint32_t code;
  bool start;
  bool continues;
  const char* why;
};

// clang-format off
constexpr ClassCase CLASSES[] = {
    {'a',      true,  true,  "ASCII letter"},
    {'_',      true,  true,  "underscore begins a name, though it is no XID_Start"},
    {'7',      false, true,  "ASCII digit"},
    {'$',      false, false, "ASCII punctuation"},
    {0x7F,     false, false, "last ASCII code"},
    {0x80,     false, false, "first code of the table"},
    {0xAA,     true,  true,  "first letter beyond ASCII"},
    {0xB7,     false, true,  "middle dot continues a name only"},
    {0xD7,     false, false, "multiplication sign"},
    {0x301,    false, true,  "combining mark"},
    {0xE33,    false, true,  "Thai sara am: ID_Start, but no XID_Start"},
    {0x2118,   true,  true,  "script P: a start by Other_ID_Start"},
    {0x309B,   false, false, "voiced sound mark: ID_Continue, but no XID_Continue"},
    {0x203F,   false, true,  "undertie, a connector"},
    {0x4E00,   true,  true,  "first of a long CJK run"},
    {0x9FFF,   true,  true,  "last of that run"},
    {0x1F600,  false, false, "emoji"},
    {0x3134A,  true,  true,  "last start, in CJK extension G"},
    {0x3134B,  false, false, "just after it"},
    {0xE01EF,  false, true,  "last variation selector, the last code that continues"},
    {0xE01F0,  false, false, "just after it"},
    {0xD800,   false, false, "surrogate"},
    {0x10FFFF, false, false, "last code point"},
    {0x110000, false, false, "beyond Unicode"},
    {UINT32_MAX, false, false, "far beyond"},
};
// clang-format on

TEST(IdentChars, ClassesFollowXidStartAndXidContinue) {
  for (const ClassCase& c : CLASSES) {
    // EXPECT lets the loop run on, so one wrong row does not hide the others.
    EXPECT_EQ(is_ident_start(c.code), c.start) << c.why;
    EXPECT_EQ(is_ident_continue(c.code), c.continues) << c.why;
  }
}

TEST(IdentChars, IdentLengthReadsOneNameInBytes) {
  struct Case {
    std::string_view text;
    // Counted in bytes, not characters: "café" gives 5 because é takes two. Zero means that no
    // name begins at the front.
    size_t length;
  };
  const Case cases[] = {
      {"abc:?}", 3},
      {"_0}", 2},
      {"café}", 5},
      {"col·lecció", 12},
      {"名前 x", 6},
      {"e\u0301x}", 4},  // a combining mark continues
      {"\u0301x", 0},    // but cannot begin
      {"a€b", 1},        // a symbol ends the name
      {"9a", 0},
      {"r#type", 1},         // a raw prefix is not read
      {"a\xC3", 1},          // a character cut short ends it
      {"a\xC0\x80", 1},      // as does an overlong encoding
      {"a\xED\xA0\x80", 1},  // and an encoded surrogate
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ident_length(c.text), c.length) << c.text;
}

TEST(IdentChars, DecodeUtf8GivesTheCodeAndItsLength) {
  // Offset 1 skips the x. The bytes E2 82 AC carry the bits 0x2000, 0x80 and 0x2C, which add up to
  // 0x20AC.
  const DecodedChar euro = decode_utf8("x\xE2\x82\xAC", 1);
  EXPECT_EQ(euro.code, 0x20ACu);
  EXPECT_EQ(euro.size, 3u);
  const DecodedChar last = decode_utf8("\xF4\x8F\xBF\xBF", 0);
  EXPECT_EQ(last.code, 0x10FFFFu);
  EXPECT_EQ(last.size, 4u);
  // These four bytes would decode to 0x110000, one more than the last code point. For failures
  // only the size is pinned, not the code.
  EXPECT_EQ(decode_utf8("\xF4\x90\x80\x80", 0).size, 0u);  // beyond U+10FFFF
  EXPECT_EQ(decode_utf8("\xE2\x82", 0).size, 0u);          // cut short
  EXPECT_EQ(decode_utf8("x", 1).size, 0u);                 // the end
}

}  // namespace
}  // namespace marrowkit
