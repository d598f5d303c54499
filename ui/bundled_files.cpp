#include "ui/bundled_files.h"

#include <filesystem>
#include <system_error>

#include "platform/terminal.h"
#include "ui/navigation.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

bool isRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(path), error);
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
  std::string roots[3];
  if (!directory.empty()) {
    roots[0] = directory + "/../share/velloran";
    roots[1] = directory + "/..";
  }
  roots[2] = VELLORAN_BUILD_SOURCE_DIR;
  for (const std::string& root : roots) {
    if (root.empty()) continue;
    const std::filesystem::path candidate =
        std::filesystem::path(root + "/" + std::string(relative)).lexically_normal();
    if (isRegularFile(candidate.string())) return candidate.string();
  }
  return {};
}

void openGuide() { openBundled("README.md"); }

void openStartPage() { openBundled("docs/start.gmi"); }

}  // namespace velloran
