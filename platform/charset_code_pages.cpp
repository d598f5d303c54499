/*
 * Maps a charset name from a server to a numeric code page by normalizing the name and scanning
 * one fixed table. Case is folded and the separators "-", "_", " ", "." and ":" are dropped before
 * comparing, so spellings servers vary in all meet one table key. The three UTF-16 entries use the
 * header's own constants instead of code page numbers, and an unknown name yields 0.
 */
#include "platform/charset_code_pages.h"

#include <string>

namespace velloran {

namespace {

// One table row: a name already in normalized form, paired with the number the lookup returns.
struct CharsetName {
  // Rows must be written this way, since only the input is normalized before the comparison.
  std::string_view name;  // lower case, without punctuation
  uint32_t codePage;
};

// The IANA names and the aliases servers use. The ISO 8859 parts Windows
// has no code page for (10, 11, 14, 16) are left out: unsupported.
constexpr CharsetName kCharsetNames[] = {
    {"utf8", 65001},
    {"utf7", 65000},
    {"utf16", kUtf16MarkedCodePage},
    {"utf16le", kUtf16LeCodePage},
    {"utf16be", kUtf16BeCodePage},
    {"usascii", 20127},
    {"ascii", 20127},
    {"ansix341968", 20127},
    {"iso646us", 20127},
    {"csascii", 20127},
    {"iso88591", 28591},
    {"iso885911987", 28591},  // iso_8859-1:1987
    {"latin1", 28591},
    {"l1", 28591},
    {"cp819", 28591},
    {"ibm819", 28591},
    {"csisolatin1", 28591},
    {"iso88592", 28592},
    {"latin2", 28592},
    {"l2", 28592},
    {"csisolatin2", 28592},
    {"iso88593", 28593},
    {"latin3", 28593},
    {"iso88594", 28594},
    {"latin4", 28594},
    {"iso88595", 28595},
    {"cyrillic", 28595},
    {"csisolatincyrillic", 28595},
    {"iso88596", 28596},
    {"arabic", 28596},
    {"iso88597", 28597},
    {"greek", 28597},
    {"iso88598", 28598},
    {"hebrew", 28598},
    {"iso88598i", 38598},
    {"iso88599", 28599},
    {"latin5", 28599},
    {"iso885913", 28603},
    {"iso885915", 28605},
    {"latin9", 28605},
    {"windows1250", 1250},
    {"cp1250", 1250},
    {"windows1251", 1251},
    {"cp1251", 1251},
    {"windows1252", 1252},
    {"cp1252", 1252},
    {"windows1253", 1253},
    {"cp1253", 1253},
    {"windows1254", 1254},
    {"cp1254", 1254},
    {"windows1255", 1255},
    {"cp1255", 1255},
    {"windows1256", 1256},
    {"cp1256", 1256},
    {"windows1257", 1257},
    {"cp1257", 1257},
    {"windows1258", 1258},
    {"cp1258", 1258},
    {"windows874", 874},
    {"cp874", 874},
    {"tis620", 874},
    {"koi8r", 20866},
    {"cskoi8r", 20866},
    {"koi8u", 21866},
    {"ibm437", 437},
    {"cp437", 437},
    {"437", 437},
    {"cspc8codepage437", 437},
    {"ibm850", 850},
    {"cp850", 850},
    {"850", 850},
    {"ibm852", 852},
    {"cp852", 852},
    {"ibm866", 866},
    {"cp866", 866},
    {"866", 866},
    {"macintosh", 10000},
    {"mac", 10000},
    {"xmacroman", 10000},
    {"xmaccyrillic", 10007},
    {"shiftjis", 932},
    {"sjis", 932},
    {"mskanji", 932},
    {"csshiftjis", 932},
    {"windows31j", 932},
    {"cp932", 932},
    {"eucjp", 20932},
    {"cseucpkdfmtjapanese", 20932},
    {"iso2022jp", 50220},
    {"csiso2022jp", 50220},
    {"gb2312", 936},
    {"csgb2312", 936},
    {"euccn", 936},
    {"gbk", 936},
    {"cp936", 936},
    {"ms936", 936},
    {"windows936", 936},
    {"gb18030", 54936},
    {"hzgb2312", 52936},
    {"big5", 950},
    {"csbig5", 950},
    {"cp950", 950},
    {"euckr", 949},
    {"cseuckr", 949},
    {"ksc56011987", 949},
    {"cp949", 949},
    {"windows949", 949},
    {"iso2022kr", 50225},
};

// Exactly the characters charsetCodePage skips while building its key; adding one here merges more
// spellings into one row.
bool ignoredInNames(char c) { return c == '-' || c == '_' || c == ' ' || c == '.' || c == ':'; }

}  // namespace

uint32_t charsetCodePage(std::string_view charset) {
  std::string key;
  for (char c : charset) {
    if (ignoredInNames(c)) continue;
    // Only ASCII letters are folded; other bytes are kept as they are, so a name with non-ASCII
    // bytes matches no row.
    key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // A linear scan in table order, for example "ISO_8859-1" → "iso88591" → 28591, and "UTF-16" →
  // "utf16" → kUtf16MarkedCodePage.
  for (const CharsetName& entry : kCharsetNames)
    if (entry.name == key) return entry.codePage;
  // Reached for any unlisted name, including an empty one or one made only of separators, since no
  // row has an empty name.
  return 0;
}

}  // namespace velloran
