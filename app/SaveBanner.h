#pragma once

#include <string>

namespace dw::app {

struct WindowFonts;

// A red strip along the bottom of the window while the game cannot be saved, saying why; it
// stays until a save succeeds (the game keeps trying every few seconds).
class SaveBanner {
public:
    // failure: the data store's SaveFailure(); nothing is drawn when it is empty.
    static void Draw(const std::string& failure, const WindowFonts& fonts);
};

}  // namespace dw::app
