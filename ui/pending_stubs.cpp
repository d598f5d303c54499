// Placeholders until the interactive parts land; each is removed as it is written.
#include "ui/commands.h"
#include "ui/find.h"
#include "ui/link_cycling.h"
#include "ui/navigation.h"
#include "ui/prompt.h"
#include "ui/render.h"

namespace velloran {

void render() {}
void moveCursor(int32_t) {}
void updateTitle() {}
void appendUtf8(std::u32string_view, std::string&) {}
void jumpToHeading(bool) {}
bool openUrl(std::string_view) { return false; }
void openFile(std::string_view) {}
void followSelectedLink() {}
bool selectedLinkUrl(std::string&) { return false; }
void reload() {}
void goBack() {}
void goForward() {}
void historyListing(std::string&) {}
void showHistory() {}
void openHistoryPage() {}
void selectNextLink() {}
void selectPreviousLink() {}
void findNext(std::string_view, bool) {}
std::optional<FindMark> searchDocument(std::string_view, uint64_t, bool) { return std::nullopt; }
int64_t cellIndexAt(int32_t, int32_t) { return -1; }
void openPrompt() {}
void handlePromptKey() {}
void runCommand(std::string_view) {}
void appendListLine(const char*, std::string_view, std::string_view) {}

}  // namespace velloran
