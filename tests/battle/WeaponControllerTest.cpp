/*
 * Checks how a weapon type turns into visible parts, damage and health, and how a new weapon
 * arrives in a box that flies to the fighter. Tests build a fighter around a WeaponData record,
 * call EquipWeapon with a box and step the scene through the one second flight. The record changes
 * at the call, while looks and values change only on landing, so both moments are checked
 * separately.
 */
#include "game/content/FighterTemplates.h"
#include "game/content/FighterTuning.h"
#include "game/player/StackItem.h"
#include "game/player/WeaponController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/resources/TemplateRegistry.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

// A bare fighter (base damage 10, base health 100) with the real weapon looks, on a 50 Hz clock
// so each frame is one fixed step.
class WeaponControllerTest : public ::testing::Test {
protected:
    static constexpr float FrameTime = 0.02f;  // s

    WeaponControllerTest() {
        tuning.crew.baseDamage = 10;
        tuning.crew.baseHealth = 100;
        RegisterFighterTemplates(registry, tuning);
    }

    // The health is written before Init, so a test can see whether setting up the weapon keeps a
    // wound or heals it. The record member is replaced on each call and belongs to the fighter
    // made last.
    Fighter MakeFighter(WeaponType type, int healthBefore = 100) {
        GameObject& body = scene.CreateObject("Fighter");
        Fighter fighter = AddFighter(body, tuning);
        fighter.healthValue->SetValue(healthBefore);
        record = std::make_shared<WeaponData>();
        record->type = type;
        fighter.weapon.Init(record, "Sword", "Shield", "Helmet");
        return fighter;
    }

    StackItem& MakeBox(glm::vec3 position) {
        GameObject& box = scene.CreateObject("WeaponBox");
        box.SetLocalPosition(position);
        return box.AddComponent<StackItem>();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(FrameTime);
    }

    FighterTuning tuning;
    TemplateRegistry registry;
    Scene scene{&registry};
    std::shared_ptr<WeaponData> record;
};

struct Shown {
    bool sword, shield, helmet;
    int damage, health, pool;
};

// A part counts as shown when its object exists, so a fighter without a helmet must have no helmet
// object at all.
void ExpectShown(const Fighter& fighter, const Shown& expected) {
    EXPECT_EQ(fighter.weapon.SwordObject() != nullptr, expected.sword);
    EXPECT_EQ(fighter.weapon.ShieldObject() != nullptr, expected.shield);
    EXPECT_EQ(fighter.weapon.HelmetObject() != nullptr, expected.helmet);
    EXPECT_EQ(fighter.damage->Value(), expected.damage);
    EXPECT_EQ(fighter.healthValue->Value(), expected.health);
    EXPECT_EQ(fighter.healthPool->Value(), expected.pool);
}

