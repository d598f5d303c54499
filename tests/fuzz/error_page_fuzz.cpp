// describeFetchError over any state a failed fetch can leave in the
// Response, and any it cannot: every status, length, transfer code and
// error kind, with any URL, content type and redirect target. The page
// always has a text (empty for an unknown kind) and reaches the terminal
// harmlessly.
//
// Input: status (4 bytes), content length (8), transfer code (4), error
// kind (4, taken modulo 16 so that most inputs name a kind), then the URL,
// the content type and the location separated by "\n".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tests/fuzz/response_checks.h"

using namespace velloran;

namespace {
fuzz::CapturedOutput* output = nullptr;

template <typename T>
T take(const uint8_t*& data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  data += sizeof value;
  return value;
}

std::string_view nextField(std::string_view& rest) {
  const size_t end = rest.find('\n');
  const std::string_view field = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return field;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  output = new fuzz::CapturedOutput;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kFixed = 4 + 8 + 4 + 4;
  if (size < kFixed) return 0;
  const uint8_t* p = data;
  clearResponse();
  response.status = take<int32_t>(p);
  response.contentLength = take<int64_t>(p);
  response.transferCode = take<int32_t>(p);
  const int32_t kind = take<int32_t>(p);
  // Mostly the kinds there are; now and then any value at all.
  response.errorKind = (kind & 0x100) != 0 ? kind : (kind & 0x0F);
  std::string_view rest(reinterpret_cast<const char*>(p), size - kFixed);
  const std::string_view url = nextField(rest);
  if (url.size() >= Response::kStringCapacity) return 0;
  response.url = response.strings.store(url);
  response.contentType = response.data.store(nextField(rest));
  response.location = response.data.store(nextField(rest));
  fuzz::showErrorPage(*output);
  return 0;
}
