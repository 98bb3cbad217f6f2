/*
 * Logs a dead enemy's name as an error, with fixed text for null.
 */
#include "game/battle/TestScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace dw {

void TestScript::OnEnemyDeath(GameObject* diedEnemy) {
    Log::Error("{}", diedEnemy ? diedEnemy->name : std::string("(an enemy already gone)"));
}

}  // namespace dw