TEST_F(WeaponControllerTest, SetUpShowsTheTypesPartsAndValues) {
    struct Row {
        WeaponType type;
        int healthBefore;  // a wounded fighter: only the sword leaves it wounded
        Shown shown;
    };
    // Every fighter enters with 40 health. A sword raises damage from 10 to 20 and leaves the 40
    // alone. A shield lifts the pool from 100 to 120 and a helmet to 150, and both fill the health
    // to the new pool. No weapon also fills it, to the base of 100.
    const std::vector<Row> rows = {
        {WeaponType::None, 40, {false, false, false, 10, 100, 100}},
        {WeaponType::Sword, 40, {true, false, false, 20, 40, 100}},
        {WeaponType::SwordShield, 40, {true, true, false, 20, 120, 120}},
        {WeaponType::SwordShieldHelmet, 40, {true, true, true, 20, 150, 150}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        const Fighter fighter = MakeFighter(row.type, row.healthBefore);
        ExpectShown(fighter, row.shown);
        // Without a weapon there is no sword object, so the check of the hand applies only to the
        // other rows.
        if (GameObject* sword = fighter.weapon.SwordObject()) {
            EXPECT_EQ(sword->Parent(), fighter.weapon.swordParent.Get()) << "made in the sword hand";
        }
    }
}

TEST_F(WeaponControllerTest, EquipSavesAtOnceAndShowsTheWeaponWhenTheBoxLands) {
    struct Row {
        std::string name;
        WeaponType from, to;
        int healthBefore;
        Shown before, after;
    };
    const std::vector<Row> rows = {
        {"a sword on a wounded fighter keeps its wounds", WeaponType::None, WeaponType::Sword, 40,
         {false, false, false, 10, 40, 100}, {true, false, false, 20, 40, 100}},
        {"the full kit replaces a sword", WeaponType::Sword, WeaponType::SwordShieldHelmet, 40,
         {true, false, false, 20, 40, 100}, {true, true, true, 20, 150, 150}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Fighter fighter = MakeFighter(row.from, row.healthBefore);
        // None sets health from base at set-up; wound it again the way a battle would.
        fighter.healthValue->SetValue(row.healthBefore);
        // Taken before the exchange, while the old sword is still in the hand. It is empty in the
        // row that starts without a weapon.
        Ref<GameObject> oldSword = fighter.weapon.SwordObject();
        Ref<GameObject> box = &MakeBox({3.0f, 0.0f, 0.0f}).gameObject();

        fighter.weapon.EquipWeapon(box->GetComponent<StackItem>(), row.to);
        EXPECT_EQ(record->type, row.to) << "the save holds the new weapon before it is seen";
        // Frame 49 of 50: the record already holds the new type, but parts, damage, health and
        // pool must all still be the old ones. The next frame switches them together.
        Step(49);  // 0.98 s
        ExpectShown(fighter, row.before);
        ASSERT_TRUE(box);

        Step();  // 1.0 s
        ExpectShown(fighter, row.after);
        Step();
        EXPECT_FALSE(box) << "the box is used up";
        if (oldSword) {
            EXPECT_FALSE(oldSword) << "the old sword is replaced, not kept";
        }
    }
}

// Notes where its object was when it went.
class LastPosition : public Component {
public:
    // Has to be set before the object is destroyed and must point to something that is still alive
    // then, because OnDestroy writes through it.
    glm::vec3* out = nullptr;
    void OnDestroy() override { *out = gameObject().Position(); }
};

TEST_F(WeaponControllerTest, TheBoxReachesAMovingFighterAfterOneSecond) {
    Fighter fighter = MakeFighter(WeaponType::None);
    GameObject& body = fighter.weapon.gameObject();
    const glm::quat facing = glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    body.SetRotation(facing);
    Ref<GameObject> box = &MakeBox({4.0f, 1.0f, -2.0f}).gameObject();
    // A place far from the fighter's path, so the final distance check fails if the box never
    // reports where it went.
    glm::vec3 landedAt{-100.0f};
    box->AddComponent<LastPosition>().out = &landedAt;
    fighter.weapon.EquipWeapon(box->GetComponent<StackItem>(), WeaponType::Sword);

    for (int frame = 1; frame <= 50; ++frame) {
        // The fighter moves before the scene steps, so the box has to follow its latest position.
        // At frame 50 it stands at x = 2.5, and that is where the box must land, not at the origin
        // where the flight began. The turned body shows that its rotation does not shift the
        // landing point.
        body.SetPosition({0.05f * frame, 0.0f, 0.0f});  // walks off along x the whole time
        Step();
        if (frame < 50) {
            ASSERT_TRUE(box) << "gone early, at frame " << frame;
            EXPECT_GT(glm::distance(box->Position(), body.Position()), 1e-3f) << "landed early, at frame " << frame;
            EXPECT_EQ(fighter.weapon.SwordObject(), nullptr);
        }
    }
    EXPECT_FALSE(box);
    EXPECT_NEAR(glm::distance(landedAt, body.Position()), 0.0f, 1e-5f) << "on the fighter where it stands now";
    EXPECT_NE(fighter.weapon.SwordObject(), nullptr);
}

TEST_F(WeaponControllerTest, ABoxInFlightGoesWithAFighterThatIsDestroyed) {
    Fighter fighter = MakeFighter(WeaponType::None);
    Ref<GameObject> box = &MakeBox({4.0f, 0.0f, 0.0f}).gameObject();
    fighter.weapon.EquipWeapon(box->GetComponent<StackItem>(), WeaponType::Sword);
    // 0.2 s into a flight of one second, so the box is still on its way when its fighter is
    // destroyed. One frame later it must be gone too.
    Step(10);
    scene.Destroy(&fighter.weapon.gameObject());
    Step();
    EXPECT_FALSE(box) << "left hanging in the air";
}

}  // namespace
}  // namespace dw
