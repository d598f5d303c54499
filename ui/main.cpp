// The program entry: command-line options, start-up, the key loop, clean-up.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/network_start.h"
#include "net/url.h"
#include "platform/command_line.h"
#include "platform/terminal.h"
#include "ui/bundled_files.h"
#include "ui/dump.h"
#include "ui/key_loop.h"
#include "ui/navigation.h"
#include "ui/ui_state.h"

namespace {

// The exit status for an unknown option; success and failure use the standard values.
constexpr int kUsageError = 2;
constexpr char kVersion[] = "velloran 0.1.0\n";

// Printed to standard output by --help, with nothing else.
constexpr char kUsage[] =
    "Usage: velloran [URL | FILE]\n"
    "       velloran --dump [--width N] TARGET\n"
    "       velloran --help | --version\n"
    "\n"
    "A text-mode browser for gemini://, http://, https://, gopher:// and local\n"
    "files (.txt, .gmi, .gopher, .md, .html). One argument is opened at start:\n"
    "as a URL when it has one of those schemes, otherwise as a file. Without\n"
    "one, the start page opens.\n"
    "\n"
    "Keys:\n"
    "  j, Down / k, Up        scroll one line down / up\n"
    "  space, J, Page Down    scroll one screen down\n"
    "  K, Page Up             scroll one screen up\n"
    "  Home / End             top / bottom of the page\n"
    "  m / M                  next / previous heading\n"
    "  Tab, n / N             select the next / previous link\n"
    "  Enter, Right           follow the selected link (Right: else forward)\n"
    "  h, Left / l            back / forward\n"
    "  Esc                    clear the selection and the find mark\n"
    "  /                      find text on the page\n"
    "  f, F3 / F              find the next / previous match\n"
    "  g, F6                  edit the page's URL\n"
    "  :                      type a command (q, bookmark, tag, history, wrap,\n"
    "                         dl URL, print ..., identity [use NAME | off],\n"
    "                         chcp N)\n"
    "  d / t                  bookmark / tag the page or the selected link\n"
    "  G                      download the selected link\n"
    "  r                      reload\n"
    "  F1                     open velloran's guide\n"
    "  F5                     take the terminal's size and reload\n"
    "  Esc, Ctrl+C            cancel a load or a download\n"
    "  Ctrl+C                 quit\n"
    "\n"
    "\n"
    "A Gemini server that asks for input (10, 11) or a client certificate (60)\n"
    "gets the prompt line at once: type the answer or a certificate name and\n"
    "press Enter, or Esc to leave the page as it is.\n"
    "\n"
    "Files in the working directory: bookmark.txt, tag.txt, out.txt,\n"
    "known_hosts.txt, identities.txt, and the Downloads and identities\n"
    "directories.\n";

bool isOption(std::string_view argument) { return argument.starts_with("--"); }

// --help and --version end the program at once; any other option is an
// error. The status to exit with, or nothing when the browser should run.
std::optional<int> handleOptions(int argc, char** argv) {
  // Arguments are read in order and the first option decides: "--bogus --help" reports the unknown
  // option, while "--help --bogus" prints the usage.
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--help") {
      std::fputs(kUsage, stdout);
      return EXIT_SUCCESS;
    }
    if (argument == "--version") {
      std::fputs(kVersion, stdout);
      return EXIT_SUCCESS;
    }
    if (isOption(argument)) {
      std::fprintf(stderr, "velloran: unknown option '%s'\nTry 'velloran --help'.\n", argv[i]);
      return kUsageError;
    }
  }
  return std::nullopt;
}

// Any "--dump" anywhere in the arguments sends the whole command line to runDump, ahead of --help,
// --version and the terminal check.
bool wantsDump(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--dump") return true;
  }
  return false;
}

void openArgument(std::string_view argument) {
  // An argument with a known scheme is fetched; anything else, even "example.org", is opened as a
  // local path.
  if (velloran::hasKnownScheme(argument)) {
    velloran::openUrl(argument);
  } else {
    velloran::openFile(argument);
  }
  // The window title follows the page whichever way it was opened.
  velloran::titlePending = true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velloran;
  ignoreBrokenPipe();
  // UTF-8 arguments on every system; the rest reads them through argv.
  const std::vector<std::string> arguments = commandLineArguments(argc, argv);
  // These pointers point into the strings of arguments, which stays alive until main returns, so
  // argv stays valid through the dump, the options and the key loop.
  std::vector<char*> utf8Argv;
  for (const std::string& argument : arguments)
    utf8Argv.push_back(const_cast<char*>(argument.c_str()));
  utf8Argv.push_back(nullptr);
  argv = utf8Argv.data();
  // The dump comes before the terminal check, so it also works with redirected input.
  if (wantsDump(argc, argv)) return runDump(argc, argv);
  if (std::optional<int> status = handleOptions(argc, argv)) return *status;
  // Without a terminal to read keys from, the loop could only hang or spin.
  if (!inputIsTerminal()) {
    std::fputs(
        "velloran: standard input is not a terminal\n"
        "Run it in a terminal, or use 'velloran --dump TARGET' to print a page.\n",
        stderr);
    return EXIT_FAILURE;
  }

  startTime = std::time(nullptr);
  // The random sequence is seeded from the start time, so each run gets a different one.
  std::srand(static_cast<unsigned>(startTime));

  // Opened once the terminal is set up, so that a slow load shows its
  // loading line and can be cancelled.
  std::function<void()> start;
  // Two arguments with a non-empty path open that path, and one argument opens the start page. For
  // an empty path or more arguments, start stays empty, runKeyLoop skips it, and no page is
  // opened.
  if (argc == 2 && argv[1][0] != '\0') {
    // Capturing by reference is enough: argv and its strings outlive runKeyLoop, which calls
    // start.
    start = [&] { openArgument(argv[1]); };
  } else if (argc == 1) {
    start = [] {
      openStartPage();
      titlePending = true;
    };
  }
  uint32_t error = runKeyLoop(start);
  // The network is stopped even when the terminal set-up failed and the loop never ran.
  stopNetwork();
  if (error != 0) {
    // The code is the one returned by the failed set-up call, turned into the system's text for
    // it.
    std::fprintf(stderr, "velloran: cannot set up the terminal: %s\n",
                 systemErrorText(error).c_str());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
