#pragma once

#include <string>
#include <string_view>

namespace velloran {

// The questions a Gemini server asks (10 and 11: input; 60: a client
// certificate) are answered on the prompt line, which opens by itself once
// such a page has been fetched, however it was reached.

enum class ServerQuestion { None, Input, SensitiveInput, CertificateName };

struct ServerPrompt {
  ServerQuestion question = ServerQuestion::None;
  std::string url;    // the page that asked
  std::string label;  // shown on the status row while the prompt is open
};

// The question the open prompt answers (None: the ordinary prompt line).
extern ServerPrompt serverPrompt;

// The longest request a Gemini server takes: the URL without its CR LF.
inline constexpr size_t kGeminiUrlLimit = 1'024;

// After a fetch: notes the question of a 10, 11 or 60 answer in the Response.
void noticeServerQuestion();
// Opens the prompt for a question noticed since, unless a prompt is open.
void openNoticedServerPrompt();
// Forgets the open question (the prompt closes).
void endServerPrompt();

// Enter on the prompt while a question is open. False when the text is
// refused and the prompt stays open (the reason is on the status row).
bool answerServerPrompt(std::string_view text);

// The URL with `text` as its query, percent-encoded (every byte outside
// letters, digits and "-._~"), in place of any query or fragment it had.
std::string urlWithQuery(std::string_view url, std::string_view text);

// The prompt text as it is drawn: stars for sensitive input, and only the
// end of a text wider than `width`.
void appendPromptShown(std::string_view text, size_t width, std::string& out);
// The label, or a message, on the status row, the cursor kept where it is.
void appendStatusRow(std::string_view text, std::string& out);

}  // namespace velloran
