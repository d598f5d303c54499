#include "ui/dump.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>

#include "core/terminal_text.h"
#include "core/utf8.h"
#include "net/fetch.h"
#include "net/gemini_trust.h"
#include "net/network_start.h"
#include "net/response.h"
#include "net/url.h"
#include "platform/terminal.h"
#include "ui/relayout.h"
#include "ui/ui_state.h"

namespace velloran {

namespace {

constexpr int kExitLoaded = 0;
constexpr int kExitLoadFailed = 1;
constexpr int kExitUsage = 2;

constexpr int kDefaultWidth = 79;
constexpr int kDumpHeight = 24;

// A link's address comes from the page as bytes: decoded leniently like
// the text and printed through the terminal filter, so that an escape
// sequence in it cannot act on the terminal. A tab does nothing to a
// terminal and belongs to some Gopher addresses (a fourth menu field), so it
// stays.
void appendPrintableBytes(std::string_view bytes, std::string& out) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    char32_t c = 0;
    p = utf8Decode(p, end, &c);
    if (c == U'\t')
      out.push_back('\t');
    else
      appendVisibleCodePoint(c, out);
  }
}

void printUsage(const char* problem, std::string_view detail) {
  std::fprintf(stderr, "velloran: %s%.*s\nusage: velloran --dump [--width N] TARGET\n", problem,
               static_cast<int>(detail.size()), detail.data());
}

// A whole number of columns, at least 1.
bool parseWidth(std::string_view text, int& width) {
  if (text.empty() || text.size() > 10) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > INT32_MAX) return false;
  width = static_cast<int>(value);
  return true;
}

struct DumpArgs {
  std::string_view target;
  int width = 0;  // 0: not given
};

bool parseArgs(int argc, char** argv, DumpArgs& args) {
  bool haveTarget = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--dump") continue;
    if (arg == "--width") {
      if (i + 1 >= argc) {
        printUsage("--width needs a number", "");
        return false;
      }
      if (!parseWidth(argv[++i], args.width)) {
        printUsage("bad width: ", argv[i]);
        return false;
      }
    } else if (arg.starts_with("-") && arg.size() > 1) {
      printUsage("unknown option: ", arg);
      return false;
    } else if (arg.empty()) {
      printUsage("missing TARGET", "");
      return false;
    } else if (haveTarget) {
      printUsage("more than one target: ", arg);
      return false;
    } else {
      args.target = arg;
      haveTarget = true;
    }
  }
  if (!haveTarget) {
    printUsage("missing TARGET", "");
    return false;
  }
  return true;
}

int defaultWidth() {
  int columns = 0;
  int rows = 0;
  if (consoleSize(columns, rows) && columns > 1) return columns - 1;
  return kDefaultWidth;
}

// The page shown for a file that cannot be loaded, as the interactive
// program shows it.
void showCouldNotOpen(std::string_view path) {
  clearResponse();
  // A path too long for the URL area still gets its page, without the URL.
  try {
    response.url = response.strings.store(path);
  } catch (const OutOfMemoryException&) {
  }
  response.contentType = response.data.store("text/plain");
  response.appendBody("Could not open file:\n");
  response.appendBody(path);
}

// Fills the Response from TARGET; false when the fetch or load failed.
bool loadTarget(std::string_view target) {
  const bool isUrl = hasKnownScheme(target);
  try {
    if (isUrl) {
      const bool ok = fetchUrl(target);
      if (response.keyNotSaved)
        std::fprintf(stderr, "velloran: server trusted for now: its key could not be saved to %s\n",
                     std::string(kKnownHostsFile).c_str());
      return ok;
    }
    if (loadLocalFile(target)) return true;
  } catch (const std::exception& e) {
    // Too long an address, a file larger than a page can hold, or a file
    // that fails while it is read (a directory, for one).
    std::fprintf(stderr, "velloran: could not load %.*s: %s\n", static_cast<int>(target.size()),
                 target.data(), e.what());
    clearResponse();
    if (isUrl) return false;
  }
  showCouldNotOpen(target);
  return false;
}

}  // namespace

std::string formatDump(const FlatDocument& doc) {
  // Sized once for the worst case (4 bytes a code point, 3 a link byte) and
  // filled through a pointer: the text of a large page is encoded at memory
  // speed.
  uint64_t bound = doc.text.count * 4 + 2;
  for (uint64_t i = 0; i < doc.links.count; ++i) bound += doc.links.items[i].url.size() * 3 + 32;
  // Left uninitialised: zeroing (and faulting in) four times the text for
  // nothing would cost more than the encoding.
  const std::unique_ptr<char[]> buffer(new char[bound]);
  char* p = buffer.get();
  const char32_t* text = doc.text.items;
  for (uint64_t i = 0; i < doc.text.count; ++i) {
    const char32_t c = text[i];
    if (c < 0x80 && c >= 0x20 && c != 0x7F)
      *p++ = static_cast<char>(c);
    else if (c == U'\n')
      *p++ = '\n';
    else if (c <= 0x10FFFF)
      p = utf8Encode(visibleCodePoint(c), p);
  }
  if (doc.text.count > 0 && text[doc.text.count - 1] != U'\n') *p++ = '\n';
  std::string out(buffer.get(), static_cast<size_t>(p - buffer.get()));
  if (doc.links.count == 0) return out;
  out.push_back('\n');
  for (uint64_t i = 0; i < doc.links.count; ++i) {
    out += '[';
    out += std::to_string(i + 1);
    out += "] ";
    appendPrintableBytes(doc.links.items[i].url, out);
    out += '\n';
  }
  return out;
}

int runDump(int argc, char** argv) {
  DumpArgs args;
  if (!parseArgs(argc, argv, args)) return kExitUsage;
  const int width = args.width != 0 ? args.width : defaultWidth();

  const bool loaded = loadTarget(args.target);
  relayoutPending = true;
  viewport = {0, 0, width, kDumpHeight};
  relayout();
  stopNetwork();

  const std::string out = formatDump(document);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  return loaded ? kExitLoaded : kExitLoadFailed;
}

}  // namespace velloran
