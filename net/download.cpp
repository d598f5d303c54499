/*
 * Downloads a URL into a file. transferIntoFile chooses a Gemini transfer or a libcurl one, and
 * asks for the file only once the transfer can start. Both kinds of transfer write through
 * fileWriteCallback, which holds the download to its byte limit, and both record the outcome in a
 * DownloadStatus. downloadFile cleans up a name taken from the URL and transfers into a temporary
 * file in the target directory. It then moves that file to a name no other file holds, or deletes
 * it and builds a failure message. downloadToFile and downloadGemini write straight to a path the
 * caller gives.
 */
#include "net/download.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "core/file_path.h"
#include "core/terminal_text.h"
#include "core/utf8.h"
#include "net/curl_protocols.h"
#include "net/error_page.h"
#include "net/gemini_client.h"
#include "net/response.h"
#include "net/transfer_control.h"
#include "net/url.h"
#include "platform/file_stream.h"
#include "platform/temporary_file.h"

namespace velloran {

namespace {

namespace fs = std::filesystem;

bool isGeminiUrl(std::string_view url) { return urlScheme(url) == Scheme::Gemini; }
bool isGopherUrl(std::string_view url) {
  return urlScheme(url) == Scheme::Gopher || urlScheme(url) == Scheme::Gophers;
}

// Marks that reorder the text around them: a name "photo<U+202E>gpj.exe"
// shows as "photoexe.jpg".
bool isBidiControl(char32_t c) {
  // The Arabic letter mark, the left-to-right and right-to-left marks, the embeddings and
  // overrides U+202A to U+202E, and the isolates U+2066 to U+2069.
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// The name must stay a single entry inside the download directory.
bool isSafeFileName(std::string_view name) {
  // "." and ".." would name the directory itself or its parent, and a slash or backslash would
  // reach another folder. An empty name fails as well.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos;
}

bool closeFile(FileSink& sink) {
  // A failed close fails the download, and the pointer is cleared so the file cannot be closed
  // twice.
  const bool closed = std::fclose(sink.file) == 0;
  sink.file = nullptr;
  return closed;
}

void failDownload(DownloadResult& result, std::string_view reason) {
  result.path.clear();
  result.contentType.clear();
  // Clears path and type so a failed result points at no file. The message is kDownloadFailed
  // without its last character, then ": " and the reason.
  result.message = std::string(kDownloadFailed.substr(0, kDownloadFailed.size() - 1)) + ": ";
  result.message += reason;
}

// Why a transfer into the temporary file failed, in the user's words.
std::string failureReason(const DownloadStatus& status, std::string_view directory) {
  // A cancel takes precedence over whatever error kind the transfer recorded.
  if (transferCancelled()) return "cancelled";
  switch (static_cast<FetchError>(status.errorKind)) {
    case FetchError::HttpStatus:
      // Status 0 ends up here only for a non-Gopher URL, because curlIntoFile accepts status 0 for
      // Gopher.
      if (status.status == 0) return "the server sent no status";
      return "HTTP " + std::to_string(status.status) + " " +
             std::string(httpStatusText(status.status));
    case FetchError::GeminiStatus:
      return "Gemini " + std::to_string(status.status) + " " +
             std::string(geminiStatusText(status.status));
    case FetchError::TransferFailed:
      return curl_easy_strerror(static_cast<CURLcode>(status.transferCode));
    // An errorKind of 0 also ends up here, as happens when the file could not be opened.
    default:
      // The temporary file could not be opened or written.
      return "cannot write into " + std::string(directory);
  }
}

// The name itself when it is free, else "name (1).ext", "name (2).ext" and
// so on: an earlier download is never replaced.
std::string freeTarget(std::string_view directory, const std::string& name) {
  const std::string folder = std::string(directory) + "/";
  const size_t dot = name.rfind('.');
  // A leading dot is not an extension, so ".profile" is all stem. "a.tar.gz" gives "a.tar (1).gz".
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : std::string();
  std::error_code error;
  std::string target = folder + name;
  // symlink_status does not follow links, so a link, even a dangling one, counts as taken.
  for (int n = 1; fs::exists(fs::symlink_status(pathFromUtf8(target), error)); ++n)
    target = folder + stem + " (" + std::to_string(n) + ")" + extension;
  return target;
}

}  // namespace

size_t fileWriteCallback(char* bytes, size_t size, size_t count, void* userData) {
  FileSink& sink = *static_cast<FileSink*>(userData);
  // ftell gives the bytes written so far. With a limit of 100 and 90 bytes written, a 20-byte
  // chunk is refused. Returning 0 makes libcurl abort the transfer. A failed ftell is refused as
  // well.
  const long position = std::ftell(sink.file);
  if (position >= 0 &&
      static_cast<uint64_t>(position) + size * count <= transferLimits.downloadBytes)
    return std::fwrite(bytes, size, count, sink.file);
  sink.errorCode = CURLE_FILESIZE_EXCEEDED;
  return 0;
}

size_t geminiDownloadHeaderCallback(char* bytes, size_t size, size_t count, void* userData) {
  DownloadStatus& status = *static_cast<DownloadStatus*>(userData);
  const size_t n = size * count;
  const std::string_view line(bytes, n);
  // A header that is not a Gemini status line fails the transfer as a write error and leaves
  // status 0.
  if (!geminiStatus(line, status.status)) {
    status.status = 0;
    status.transferCode = CURLE_WRITE_ERROR;
    status.errorKind = static_cast<int32_t>(FetchError::TransferFailed);
    return 0;
  }
  // Only status 20 takes its media type from the meta text; any other status leaves contentType
  // untouched.
  if (status.status == 20) status.contentType = std::string(mediaTypeOf(geminiMeta(line)));
  return n;
}

// Each decoded code point that is a bidirectional or terminal control becomes one "_", and every
// other code point keeps its bytes. Example: "photo<U+202E>gpj.exe" becomes "photo_gpj.exe".
std::string safeFileName(std::string_view name) {
  std::string out;
  const char* p = name.data();
  const char* end = p + name.size();
  while (p < end) {
    const char* start = p;
    char32_t c = 0;
    p = utf8Decode(p, end, &c);
    if (isBidiControl(c) || isTerminalControl(c))
      out += '_';
    else
      out.append(start, p);
  }
  return out;
}

// Replaces the characters Windows forbids in names, and turns each trailing dot or space into "_",
// since Windows drops those. Example: "a. " becomes "a__".
std::string windowsFileName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos) c = '_';
  for (size_t i = out.size(); i > 0 && (out[i - 1] == '.' || out[i - 1] == ' '); --i)
    out[i - 1] = '_';
  // A device name stays one with any extension: "nul.tar.gz" is NUL.
  std::string stem = out.substr(0, out.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  // Uppercasing makes the device test ignore case, and the stem stops at the first dot. Example:
  // "con .txt" gives "CON".
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  bool device = std::find(std::begin(kDevices), std::end(kDevices), stem) != std::end(kDevices);
  // COM and LPT followed by a single digit 0 to 9.
  if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' &&
      stem[3] <= '9')
    device = true;
  // A leading "_" stops the name from matching a device and keeps the rest of the name as it was.
  if (device) out.insert(0, 1, '_');
  return out;
}

