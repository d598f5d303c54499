// Placeholders until the interactive parts land; each is removed as it is written.
#include "ui/commands.h"
#include "ui/find.h"
#include "ui/link_cycling.h"
#include "ui/navigation.h"
#include "ui/prompt.h"
#include "ui/render.h"

namespace velloran {

void openPrompt() {}
void handlePromptKey() {}
void runCommand(std::string_view) {}
void appendListLine(const char*, std::string_view, std::string_view) {}

}  // namespace velloran
