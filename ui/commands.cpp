// The commands typed after ":" and the list files they keep.
#include "ui/commands.h"

#include <filesystem>
#include <system_error>

#include "core/file_path.h"
#include "net/download.h"
#include "net/gemini_identity.h"
#include "net/response.h"
#include "net/url.h"
#include "platform/file_stream.h"
#include "platform/terminal.h"
#include "ui/list_file.h"
#include "ui/navigation.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

// These are relative names, so the list files are read and written in the working directory.
constexpr const char* kBookmarkFile = "bookmark.txt";
constexpr const char* kTagFile = "tag.txt";
constexpr const char* kOutFile = "out.txt";
constexpr std::string_view kDownloadDirectory = "Downloads";

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool fileExists(const char* name) {
  std::error_code error;
  return std::filesystem::exists(pathFromUtf8(name), error);
}

bool fileIsEmpty(const char* name) {
  std::error_code error;
  // On failure file_size sets the error and returns no usable size, so a size that cannot be read
  // counts as empty and showListFile does not try to open the file.
  return std::filesystem::file_size(pathFromUtf8(name), error) == 0 || error;
}

// `howToAdd` tells how the first record gets there.
void showListFile(const char* name, std::string_view howToAdd) {
  if (!fileExists(name) || fileIsEmpty(name)) {
    showStatusMessage(std::string(name) + " is empty: " + std::string(howToAdd));
    return;
  }
  openFile(name);
  titlePending = true;
}

void reportWriteFailure(const char* fileName) {
  showStatusMessage("Could not write " + std::string(fileName));
}

// "key value...": the key ends at the first space; the value keeps the rest.
void appendSplitRecord(const char* fileName, std::string_view rest, std::string_view done) {
  const size_t space = rest.find(' ');
  const bool written =
      space == std::string_view::npos
          ? appendListLine(fileName, rest, {})
          : appendListLine(fileName, rest.substr(0, space), rest.substr(space + 1));
  if (written)
    showStatusMessage(done);
  else
    reportWriteFailure(fileName);
}

void print(std::string_view subcommand) {
  if (subcommand == "clean" || subcommand == "clear") {
    // Opening with "wb" truncates out.txt to zero bytes. A failed close is reported as a write
    // failure too.
    std::FILE* file = openFileStream(pathFromUtf8(kOutFile), "wb");
    if (file == nullptr || std::fclose(file) != 0)
      reportWriteFailure(kOutFile);
    else
      showStatusMessage("Emptied out.txt");
    return;
  }
  if (!isPrintSubcommand(subcommand)) {
    showStatusMessage("Unknown command: print " + std::string(subcommand));
    return;
  }
  // Empty text means nothing is appended and the file is left untouched.
  const std::string text = printText(subcommand);
  if (text.empty())
    showStatusMessage("Nothing to print");
  else if (appendToFile(kOutFile, text))
    showStatusMessage("Printed to out.txt");
  else
    reportWriteFailure(kOutFile);
}

// The command's first word, as typed.
std::string firstWord(std::string_view command) {
  // When there is no space, find returns npos and substr keeps the whole command.
  return std::string(command.substr(0, command.find(' ')));
}

void download(std::string_view url) {
  std::string name;
  // The name is worked out before any network use, so an address without a file name fails at
  // once.
  fileNameFromUrl(url, name);
  if (name.empty()) {
    showStatusMessage("Could not download file: the URL names no file");
    return;
  }
  DownloadResult result;
  bool saved = false;
  try {
    // A reported success that leaves the path empty is still treated as a failure.
    saved = downloadFile(url, kDownloadDirectory, result) && !result.path.empty();
  } catch (const std::filesystem::filesystem_error&) {
    // The directory could not be made, or the finished file not moved.
    saved = false;
    // The result is reset so that its message is empty and the generic failure message is shown.
    result = {};
  }
  if (saved && result.keyNotSaved)
    showStatusMessage("Saved " + result.path +
                      "; server trusted for now: its key could not be saved");
  else if (saved)
    showStatusMessage("Saved " + result.path);
  else
    showStatusMessage(result.message.empty() ? "Could not download file." : result.message);
}

