/*
 * Checks that charsetCodePage maps charset names and their aliases, whatever their case, to the
 * code page numbers listed, with the three UTF-16 forms mapped to named constants. A result of 0
 * means no code page: an unknown name, the empty name, ISO 8859 parts that have none, or a known
 * name with something added.
 */
#include "platform/charset_code_pages.h"

#include <gtest/gtest.h>

namespace velloran {
namespace {

TEST(CharsetCodePages, NamesAndAliasesFindTheirCodePage) {
  struct Case {
    const char* name;
    uint32_t codePage;
  };
  const Case cases[] = {
      {"utf-8", 65001},
      {"UTF8", 65001},
      {"US-ASCII", 20127},
      {"ANSI_X3.4-1968", 20127},
      {"iso-8859-1", 28591},
      {"ISO_8859-1:1987", 28591},
      {"ISO8859-1", 28591},
      {"latin1", 28591},
      {"iso-8859-2", 28592},
      {"iso-8859-9", 28599},
      {"iso-8859-13", 28603},
      {"iso-8859-15", 28605},
      {"windows-1252", 1252},
      {"Windows-1251", 1251},
      {"cp1250", 1250},
      {"cp437", 437},
      {"KOI8-R", 20866},
      {"koi8-u", 21866},
      {"Shift_JIS", 932},
      {"EUC-JP", 20932},
      {"ISO-2022-JP", 50220},
      {"GB2312", 936},
      {"GBK", 936},
      {"GB18030", 54936},
      {"Big5", 950},
      {"EUC-KR", 949},
      {"UTF-16LE", kUtf16LeCodePage},
      {"utf-16be", kUtf16BeCodePage},
      {"utf-16", kUtf16MarkedCodePage},
      // Parts of ISO 8859 without a Windows code page, and no names at all.
      {"iso-8859-10", 0},
      {"iso-8859-16", 0},
      {"x-klingon", 0},
      {"", 0},
      {"utf-8//TRANSLIT", 0},
      {"utf-8x", 0},
  };
  // Names must match whole: "utf-8x" and "utf-8//TRANSLIT" get 0, not the code page of their
  // "utf-8" prefix.
  for (const Case& c : cases) EXPECT_EQ(charsetCodePage(c.name), c.codePage) << c.name;
}

}  // namespace
}  // namespace velloran
