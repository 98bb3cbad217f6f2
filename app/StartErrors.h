#pragma once

#include "app/Commands.h"
#include "platform/json/DataFile.h"
#include "platform/prefs/PrefsStore.h"

#include <cstdio>

namespace dw::app {

// Runs a command's body and turns what a start can meet into its message and exit code: broken
// designer data exits 2, a save that cannot be read or written 1.
template <class Body>
int ReportingStartErrors(Body&& body) {
    try {
        return body();
    } catch (const DataError& e) {
        std::fprintf(stderr, "driftwood: broken designer data: %s\n", e.what());
        return ExitUsage;
    } catch (const PrefsError& e) {
        std::fprintf(stderr, "driftwood: %s\n", e.what());
        return ExitFailure;
    }
}

}  // namespace dw::app
