#pragma once

#include <string>

namespace dw {

class ExternalLinks;

// The addresses the match screens open in the browser, from data/links.json, and the service
// that opens them.
struct MatchLinks {
    ExternalLinks* opener = nullptr;
    std::string termsOfService;
    std::string privacyPolicy;
    std::string communityInvite;
};

}  // namespace dw
