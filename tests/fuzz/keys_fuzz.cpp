// The key loop on random key sequences: the key bindings, and the prompt
// line whenever a key opens it, over a small site of local pages. Any key
// value, in any order, leaves a consistent state and puts nothing on the
// terminal but the program's own control sequences.
//
// Input: the key values, one byte each, as readKey returns them.
// Network fetches are kept local: libcurl handles are refused, and Enter on
// a prompt that names a Gemini URL becomes Esc.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "document/flat_document.h"
#include "document/layouts.h"
#include "net/response.h"
#include "net/transfer_control.h"
#include "platform/terminal.h"
#include "tests/fuzz/terminal_output.h"
#include "ui/history.h"
#include "ui/key_bindings.h"
#include "ui/key_loop.h"
#include "ui/navigation.h"
#include "ui/prompt.h"
#include "ui/render.h"
#include "ui/transfer_feedback.h"
#include "ui/ui_state.h"

using namespace velloran;

namespace {

fuzz::CapturedOutput* output = nullptr;
const uint8_t* keys = nullptr;
size_t keysLeft = 0;

int nextKey() {
  if (keysLeft == 0) return kKeyEscape;  // only the second value of a prefix can ask
  const int key = *keys++;
  --keysLeft;
  if (key == kKeyEnter && promptActive && promptText.view().find("gemini://") != std::string::npos)
    return kKeyEscape;
  return key;
}

bool keyIsWaiting() { return keysLeft > 0; }

CURL* noCurlHandle() { return nullptr; }

void write(const char* name, std::string_view content) {
  std::ofstream(name, std::ios::binary) << content;
}

void actOnNextKey() { actOnPlainKey(readKey()); }

void checkState() {
  if (promptText.length >= kPromptTextCapacity || promptText.buffer[promptText.length] != '\0')
    std::abort();
  if (searchText.length >= kSearchTextCapacity) std::abort();
  if (findMark.start > findMark.end || findMark.end > document.text.count) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  output = new fuzz::CapturedOutput;
  static char directory[] = "/tmp/velloran-keys-fuzz-XXXXXX";
  if (mkdtemp(directory) == nullptr || chdir(directory) != 0) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  });
  write("start.gmi",
        "# Start\nWords to find: needle, Needle.\n=> notes.md Notes\n=> page.html Page\n"
        "=> list.txt List\n=> menu.gopher Menu\n=> missing.gmi Missing\n"
        "=> gopher://127.0.0.1:1/1/ Remote\n```\npre\n```\n## Second\n> quote\n* item\n");
  write("notes.md", "# Notes\n\n- [back](start.gmi)\n- two\n\n```\ncode\n```\n---\n");
  write("page.html",
        "<!DOCTYPE html>\n<html><head><title>Page</title></head><body><h1>H</h1>"
        "<p><a href=\"start.gmi\">start</a> text</p><ol><li>one</li></ol></body></html>\n");
  write("list.txt", "Line one\nLine two with needle\n\ttab\n");
  write("menu.gopher", "iMenu\t\th\t1\r\n0Text\t/0/x\t127.0.0.1\t1\r\n1Dir\t/1/\t127.0.0.1\t1\r\n");
  write("README.md", "# Readme\n\nHelp text.\n");
  createCurlHandle = noCurlHandle;
  cancelRequested = [] { return false; };
  setKeySource(nextKey, keyIsWaiting);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keys = data;
  keysLeft = size;
  history = History{};
  promptActive = quitRequested = wrapPlainText = false;
  promptText.clear();
  searchText.clear();
  selectedLink = -1;
  findMark = {};
  viewport = {0, 0, 79, 24};
  screenArea = {0, 0, 80, 25};
  openFile("start.gmi");
  doPendingWork();
  output->take();

  // The terminal reads the writes as one stream: a character may be split
  // over two of them.
  std::string stream;
  while (keysLeft > 0 && !quitRequested) {
    runGuarded(promptActive ? handlePromptKey : actOnNextKey);
    runGuarded(doPendingWork);
    appendKeptActionError();
    writeOutput(outputBuffer);
    outputBuffer.clear();
    checkState();
    stream += output->take();
  }
  if (!fuzz::onlyOwnControls(stream)) std::abort();
  for (const char* name : {"bookmark.txt", "tag.txt", "out.txt"}) std::remove(name);
  std::error_code ignored;
  std::filesystem::remove_all("Downloads", ignored);
  return 0;
}
