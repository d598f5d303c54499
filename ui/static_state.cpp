// Every buffer carved from the arena is defined here, in one translation
// unit, so that the carving order is the order of these definitions.
#include "document/flat_document.h"
#include "net/response.h"
#include "ui/ui_state.h"

namespace velloran {

Response response;
FlatDocument document;
FixedString searchText{kSearchTextCapacity};
FixedString promptText{kPromptTextCapacity};

bool relayoutPending = false;

RectT<int> viewport{0, 0, 0, 0};
RectT<int> screenArea{0, 0, 80, 25};
int32_t selectedLink = -1;
FindMark findMark;
bool redrawPending = false;
bool titlePending = false;
bool quitRequested = false;
bool promptActive = false;
bool wrapPlainText = false;
std::string outputBuffer;
int64_t startTime = 0;

}  // namespace velloran
