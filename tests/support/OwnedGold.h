#pragma once

#include "game/content/RaftGame.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/start/DataManager.h"

#include <algorithm>

namespace dw::test {

// Every coin the player owns, wherever it is: the counter, coins flying to the player (in a
// running game), the floor, the stores' piles, what clients with a finished order still owe,
// and what is paid on unlock points.
inline long long OwnedGold(const DataManager& data, const StackController* flyingToPlayer = nullptr) {
    long long gold = data.playerGoldAmount->Value();
    if (flyingToPlayer) gold += static_cast<long long>(flyingToPlayer->UpdateItems.size());
    gold += static_cast<long long>(data.groundGoldStack->itemData.size());
    for (const auto& store : data.store->list) {
        gold += static_cast<long long>(store->stack.itemData.size());
        for (const auto& client : store->clients) {
            const bool served = std::all_of(client->orderList.begin(), client->orderList.end(),
                                            [](const Product& product) { return product.amount <= 0; });
            if (served) gold += client->paymentGold;
        }
    }
    for (const auto& point : data.unlockPoint->list) gold += point->paidAmount;
    return gold;
}

inline long long OwnedGold(RaftGame& game, bool countFlying = true) {
    const StackController* flying = countFlying && game.Player() ? game.Player()->goldStack.Get() : nullptr;
    return OwnedGold(game.Data(), flying);
}

}  // namespace dw::test
