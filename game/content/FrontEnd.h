#pragma once

namespace dw {

// What runs the raft game (the window, the headless runner) does in each of its frames, at the
// points of RaftGame::Frame that are its own. Each does nothing unless the front end says so.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // The player's hands into the scene: the front end's events, keys and pointer, and the
    // autoplay demo's steering.
    virtual void TakeInput() {}
    // True while the world stands still (the window behind others, its settings screen open).
    virtual bool Holds() { return false; }
    // After the game's frame: the rumble it asked for, the picture.
    virtual void Show(float /*deltaSeconds*/) {}
};

}  // namespace dw
