#pragma once

namespace velloran {

// When relayoutPending is set: lays the Response out again into the
// document at the viewport's width, with the user's wrap setting, drops the
// selection and the find mark that pointed into the old text, scrolls to
// the anchor the URL's fragment names, and asks for a frame.
void relayout();

}  // namespace velloran
