/*
 * Buys one store in a running game and samples its renderers' sizes three times: a frame after the
 * unlock, a second later, and a second after that. The first must be smaller than the second, and
 * the last two must match exactly, which shows the growth has ended. The pop lives in the
 * renderers' sizes, so the object's scale and position are held against values taken before the
 * first popping frame.
 */
#include "game/content/RaftGame.h"
#include "game/feedback/StationPop.h"
#include "game/start/GameManager.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/RaftGameFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace dw {
namespace {

class StationPopTest : public test::RaftGameFixture {
protected:
    // Builds a store on the first empty slot and raises its unlock, as a full payment at an
    // unlock point does, and gives the store.
    GameObject* BuyStore() {
        const auto& slots = GameManager::Instance()->slots;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!slots[i] || !slots[i]->Children().empty()) continue;
            // The store's data is entered under the slot's index before the event for that index
            // is raised, so it is already there for whatever builds on the event.
            Data().CreateData("Store", static_cast<int>(i));
            game->Events().slotUnlocked->Raise(static_cast<int>(i));
            return slots[i]->Children().empty() ? nullptr : slots[i]->Children().back().get();
        }
        return nullptr;
    }
    static std::vector<glm::vec3> Sizes(const GameObject& station) {
        std::vector<MeshRenderer*> renderers;
        station.GetComponentsInChildren(renderers);
        std::vector<glm::vec3> sizes;
        for (const MeshRenderer* r : renderers) sizes.push_back(r->size);
        return sizes;
    }
};

TEST_F(StationPopTest, ABoughtStationPopsAndSettlesAtItsBuiltSize) {
    StartGame();
    Frames(2);
    GameObject* station = BuyStore();
    ASSERT_NE(station, nullptr) << "a new game has an empty slot";
    const glm::vec3 scale = station->LocalScale();
    const glm::vec3 position = station->Position();
    Frames(1);
    const std::vector<glm::vec3> popping = Sizes(*station);
    Seconds(1);
    const std::vector<glm::vec3> built = Sizes(*station);
    ASSERT_FALSE(built.empty());
    EXPECT_LT(popping.front().x, built.front().x) << "smaller as it appears";
    Seconds(1);
    EXPECT_EQ(Sizes(*station), built) << "settled at the size it was built with";
    EXPECT_EQ(station->LocalScale(), scale) << "the transform, and so the colliders, never change";
    EXPECT_EQ(station->Position(), position);
}

}  // namespace
}  // namespace dw
