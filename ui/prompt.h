#pragma once

namespace velloran {

// Shows the prompt line with promptText and hands the keys to it.
void openPrompt();
// Reads one key and handles it, with its own pending work.
void handlePromptKey();
// As handlePromptKey, for a key value already read.
void handlePromptInput(int key);

}  // namespace velloran
