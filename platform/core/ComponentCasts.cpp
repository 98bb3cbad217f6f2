/*
 * Counts type numbers up from 0, atomically, so threads never share one.
 */
#include "platform/core/ComponentCasts.h"

#include <atomic>

namespace dw {

size_t NextComponentTypeNumber() {
    static std::atomic<size_t> next{0};
    return next++;
}

}  // namespace dw
