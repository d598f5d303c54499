#pragma once

#include <string>
#include <string_view>

namespace velloran {

bool openUrl(std::string_view url);
void openFile(std::string_view path);
// Why a local file cannot be shown (no such file, a directory, an extension
// velloran does not read, empty, unreadable); empty when it can.
std::string whyFileCannotOpen(std::string_view path);
void followSelectedLink();
// Appends the absolute URL of the selected link; true when `out` is then not empty.
bool selectedLinkUrl(std::string& out);
void reload();
void goBack();
void goForward();
void historyListing(std::string& out);
void showHistory();
void openHistoryPage();

}  // namespace velloran
