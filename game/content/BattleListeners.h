#pragma once

#include "platform/observable/Event.h"

#include <memory>

namespace dw {

// Connects a station's (or a bar's) OnBattleStart and OnBattleEnd to the shared battle events
// for as long as it lives; the connections die with it, so the handlers never outlive it.
template <class Listener>
void ListenToBattles(Listener& listener, const std::shared_ptr<GameEvent<>>& started,
                     const std::shared_ptr<GameEvent<>>& ended) {
    if (started) listener.Listen(*started, [&listener] { listener.OnBattleStart(); });
    if (ended) listener.Listen(*ended, [&listener] { listener.OnBattleEnd(); });
}

}  // namespace dw
