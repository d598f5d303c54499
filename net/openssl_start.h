#pragma once

namespace velloran {

// OpenSSL's own start, before anything else uses it: the Gemini client and
// the client certificates use OpenSSL without libcurl, and libcurl starts
// it its own way. Safe to call any number of times.
void startOpenSsl();

}  // namespace velloran
