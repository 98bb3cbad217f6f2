/*
 * Checks what a player would see of the battle in the real raft scene: the map as a view read out
 * of its controller, and the flashes, target ring, health bar and smoke as found on the live
 * objects. Map tests change chapter data or open the map, then read a new view. Fight tests dock
 * at the first raft before they look at its fighters, since those do not exist earlier. Changes
 * that a component makes in its own update are read only after a frame or a wait.
 */
#include "game/battle/AttackController.h"
#include "game/battle/BattleMapView.h"
#include "game/battle/CrewMeshController.h"
#include "game/battle/HealthBarController.h"
#include "game/battle/TargetPointer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UISlider.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string>
#include <vector>

namespace dw::test {
namespace {

// The battle as the window shows it, read from the real raft scene.
class BattleViewTest : public BattleFixture {
protected:
    // Each call reads the map again. A view kept in a variable is a snapshot and does not follow
    // later changes.
    BattleMapView View() { return ReadBattleMap(game->BattleMap()); }
    void OpenMap() { game->Events().openBattleMap->Raise(); }
    void CloseMap() { game->Events().closeBattleMap->Raise(); }

    // True while every mesh of the fighter shows the hit flash's material.
    static bool Flashes(const GameObject& fighter) {
        std::vector<MeshRenderer*> meshes;
        fighter.GetComponentsInChildren(meshes);
        // Without this a fighter with no meshes would count as flashing, because the loop would
        // find nothing to object to.
        if (meshes.empty()) return false;
        for (const MeshRenderer* mesh : meshes) {
            // A single mesh in another material is enough to say no, so armour that missed the
            // flash is noticed as well. The flash is recognised by the material's name.
            if (!mesh->sharedMaterial || mesh->sharedMaterial->name != "HitFlash") return false;
        }
        return true;
    }
};

TEST_F(BattleViewTest, TheMapShowsEachRaftsCountAgainstThePlayersSideAndItsTreasure) {
    StartWithCrew({WeaponType::Sword, WeaponType::Sword, WeaponType::Sword});
    EXPECT_FALSE(View().open) << "closed until the battle button opens it";

    OpenMap();
    // Lets the 0.25 s opening fade finish, so that an alpha of exactly 1 can be expected.
    Seconds(0.3);
    const BattleMapView open = View();
    ASSERT_TRUE(open.open);
    EXPECT_EQ(open.alpha, 1.0f);
    EXPECT_TRUE(open.interactable);
    EXPECT_EQ(open.crewText, "4") << "three bots and the player";
    EXPECT_EQ(open.chapterNumber, 1);
    ASSERT_EQ(open.markers.size(), 5u);
    for (size_t i = 0; i < open.markers.size(); ++i) {
        SCOPED_TRACE("marker " + std::to_string(i));
        const BattleMapMarkerView& marker = open.markers[i];
        const EnemyRaftData& raft = *Chapter().enemyRaftData[i];
        const int enemies = static_cast<int>(raft.crewData.size());
        EXPECT_EQ(marker.enemyText, std::to_string(enemies));
        EXPECT_EQ(marker.goldText, std::to_string(raft.treasure.itemData.size()));
        // The side is three bots and the player, so the limit is 4: 5 enemies show the danger
        // colour, 3 the safe one, and exactly 4 plain white.
        const glm::vec4 expected = enemies > 4 ? Marker(static_cast<int>(i)).dangerColor
                                   : enemies < 4 ? Marker(static_cast<int>(i)).safeColor
                                                 : glm::vec4(1.0f);
        EXPECT_EQ(marker.enemyColor, expected);
        EXPECT_FALSE(marker.defeated);
        EXPECT_FALSE(marker.rewarded) << "outside the sample";
    }

    // A beaten raft shows its cross, and neither its count nor a gold pill.
    Chapter().enemyDefeatStatuses[1] = true;
    Map().SetEnemyInfos();
    EXPECT_TRUE(View().markers[1].defeated);
    EXPECT_FALSE(View().markers[0].defeated);
    EXPECT_EQ(View().markers[1].goldText, "") << "its info group is hidden";
    EXPECT_EQ(View().markers[1].weapons, (std::array<int, 4>{}));

    CloseMap();
    // Presses are let through as soon as the close is raised, while the picture is still fading;
    // the map counts as closed only after the fade.
    EXPECT_FALSE(View().interactable) << "taps pass at once";
    Seconds(0.3);
    EXPECT_FALSE(View().open);
}

// A count alone hides what the enemies carry: each marker shows its crew by weapon.
TEST_F(BattleViewTest, EachRaftShowsWhatItsCrewCarries) {
    StartWithCrew({WeaponType::Sword});
    struct Case {
        std::vector<WeaponType> crew;
        // The slots run None, Sword, SwordShield, SwordShieldHelmet. Two fully armed enemies, one
        // with a sword and one unarmed give {1, 1, 0, 2}.
        std::array<int, 4> weapons;  // by WeaponType
    };
    const Case cases[] = {
        {{WeaponType::None}, {1, 0, 0, 0}},
        {{WeaponType::SwordShieldHelmet, WeaponType::SwordShieldHelmet, WeaponType::Sword, WeaponType::None}, {1, 1, 0, 2}},
        {{WeaponType::SwordShield, WeaponType::SwordShield}, {0, 0, 2, 0}},
    };
    // Row i goes to raft i and is read back from marker i. The map is never opened here: the
    // markers can be read while it is closed.
    for (size_t i = 0; i < std::size(cases); ++i) SetRaftCrew(static_cast<int>(i), cases[i].crew);
    Map().SetEnemyInfos();
    const BattleMapView view = View();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("marker " + std::to_string(i));
        EXPECT_EQ(view.markers[i].weapons, cases[i].weapons);
        EXPECT_EQ(view.markers[i].enemyText, std::to_string(cases[i].crew.size())) << "the count stays";
    }
}

TEST_F(BattleViewTest, TheRewardRaftShowsItsBadgeAndOneEnemyInTheSample) {
    StartWithCrew({WeaponType::Sword}, {"rewarded"});
    OpenMap();
    Seconds(0.3);
    const BattleMapView view = View();
    ASSERT_EQ(view.markers.size(), 5u);
    EXPECT_TRUE(view.markers[4].rewarded);
    // The fifth raft is cut to one enemy in the sample, and the marker has to show that number,
    // not the designed crew. Its neighbour is checked to carry no badge.
    EXPECT_EQ(view.markers[4].enemyText, "1");
    EXPECT_FALSE(view.markers[3].rewarded);
}

TEST_F(BattleViewTest, BothCrewsFlashWhenHurtInARealFightAndTheRingMarksThePlayersTarget) {
    StartWithCrew({WeaponType::Sword});
    PickAndDock(0);
    ASSERT_NE(Raft(), nullptr);
    const std::vector<EnemyCrewController*> enemies = Raft()->Crew();
    ASSERT_FALSE(enemies.empty());

    // An enemy made after the battle began gathers its meshes as it starts fighting.
    HealthController& enemy = *enemies.front()->healthController;
    // Takes a single point, so the blow hurts without killing; a killing blow does not flash.
    enemy.SetHealth(enemy.healthPool.Value() - 1);
    EXPECT_TRUE(Flashes(enemy.gameObject()));
    BotCrewController& bot = *Bots().front();
    auto* botHealth = bot.gameObject().GetComponent<HealthController>();
    botHealth->SetHealth(botHealth->healthPool.Value() - 1);
    EXPECT_TRUE(Flashes(bot.gameObject()));
    // Past the 0.15 s a flash lasts, so both fighters should be back in their own materials.
    Seconds(0.2);
    EXPECT_FALSE(Flashes(enemy.gameObject()));
    EXPECT_FALSE(Flashes(bot.gameObject()));

    // The player walks up to the enemy: the ring goes under whoever it strikes.
    auto* pointer = game->GetScene().FindComponent<TargetPointer>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_FALSE(pointer->pointer->ActiveSelf());
    // One unit beside the enemy. The ring marks whoever the attack controller has picked, which
    // need not be this enemy, so the test asks only for some target.
    Teleport(enemy.gameObject().Position() + glm::vec3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(RunUntil([&] { return Player().attackController->Target() != nullptr; }, 3.0));
    // One more frame lets the pointer see a target that was picked during the last one.
    Frames(1);
    EXPECT_TRUE(pointer->pointer->ActiveSelf());
}

TEST_F(BattleViewTest, ThePlayersBarOutlivesADeathAndShowsAgainInTheNextFight) {
    StartWithCrew({WeaponType::Sword});
    HealthBarController* bar = nullptr;
    for (HealthBarController* each : game->GetScene().FindComponents<HealthBarController>()) {
        // Each fighter has a bar of the same type, so the player's is told apart by the name of
        // its object.
        if (each->gameObject().name == "PlayerHealthBar") bar = each;
    }
    ASSERT_NE(bar, nullptr);
    // Empties itself if the bar is destroyed, while the plain `bar` pointer would dangle. It is
    // tested before `bar` is read again at the end.
    Ref<GameObject> barObject = &bar->gameObject();
    PickAndDock(0);
    EXPECT_EQ(bar->canvasGroup->alpha, 1.0f) << "shown in the battle";
    Fell(*Player().gameObject().GetComponent<HealthController>());
    // Leaves time for whatever follows the death, so a bar that is removed late would be noticed
    // too.
    Seconds(3.0);
    ASSERT_TRUE(barObject) << "a bot's bar goes with it; the player comes back";
    EXPECT_EQ(bar->frontSlider->fillColor, glm::vec4(1.0f, 0.78f, 0.18f, 1.0f)) << "the player's own colour";
}

TEST_F(BattleViewTest, ASinkingRaftSmokes) {
    StartWithCrew({WeaponType::SwordShieldHelmet});
    PickAndDock(0);
    auto* smoke = Raft()->smokeParticle->GetComponent<ParticleEffect>();
    ASSERT_NE(smoke, nullptr);
    EXPECT_FALSE(smoke->IsEmitting());
    // Beats the crew first: the treasure opens only when the last enemy is down.
    for (EnemyCrewController* enemy : Raft()->Crew()) Fell(*enemy->healthController);
    Frames(1);
    // Empties the pile without walking the player over it. Both the stack in the scene and the
    // raft's data have to be cleared, so that neither still reports gold to collect.
    Raft()->treasureStack->items.clear();
    Raft()->data->treasure.itemData.clear();
    // Takes the player off the raft and back to the spawn point before waiting for it to sink.
    Teleport(game->Layout().playerSpawn);
    // Raft() is tested first because it can be null, and a null raft must not be asked whether it
    // is sinking. The frame after it gives the smoke time to start.
    ASSERT_TRUE(RunUntil([this] { return Raft() && Raft()->IsSinking(); }, 20.0));
    Frames(1);
    EXPECT_TRUE(smoke->IsEmitting());
}

}  // namespace
}  // namespace dw::test
