#pragma once

#include "platform/core/Component.h"

namespace dw {

// A short burst shown above a client: the happy face when its order is complete. The object
// stays switched off until played, pops up, and switches itself off again.
class EmojiEffect : public Component {
public:
    float popDuration = 0.2f;   // s, from nothing to full size
    float showDuration = 1.0f;  // s, from the start of the pop until it hides again
    int playCount = 0;          // times played, for cues and tests

    void Play();
};

}  // namespace dw
