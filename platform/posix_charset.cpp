#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/charset.h"

namespace velloran {

CharsetConversion convertToUtf8(std::string_view charset, std::string_view bytes,
                                std::string& out) {
  out.clear();
  // iconv takes names such as "//TRANSLIT" as options: a name is only a name.
  if (charset.empty() || charset.find('/') != std::string_view::npos)
    return CharsetConversion::Unsupported;
  const iconv_t converter = iconv_open("UTF-8", std::string(charset).c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return CharsetConversion::Unsupported;

  CharsetConversion result = CharsetConversion::Converted;
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buffer[16'384];
  while (inLeft > 0) {
    char* next = buffer;
    size_t room = sizeof buffer;
    const size_t done = iconv(converter, &in, &inLeft, &next, &room);
    out.append(buffer, static_cast<size_t>(next - buffer));
    if (done != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ: a byte sequence that is no character; EINVAL: the text ends
    // inside one. Neither is shown as if it were text.
    result = CharsetConversion::Invalid;
    break;
  }
  if (result == CharsetConversion::Converted) {
    // Stateful charsets may owe a last shift sequence.
    char* next = buffer;
    size_t room = sizeof buffer;
    iconv(converter, nullptr, nullptr, &next, &room);
    out.append(buffer, static_cast<size_t>(next - buffer));
  }
  iconv_close(converter);
  if (result != CharsetConversion::Converted) out.clear();
  return result;
}

}  // namespace velloran
