#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace dw {

// Opens web addresses in the desktop's browser. The URL opener (xdg-open) is started directly
// with the address as its only argument, never through a shell, so nothing in an address can
// run as a command. Only http and https addresses of printable characters are opened.
class ExternalLinks {
public:
    static constexpr size_t MaximumAddressLength = 2048;  // bytes

    // `opener` is looked up on PATH unless it holds a slash. Without `launch` addresses are
    // only logged and recorded (headless runs and tests open no browser).
    explicit ExternalLinks(std::string opener = "xdg-open", bool launch = true)
        : _opener(std::move(opener)), _launch(launch) {}
    ~ExternalLinks();
    ExternalLinks(const ExternalLinks&) = delete;
    ExternalLinks& operator=(const ExternalLinks&) = delete;

    // True when the opener was started (or, without launch, the address was accepted). A refused
    // address or a missing opener is logged; the game goes on either way.
    bool Open(const std::string& address);

    // Every address accepted, in order.
    const std::vector<std::string>& Opened() const { return _opened; }

    static bool IsSafeAddress(const std::string& address);

private:
    void ReapFinished();

    std::string _opener;
    bool _launch;
    std::vector<std::string> _opened;
    std::vector<pid_t> _children;  // openers started and not yet reaped
};

}  // namespace dw