namespace {

// Both transfers below write into an open file and close it.
bool geminiIntoFile(std::string_view url, std::FILE* file, DownloadStatus& status) {
  FileSink sink;
  sink.file = file;
  GeminiCallbacks callbacks;
  callbacks.url = url;
  callbacks.write = fileWriteCallback;
  callbacks.writeData = &sink;
  callbacks.header = geminiDownloadHeaderCallback;
  callbacks.headerData = &status;
  callbacks.progress = progressCallback;
  GeminiTransfer transfer;
  transfer.callbacks = &callbacks;
  const GeminiResult result = geminiTransfer(url, transfer);
  status.keyNotSaved = transfer.keyNotSaved;

  // Only the server's orderly close shows the file is whole; a cancel or a
  // broken connection leaves no file behind.
  const bool ok = status.status == 20 && sink.errorCode == 0 && result == GeminiResult::Ok;
  // When errorKind is still 0, the sink's error wins over the transfer's result code.
  if (status.errorKind == 0) {  // else the header callback has said why
    status.transferCode = sink.errorCode != 0 ? sink.errorCode : geminiTransferCode(result);
    if (!ok) {
      // A clean transfer that is not ok means the server answered with a status other than 20.
      status.errorKind = static_cast<int32_t>(status.transferCode != 0 ? FetchError::TransferFailed
                                                                       : FetchError::GeminiStatus);
    }
  }
  // The file is closed whether or not the transfer succeeded.
  return closeFile(sink) && ok;
}

bool curlIntoFile(CURL* handle, std::string_view url, std::FILE* file, DownloadStatus& status) {
  FileSink sink;
  sink.file = file;
  const std::string urlText(url);
  curl_easy_setopt(handle, CURLOPT_URL, urlText.c_str());
  limitProtocols(handle, protocolsFor(urlText.c_str()));
  // With redirects off, a redirect status is not 200 and fails as HttpStatus.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  // libcurl refuses early when the server announces a larger size; fileWriteCallback enforces the
  // same limit when it does not.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(transferLimits.downloadBytes));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, fileWriteCallback);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progressCallback);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, nullptr);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  applyTransferLimits(handle);
  CURLcode result = curl_easy_perform(handle);
  // The sink's own code says more than libcurl's write error.
  if (sink.errorCode != 0) result = static_cast<CURLcode>(sink.errorCode);
  status.transferCode = result;

  bool ok = false;
  if (result == CURLE_OK) {
    long code = 0;
    curl_off_t length = 0;
    const char* type = nullptr;
    // If any of the three queries fails, ok stays false with errorKind 0, and the failure reason
    // then reads "cannot write into".
    if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK &&
        curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK) {
      status.status = static_cast<int32_t>(code);
      status.contentLength = length;
      if (type != nullptr) status.contentType = type;
      // Gopher has no response code: a finished transfer is the whole file.
      ok = status.status == 200 || (isGopherUrl(url) && status.status == 0);
      if (!ok) status.errorKind = static_cast<int32_t>(FetchError::HttpStatus);
    }
  } else {
    status.errorKind = static_cast<int32_t>(FetchError::TransferFailed);
  }
  const bool closed = closeFile(sink);
  // From this point on, the handle is this function's to clean up.
  curl_easy_cleanup(handle);
  return closed && ok;
}