// "identity", "identity use NAME", "identity off": the certificates and
// which page prefix each is sent under.
void identityCommand(std::string_view rest) {
  const std::string url(response.url);
  std::string hostPort;
  std::string path;
  std::string problem;
  // rest keeps the space after "identity", so the bare command gives an empty rest and "identity
  // off" gives " off".
  if (rest.empty()) {
    if (fileExists(kIdentitiesFile.data()))
      showListFile(kIdentitiesFile.data(), "a page that asks for a certificate lets you name one");
    else
      showStatusMessage("No client certificates yet");
    return;
  }
  // The scope comes from the address of the page currently loaded in response.
  if (!identityScope(url, hostPort, path)) {
    showStatusMessage("Client certificates are for gemini pages");
    return;
  }
  const std::string scope = hostPort + path;
  if (rest == " off") {
    std::string name;
    if (!unbindIdentity(url, name, problem))
      showStatusMessage(problem);
    else if (name.empty())
      showStatusMessage("No client certificate is sent to " + scope);
    else
      showStatusMessage("Certificate " + name + " is no longer sent to " + scope);
  } else if (startsWith(rest, " use ")) {
    // 5 is the length of " use ".
    const std::string_view name = rest.substr(5);
    // The name is validated twice so the two failures get different messages: an invalid name
    // gives "No certificate of that name", and a valid but unusable one gives the problem
    // identityUsable reported.
    if (!validIdentityName(name) || !identityUsable(name, problem))
      showStatusMessage(validIdentityName(name) ? problem : "No certificate of that name");
    else if (!bindIdentity(url, name, problem))
      showStatusMessage(problem);
    else
      showStatusMessage("Certificate " + std::string(name) + " is sent to " + scope);
  }
  // This is reached for " off", for " use ", and for any other non-empty rest.
  redrawPending = true;
}

// A negative number is taken as its 32-bit unsigned form.
void changeCodePage(std::string_view number) {
  // For example, "-1" becomes code page 4294967295.
  int32_t codePage = 0;
  if (parseDecimal(number, codePage))
    setConsoleOutputCodePage(static_cast<uint32_t>(codePage));
  else
    showStatusMessage("Not a code page number: " + std::string(number));
}

}  // namespace

bool appendListLine(const char* fileName, std::string_view key, std::string_view value) {
  // Only bookmark.txt keys its records on a URL. Any other file name, tag.txt included, keys on a
  // name.
  const RecordKey kind =
      std::string_view(fileName) == kBookmarkFile ? RecordKey::Url : RecordKey::Name;
  std::string record;
  appendListRecord(key, kind, value, record);
  return appendToFile(fileName, record);
}

void runCommand(std::string_view command) {
  // Each bare command is matched exactly, and each command with an argument is matched by a prefix
  // that ends in a space. So "tagx" falls through to "Unknown command: tagx".
  if (command == "q") {
    quitRequested = true;
  } else if (startsWith(command, "chcp ")) {
    changeCodePage(command.substr(5));
  } else if (startsWith(command, "print ")) {
    print(command.substr(6));
  } else if (startsWith(command, "dl ")) {
    download(command.substr(3));
  } else if (command == "tag") {
    showListFile(kTagFile, "t tags the page or the selected link");
  } else if (startsWith(command, "tag ")) {
    appendSplitRecord(kTagFile, command.substr(4), "Tagged");
  } else if (command == "bookmark") {
    showListFile(kBookmarkFile, "d bookmarks the page or the selected link");
  } else if (startsWith(command, "bookmark ")) {
    appendSplitRecord(kBookmarkFile, command.substr(9), "Bookmarked");
  } else if (command == "wrap") {
    wrapPlainText = !wrapPlainText;
    showStatusMessage(wrapPlainText ? "Plain text is wrapped from the next load (r shows it)"
                                    : "Plain text is not wrapped from the next load (r shows it)");
    redrawPending = true;
  } else if (command == "history") {
    openHistoryPage();
  } else if (command == "identity" || startsWith(command, "identity ")) {
    // substr(8) keeps the space after "identity", which identityCommand relies on.
    identityCommand(command.substr(8));
  } else if (!command.empty()) {
    // An empty command, as from Enter on a bare ":", does nothing.
    showStatusMessage("Unknown command: " + firstWord(command));
  }
}

}  // namespace velloran
