#pragma once

#include "game/battle/BattleMapController.h"
#include "game/feedback/SoundManager.h"
#include "game/start/GameManager.h"
#include "platform/core/Current.h"
#include "platform/core/Random.h"

namespace dw {

// What one game owns that code reaches by a single name: the random source, the sound service
// and the seats of its director and battle map. The game makes them current whenever it runs
// (built, a frame, a pause, its end), so two games in one process share none of them.
class GameState {
public:
    void MakeCurrent() {
        random.MakeCurrent();
        sound.MakeCurrent();
        director.MakeCurrent();
        battleMap.MakeCurrent();
    }

    Own<RandomSource> random;
    Own<SoundService> sound;
    Own<Seat<GameManager>> director;
    Own<Seat<BattleMapController>> battleMap;
};

}  // namespace dw
