// The system's converter, iconv or the Windows code pages, gives the same
// three answers for the charsets servers use.
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace velloran {
namespace {

TEST(Charset, ConvertsToUtf8OrSaysWhyNot) {
  using enum CharsetConversion;
  struct Case {
    const char* charset;
    std::string bytes;
    CharsetConversion result;
    std::string utf8;
  };
  const Case cases[] = {
      {"windows-1252", "Caf\xE9 \x80 \x93q\x94", Converted,
       "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
      {"ISO-8859-1", "na\xEFve \x80", Converted, "na\xC3\xAFve \xC2\x80"},
      {"iso-8859-15", "\xA4", Converted, "\xE2\x82\xAC"},
      {"KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4", Converted,
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"cp437", "\xC9\xCD\xBB \x82", Converted, "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC3\xA9"},
      {"Shift_JIS", "\x93\xFA\x96\x7B", Converted, "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"EUC-JP", "\xC6\xFC\xCB\xDC", Converted, "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"GBK", "\xD6\xD0", Converted, "\xE4\xB8\xAD"},
      {"Big5", "\xA4\xA4", Converted, "\xE4\xB8\xAD"},
      {"EUC-KR", "\xC7\xD1", Converted, "\xED\x95\x9C"},
      {"UTF-16LE", std::string("\xC9\x00t\x00\x03\x26", 6), Converted, "\xC3\x89t\xE2\x98\x83"},
      {"UTF-16BE", std::string("\x00\xC9\xD8\x3D\xDE\x00", 6), Converted,
       "\xC3\x89\xF0\x9F\x98\x80"},
      {"UTF-16", std::string("\xFF\xFE\xC9\x00", 4), Converted, "\xC3\x89"},
      {"UTF-16", std::string("\xFE\xFF\x00\xC9", 4), Converted, "\xC3\x89"},
      {"UTF-16", std::string("\xC9\x00", 2), Converted, "\xC3\x89"},
      {"utf-8", "\xC3\xA9", Converted, "\xC3\xA9"},
      {"windows-1252", "", Converted, ""},
      // Names no converter knows.
      {"x-klingon", "qapla'", Unsupported, ""},
      {"", "a", Unsupported, ""},
      {"utf-8//TRANSLIT", "a", Unsupported, ""},
      // Bytes that are no text: a lead byte without its trail, a text
      // ending inside a character or a unit, half a surrogate pair.
      {"Shift_JIS", "# \x81\x20\n", Invalid, ""},
      {"Shift_JIS", "ab\x93", Invalid, ""},
      {"utf-16le", std::string("#\x00 \x00x", 5), Invalid, ""},
      {"utf-16le", std::string("\x3D\xD8", 2), Invalid, ""},
      {"utf-8", "\xC3", Invalid, ""},
      {"us-ascii", "caf\xE9", Invalid, ""},
  };
  for (const Case& c : cases) {
    std::string out = "left over";
    EXPECT_EQ(convertToUtf8(c.charset, c.bytes, out), c.result) << c.charset << " " << c.bytes;
    EXPECT_EQ(out, c.utf8) << c.charset << " " << c.bytes;
  }
}

}  // namespace
}  // namespace velloran
