// The Gemini transfer's receive step fed an answer in random chunkings,
// with the page fetch's callbacks (geminiHeaderCallback, bodyWriteCallback)
// or the download's header callback, then the error page the fetch would
// show. However the answer is cut into reads, the Response ends the same.
//
// Input: one byte choosing the callbacks (bit 0) and the chunking seed
// (the rest), then the answer as the server sends it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/download.h"
#include "net/gemini_client.h"
#include "tests/fuzz/response_checks.h"

using namespace velloran;

namespace {

fuzz::CapturedOutput* output = nullptr;

struct Outcome {
  GeminiReceive last = GeminiReceive::Accepted;
  std::string data;  // the used part of Response.data
  int32_t status = 0;
  int32_t errorKind = 0;
  std::string contentType;
  std::string location;
  DownloadStatus download;

  bool operator==(const Outcome& o) const {
    return last == o.last && data == o.data && status == o.status && errorKind == o.errorKind &&
           contentType == o.contentType && location == o.location &&
           download.status == o.download.status && download.contentType == o.download.contentType &&
           download.errorKind == o.download.errorKind &&
           download.transferCode == o.download.transferCode;
  }
};

// Reads of 1 to 600 bytes, sized by a small generator from `seed`; a seed
// of 0 reads the whole answer at once.
Outcome run(std::string_view answer, bool download, uint32_t seed) {
  clearResponse();
  response.url = response.strings.store("gemini://fuzz.example/dir/page.gmi");
  Outcome outcome;
  GeminiCallbacks callbacks;
  callbacks.url = response.url;
  callbacks.write = bodyWriteCallback;
  callbacks.writeData = &response;
  callbacks.header = download ? geminiDownloadHeaderCallback : geminiHeaderCallback;
  callbacks.headerData = download ? static_cast<void*>(&outcome.download) : &response;
  GeminiTransfer transfer;
  transfer.callbacks = &callbacks;
  while (!answer.empty() && outcome.last == GeminiReceive::Accepted) {
    size_t n = answer.size();
    if (seed != 0) {
      seed = seed * 1103515245u + 12345u;
      n = std::min<size_t>(n, 1 + (seed >> 16) % 600);
    }
    // A heap copy of exactly the read, so that ASan sees a read past its end.
    const std::vector<char> chunk(answer.begin(), answer.begin() + n);
    answer.remove_prefix(n);
    outcome.last = geminiReceive(transfer, chunk.data(), chunk.size());
    fuzz::checkResponse();
    if (transfer.headerLength > kGeminiHeaderLimit) std::abort();
  }
  outcome.data.assign(response.data.buffer, response.data.length);
  outcome.status = download ? transfer.status : response.status;
  outcome.errorKind = response.errorKind;
  outcome.contentType = response.contentType;
  outcome.location = response.location;
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  output = new fuzz::CapturedOutput;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool download = (data[0] & 1) != 0;
  const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
  const Outcome whole = run(answer, download, 0);
  const Outcome chunked = run(answer, download, data[0] | 0x100u);
  // A body refused for want of room depends on how it was cut; nothing else does.
  if (whole.errorKind != static_cast<int32_t>(FetchError::OutOfMemory) && !(whole == chunked))
    std::abort();
  if (!download) fuzz::showErrorPage(*output);
  return 0;
}
