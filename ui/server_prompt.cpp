/*
 * Handles questions a Gemini server asks. noticeServerQuestion records status 10 or 11 (input) and
 * 60 (a client certificate) from the current Response into a pending slot. openNoticedServerPrompt
 * moves it into serverPrompt and opens the prompt once no prompt is active. On submit,
 * answerServerPrompt sends the typed text either as a query to the same URL or as the name of a
 * new certificate. endServerPrompt resets the question to None.
 */
#include "ui/server_prompt.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/terminal_text.h"
#include "net/fetch.h"
#include "net/gemini_identity.h"
#include "net/response.h"
#include "platform/terminal.h"
#include "ui/navigation.h"
#include "ui/prompt.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {

ServerPrompt serverPrompt;

namespace {

// At most one pending question; a later notice replaces an earlier one.
std::optional<ServerPrompt> noticed;

// Save and restore the cursor, so drawing the status row leaves the cursor on the prompt line.
constexpr std::string_view kSaveCursor = "\x1b\x37";
constexpr std::string_view kRestoreCursor = "\x1b\x38";

// The URI unreserved set; every other byte is percent-encoded.
bool isUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void showOnStatusRow(std::string_view text) {
  std::string out;
  appendStatusRow(text, out);
  writeOutput(out);
}

// False keeps the prompt open, with the excess shown: a target 5 bytes over the limit reports "Too
// long by 5".
bool answerInput(std::string_view text) {
  const std::string target = urlWithQuery(serverPrompt.url, text);
  if (target.size() > kGeminiUrlLimit) {
    showOnStatusRow("Too long by " + std::to_string(target.size() - kGeminiUrlLimit) +
                    " bytes: a request holds at most " + std::to_string(kGeminiUrlLimit));
    return false;
  }
  endServerPrompt();
  openUrl(target);
  titlePending = true;
  return true;
}

// An empty name or a failed creation keeps the prompt open. A failed binding closes it and shows
// the problem on the next frame.
bool answerCertificateName(std::string_view name) {
  if (name.empty()) return false;
  std::string problem;
  if (!createIdentity(name, problem)) {
    showOnStatusRow(problem);
    return false;
  }
  // Copied because endServerPrompt resets serverPrompt.
  const std::string url = serverPrompt.url;
  endServerPrompt();
  if (!bindIdentity(url, name, problem)) {
    showStatusMessage(problem);
    redrawPending = true;
    return true;
  }
  // The same page again, now with the certificate, in place of the request.
  fetchUrl(url);
  // The refetched page may itself ask a question.
  noticeServerQuestion();
  viewport.x = 0;
  viewport.y = 0;
  relayoutPending = true;
  titlePending = true;
  return true;
}

}  // namespace

void noticeServerQuestion() {
  const std::string_view url = response.url;
  // Any other response returns before assigning, so an earlier noticed question stays pending.
  if (!url.starts_with("gemini://")) return;
  ServerPrompt question;
  question.url = std::string(url);
  if (response.status == 10 || response.status == 11) {
    question.question =
        response.status == 11 ? ServerQuestion::SensitiveInput : ServerQuestion::Input;
    question.label = std::string(response.meta);
  } else if (response.status == 60) {
    std::string hostPort;
    std::string path;
    if (!identityScope(url, hostPort, path)) return;
    question.question = ServerQuestion::CertificateName;
    // The port after the last ':' is dropped: "host:1965" gives "host". Without a ':', the whole
    // text is kept.
    question.label =
        "Name a new client certificate for " + hostPort.substr(0, hostPort.rfind(':')) + path;
  } else {
    return;
  }
  noticed = std::move(question);
}

void openNoticedServerPrompt() {
  // While a prompt is open, the question waits in noticed.
  if (!noticed || promptActive) return;
  serverPrompt = std::move(*noticed);
  noticed.reset();
  promptText.clear();
  openPrompt();
}

void endServerPrompt() { serverPrompt = ServerPrompt{}; }

bool answerServerPrompt(std::string_view text) {
  switch (serverPrompt.question) {
    case ServerQuestion::Input:
    case ServerQuestion::SensitiveInput:
      return answerInput(text);
    case ServerQuestion::CertificateName:
      return answerCertificateName(text);
    case ServerQuestion::None:
      break;
  }
  // With no question, the prompt simply closes.
  return true;
}

// Drops any query and fragment, then encodes each byte: "a b" becomes "?a%20b", and "é" (bytes C3
// A9) becomes "?%C3%A9".
std::string urlWithQuery(std::string_view url, std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string target(url.substr(0, url.find_first_of("?#")));
  target += '?';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      target += c;
    } else {
      target += '%';
      target += kHex[byte >> 4];
      target += kHex[byte & 0x0F];
    }
  }
  return target;
}

void appendPromptShown(std::string_view text, size_t width, std::string& out) {
  // Where each character starts: a byte that is not a UTF-8 continuation.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  // Keeps the last width characters, counted by lead bytes rather than columns: 5 characters with
  // width 3 start at the third.
  const size_t first = starts.size() > width ? starts.size() - width : 0;
  if (serverPrompt.question == ServerQuestion::SensitiveInput) {
    out.append(starts.size() - first, '*');
    return;
  }
  appendVisibleText(first < starts.size() ? text.substr(starts[first]) : std::string_view(), out);
}

void appendStatusRow(std::string_view text, std::string& out) {
  out += kSaveCursor;
  // The row below the screen area, erased and cut to its width.
  out += "\x1b[" + std::to_string(screenArea.h + 1) + ";0H\x1b[2K";
  appendVisibleText(text, out, static_cast<size_t>(std::max(screenArea.w, 0)));
  out += kRestoreCursor;
}

}  // namespace velloran
