/*
 * Gives the in-process and binary dump tests the same fixtures: the fixture directory under the
 * source tree, the sorted list of pages with a known extension, the golden path that goes with
 * each page, and a whole-file reader. fixturePages and goldenFor together decide which golden each
 * page is compared against.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velloran::testing {

inline std::filesystem::path fixturesDir() {
  return std::filesystem::path(VELLORAN_SOURCE_DIR) / "tests" / "fixtures";
}

// The fixtures with a golden dump: every page of a known type beside its
// "<name>.w40.expected".
inline std::vector<std::filesystem::path> fixturePages() {
  std::vector<std::filesystem::path> pages;
  // The order of directory_iterator is unspecified; sorting below makes the run order and the
  // traces stable.
  for (const auto& entry : std::filesystem::directory_iterator(fixturesDir())) {
    const auto ext = entry.path().extension();
    if (ext == ".gmi" || ext == ".gopher" || ext == ".md" || ext == ".txt")
      pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

inline std::filesystem::path goldenFor(const std::filesystem::path& page) {
  // stem drops only the last extension, so "capsule.gmi" maps to "capsule.w40.expected".
  return page.parent_path() / (page.stem().string() + ".w40.expected");
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads in binary mode so bytes compare exactly; a file that cannot be opened gives an empty
  // string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace velloran::testing