// `openFile` makes the file once the transfer can start, so that nothing
// is left behind when it cannot.
template <typename OpenFile>
bool transferIntoFile(std::string_view url, DownloadStatus& status, OpenFile openFile) {
  const std::string target = withLowerCaseScheme(url);
  notifyTransferStarted(TransferKind::Download, target);
  if (isGeminiUrl(target)) {
    std::FILE* file = openFile();
    return file != nullptr && geminiIntoFile(target, file, status);
  }
  // The handle comes before the file, so a failure here leaves nothing on disk. If the file cannot
  // be opened, errorKind stays 0.
  CURL* handle = createCurlHandle();
  if (handle == nullptr) {
    status.transferCode = CURLE_FAILED_INIT;
    status.errorKind = static_cast<int32_t>(FetchError::TransferFailed);
    return false;
  }
  std::FILE* file = openFile();
  if (file == nullptr) {
    curl_easy_cleanup(handle);
    return false;
  }
  return curlIntoFile(handle, target, file, status);
}

std::FILE* openForWriting(std::string_view path) {
  return openFileStream(pathFromUtf8(path), "wb");
}

}  // namespace

// Opens the file before the transfer and uses the URL as given, without the scheme rewrite or the
// start notice.
bool downloadGemini(std::string_view url, std::string_view filePath, DownloadStatus& status) {
  std::FILE* file = openForWriting(filePath);
  return file != nullptr && geminiIntoFile(url, file, status);
}

bool downloadToFile(std::string_view url, std::string_view filePath, DownloadStatus& status) {
  return transferIntoFile(url, status, [&] { return openForWriting(filePath); });
}

bool downloadFile(std::string_view url, std::string_view directory, DownloadResult& result) {
  std::string name;
  fileNameFromUrl(url, name);
  name = safeFileName(name);
#ifdef _WIN32
  name = windowsFileName(name);
#endif
  // A rejected name returns false before anything touches the disk, and result stays as it was.
  if (!isSafeFileName(name)) return false;

  std::error_code error;
  const fs::path folder = pathFromUtf8(directory);
  // create_directory makes only the last level of the path. The error_code forms report a failure
  // instead of throwing.
  if (!fs::exists(folder, error) && !fs::create_directory(folder, error)) {
    failDownload(result, "cannot create the directory " + std::string(directory));
    return false;
  }
  std::string temporary;

  DownloadStatus status;
  bool ok =
      transferIntoFile(url, status, [&] { return createTemporaryFile(directory, temporary); });
  std::string reason = ok ? std::string() : failureReason(status, directory);
  // The name stays empty when the temporary file was never created.
  const bool written = !temporary.empty() && fs::exists(pathFromUtf8(temporary), error);
  // Chosen after the transfer, so that a file saved meanwhile is not replaced.
  const std::string target = freeTarget(directory, name);
  if (ok && written) {
    ok = replaceFile(pathFromUtf8(temporary), pathFromUtf8(target));
    if (!ok) reason = "cannot move the file to " + target;
  }
  // On any failure, a temporary file that exists is deleted, so no partial download remains.
  if (!ok || !written) {
    if (written) fs::remove(pathFromUtf8(temporary), error);
    // The reason is empty when the transfer succeeded but its file is gone; a fixed text stands
    // in.
    failDownload(result, reason.empty() ? "cannot write into " + std::string(directory) : reason);
    return false;
  }
  result.path = target;
  result.contentType = status.contentType;
  result.message.clear();
  result.keyNotSaved = status.keyNotSaved;
  return true;
}

}  // namespace velloran
