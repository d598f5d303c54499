/*
 * Finds velloran's bundled pages by trying up to three candidate paths, built from the program's
 * directory and the source directory fixed at build time, and returns the first one that names a
 * regular file after lexical normalisation. The two open functions pass that path to openFile or,
 * when nothing is found, show a status message and ask for a redraw.
 */
#include "ui/bundled_files.h"

#include <filesystem>
#include <system_error>

#include "core/file_path.h"
#include "platform/terminal.h"
#include "ui/navigation.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

bool isRegularFile(const std::string& path) {
  // The error_code overload reports a failure as false instead of throwing, so an unreadable
  // candidate is skipped.
  std::error_code error;
  return std::filesystem::is_regular_file(pathFromUtf8(path), error);
}

void openBundled(std::string_view relative) {
  const std::string path = bundledFilePath(relative);
  if (path.empty()) {
    showStatusMessage("Not found: " + std::string(relative) +
                      " (looked in ../share/velloran and the source tree)");
    redrawPending = true;
    return;
  }
  openFile(path);
}

}  // namespace

std::string bundledFilePath(std::string_view relative) {
  const std::string directory = executableDirectory();
  // Installed, the pages lie side by side under their own names.
  const std::string name = utf8FromPath(pathFromUtf8(relative).filename());
  // Slots 0 and 1 stay empty when the program's directory is unknown, and the loop skips empty
  // slots. For /opt/x/bin and README.md, slot 0 normalises to /opt/x/share/velloran/README.md.
  std::string candidates[3];
  if (!directory.empty()) {
    candidates[0] = directory + "/../share/velloran/" + name;
    candidates[1] = directory + "/../" + std::string(relative);
  }
  candidates[2] = std::string(VELLORAN_BUILD_SOURCE_DIR) + "/" + std::string(relative);
  for (const std::string& path : candidates) {
    if (path.empty()) continue;
    const std::string candidate = utf8FromPath(pathFromUtf8(path).lexically_normal());
    if (isRegularFile(candidate)) return candidate;
  }
  return {};
}

void openGuide() { openBundled("README.md"); }

void openStartPage() { openBundled("docs/start.gmi"); }

}  // namespace velloran
