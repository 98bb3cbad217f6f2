/*
 * Drives a HapticManager alone in a scene by raising its events and changing its settings, then
 * compares the logged cues, the sounds playing and what the audio device was told. A test sets the
 * starting values, calls Start to wire and run the component for one frame, discards the opening
 * cues if they do not matter, and then raises an event. The event tables expect cues as soon as
 * the raise returns, while fades, limits and playing sounds need frames to pass. Time is counted
 * in frames of a sixtieth of a second.
 */
#include "game/feedback/CueLog.h"
#include "game/feedback/HapticManager.h"
#include "game/player/StackItem.h"
#include "platform/core/Scene.h"
#include "platform/services/PublishingService.h"
#include "tests/support/SoundFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dw {
namespace {

// The cue component alone in a scene, with its events and settings, every bank it plays present.
class HapticManagerTest : public test::SoundFixture {
public:
    void SetUp() override {
        test::SoundFixture::SetUp();
        for (const char* key : {"wood_take", "metal_take", "fish_take", "gold_take", "wood_factory", "fish_factory",
                                "unlock_slot", "charge", "win", "enemy_ship_sink", "hit", "order_complete", "hurt"}) {
            banks->Add(key, test::ToneBank(1, 0.3));
        }
        banks->Add("sea_music", test::ToneBank(1, 30.0, true));
        banks->Add("battle_music", test::ToneBank(1, 30.0, true));
        cues.KeepInMemory(true);
    }

    // Wires every event and setting before the single Step, so the component finds them in place
    // when it first runs. Settings a test wants from the beginning must be changed before this
    // call. With inSample false the component removes itself from the scene, so the returned
    // reference must not be used.
    HapticManager& Start(bool inSample = true) {
        if (inSample) publishing.AddSample("haptic");
        auto& object = scene.CreateObject("HapticManager");
        auto& manager = object.AddComponent<HapticManager>();
        manager.health = health;
        manager.battleMode = inBattleTrigger;
        manager.unlockEvent = slotUnlocked;
        manager.itemTransferEvent = itemTransferred;
        manager.generateItemEvent = itemGenerated;
        manager.unlockTriggerEvent = unlockPointEntered;
        manager.battleStartEvent = battleStarted;
        manager.wholeEnemyDieEvent = wholeEnemyDied;
        manager.sinkEvent = enemySunk;
        manager.crewGenerateEvent = crewGenerated;
        manager.orderCompleteEvent = orderComplete;
        manager.hitEvent = hit;
        manager.music = music;
        manager.sound = sound;
        manager.vibration = vibration;
        manager.publishing = &publishing;
        manager.haptics = &haptics;
        manager.cueLog = &cues;
        Step(1);
        return manager;
    }
    // Sounds and scene advance together by the same frame time, sounds first. Without the first
    // call fades would not progress; without the second the component's own clock would stand
    // still.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            SoundManager::Frame(Frame);
            scene.Frame(Frame);
        }
    }
    // The scene owns the item. Each call makes a new object, so raising an event twice with Item
    // passes two different items.
    StackItem* Item(const std::string& type) {
        auto& item = scene.CreateObject(type).AddComponent<StackItem>();
        item.data->type = type;
        return &item;
    }
    // The cues since the last call, as "kind:key" texts.
    std::vector<std::string> TakeCues() {
        // Starts where the previous call stopped and moves the mark to the end of the log. A
        // second call with nothing raised in between gives an empty list, which is how tests
        // discard cues they do not want.
        std::vector<std::string> taken;
        for (size_t i = _seen; i < cues.Cues().size(); ++i) taken.push_back(cues.Cues()[i].kind + ":" + cues.Cues()[i].key);
        _seen = cues.Cues().size();
        return taken;
    }
    using Cues = std::vector<std::string>;

    Scene scene;
    PublishingService publishing;
    Haptics haptics;
    CueLog cues;
    std::shared_ptr<IntVariable> health = MakeVariable<int>("playerHealth", 10);
    std::shared_ptr<BoolVariable> inBattleTrigger = MakeVariable<bool>("inBattleTrigger", false);
    std::shared_ptr<GameEvent<int>> slotUnlocked = std::make_shared<GameEvent<int>>();
    std::shared_ptr<GameEvent<StackItem*>> itemTransferred = std::make_shared<GameEvent<StackItem*>>();
    std::shared_ptr<GameEvent<StackItem*>> itemGenerated = std::make_shared<GameEvent<StackItem*>>();
    std::shared_ptr<GameEvent<>> unlockPointEntered = std::make_shared<GameEvent<>>();
    std::shared_ptr<GameEvent<>> battleStarted = std::make_shared<GameEvent<>>();
    std::shared_ptr<GameEvent<>> wholeEnemyDied = std::make_shared<GameEvent<>>();
    std::shared_ptr<GameEvent<>> enemySunk = std::make_shared<GameEvent<>>();
    std::shared_ptr<GameEvent<>> crewGenerated = std::make_shared<GameEvent<>>();
    std::shared_ptr<GameEvent<>> orderComplete = std::make_shared<GameEvent<>>();
    std::shared_ptr<GameEvent<GameObject*>> hit = std::make_shared<GameEvent<GameObject*>>();
    std::shared_ptr<BoolVariable> music = MakeVariable<bool>("music", true);
    std::shared_ptr<BoolVariable> sound = MakeVariable<bool>("sound", true);
    std::shared_ptr<BoolVariable> vibration = MakeVariable<bool>("vibration", true);

private:
    // Index of the first cue in the log that TakeCues has not handed out yet.
    size_t _seen = 0;
};

TEST_F(HapticManagerTest, APlayerOutsideTheSampleGetsNoCueAtAll) {
    Start(false);
    // Each of these four would give at least one cue to a player in the sample.
    slotUnlocked->Raise(3);
    battleStarted->Raise();
    itemTransferred->Raise(Item("Fish"));
    health->SetValue(2);
    Step(3);
    EXPECT_TRUE(cues.Cues().empty());
    EXPECT_TRUE(SoundManager::ActiveSounds().empty());
    EXPECT_EQ(haptics.PlayedCount(), 0);
    EXPECT_EQ(scene.FindComponent<HapticManager>(), nullptr) << "the component took itself away";
}

TEST_F(HapticManagerTest, TheSeaPlaysFromTheStartOnlyWithMusicOn) {
    Start();
    // The one frame inside Start is enough for the sea's cue to be logged.
    EXPECT_EQ(TakeCues(), Cues{"music:sea_music"});
    Step(1);
    EXPECT_EQ(Playing("sea_music"), 1u);
}

TEST_F(HapticManagerTest, WithMusicOffAtTheStartTheSeaIsSilent) {
    music->SetValue(false);
    Start();
    Step(2);
    EXPECT_TRUE(cues.Cues().empty());
    EXPECT_EQ(Playing("sea_music"), 0u);
}

// The cases are built when the tests are registered, before a fixture exists, so each raise is
// given the running fixture and reaches the events through it. The expected cues are in order, and
// an empty list means silence.
struct EventCase {
    const char* name;
    std::function<void(HapticManagerTest&)> raise;
    std::vector<std::string> cues;
};

// Found by GoogleTest through the namespace of its argument, so it must stay beside the type. It
// makes a failing case print its name.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class HapticEventTest : public HapticManagerTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(HapticEventTest, GivesItsCuesInOrder) {
    Start();
    // Removes the sea's opening cue, which would otherwise come before the ones expected.
    TakeCues();
    Step(60);  // past the rate limits' first 0.1 s
    // No frame passes between the raise and the check, so a cue put off to the next frame would
    // fail here.
    GetParam().raise(*this);
    EXPECT_EQ(TakeCues(), GetParam().cues);
}

// Metal shares wood's factory sound, and a hired crew member shares the sound of a finished order.
// WholeEnemyCrewDied expects a battle music cue though no battle was started, because the fade of
// that music is logged under the same kind and key. The last argument names the tests, and
// GoogleTest accepts only letters, digits and underscores there, so case names have no spaces.
INSTANTIATE_TEST_SUITE_P(
    Events, HapticEventTest,
    ::testing::Values(
        EventCase{"UnlockPointEntered", [](HapticManagerTest& fixture) { fixture.unlockPointEntered->Raise(); }, {"haptic:Selection"}},
        EventCase{"WoodTaken", [](HapticManagerTest& fixture) { fixture.itemTransferred->Raise(fixture.Item("Wood")); },
                  {"sound:wood_take", "haptic:Selection"}},
        EventCase{"MetalTaken", [](HapticManagerTest& fixture) { fixture.itemTransferred->Raise(fixture.Item("Metal")); },
                  {"sound:metal_take", "haptic:Selection"}},
        EventCase{"FishTaken", [](HapticManagerTest& fixture) { fixture.itemTransferred->Raise(fixture.Item("Fish")); },
                  {"sound:fish_take", "haptic:Selection"}},
        EventCase{"GoldTaken", [](HapticManagerTest& fixture) { fixture.itemTransferred->Raise(fixture.Item("Gold")); },
                  {"sound:gold_take", "haptic:Selection"}},
        EventCase{"WeaponBoxTakenIsSilent", [](HapticManagerTest& fixture) { fixture.itemTransferred->Raise(fixture.Item("WeaponBox")); }, {}},
        EventCase{"WoodMade", [](HapticManagerTest& fixture) { fixture.itemGenerated->Raise(fixture.Item("Wood")); }, {"sound:wood_factory"}},
        EventCase{"MetalMade", [](HapticManagerTest& fixture) { fixture.itemGenerated->Raise(fixture.Item("Metal")); }, {"sound:wood_factory"}},
        EventCase{"FishMade", [](HapticManagerTest& fixture) { fixture.itemGenerated->Raise(fixture.Item("Fish")); }, {"sound:fish_factory"}},
        EventCase{"SlotUnlocked", [](HapticManagerTest& fixture) { fixture.slotUnlocked->Raise(4); },
                  {"haptic:Success", "sound:unlock_slot"}},
        EventCase{"BattleTriggerEntered", [](HapticManagerTest& fixture) { fixture.inBattleTrigger->SetValue(true); },
                  {"haptic:MediumImpact"}},
        EventCase{"BattleTriggerLeft", [](HapticManagerTest& fixture) { fixture.inBattleTrigger->SetValue(false); }, {}},
        EventCase{"BattleStarted", [](HapticManagerTest& fixture) { fixture.battleStarted->Raise(); },
                  {"haptic:Success", "sound:charge", "music:battle_music"}},
        EventCase{"WholeEnemyCrewDied", [](HapticManagerTest& fixture) { fixture.wholeEnemyDied->Raise(); },
                  {"haptic:Success", "sound:win", "music:battle_music"}},
        EventCase{"EnemyRaftSunk", [](HapticManagerTest& fixture) { fixture.enemySunk->Raise(); },
                  {"haptic:Warning", "sound:enemy_ship_sink"}},
        EventCase{"Hit", [](HapticManagerTest& fixture) { fixture.hit->Raise(nullptr); }, {"haptic:Selection", "sound:hit"}},
        EventCase{"OrderComplete", [](HapticManagerTest& fixture) { fixture.orderComplete->Raise(); },
                  {"haptic:Selection", "sound:order_complete"}},
        EventCase{"CrewHired", [](HapticManagerTest& fixture) { fixture.crewGenerated->Raise(); },
                  {"haptic:Selection", "sound:order_complete"}}),
    [](const ::testing::TestParamInfo<EventCase>& param) { return std::string(param.param.name); });

// One change of health and the cues it must give. The first value is set before the component
// starts, the second while it runs.
struct HealthCase {
    const char* name;
    int from, to;
    bool vibration;
    std::vector<std::string> cues;
};

void PrintTo(const HealthCase& c, std::ostream* os) { *os << "health " << c.from << " to " << c.to << (c.vibration ? "" : ", vibration off"); }

class HealthCueTest : public HapticManagerTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthCueTest, FollowsTheHealthTable) {
    const HealthCase& c = GetParam();
    // Both values are in place before Start, so the component takes them as its starting point and
    // the change to the first value gives no cue.
    vibration->SetValue(c.vibration);
    health->SetValue(c.from);
    Start();
    TakeCues();
    health->SetValue(c.to);
    EXPECT_EQ(TakeCues(), c.cues);
}

// A fall that leaves health above zero warns, as from 10 to 4; one that ends at zero or below
// fails, as from 4 to 0. From 0 to -3 is still a fall and fails again. Equal or rising values stay
// silent, and switching vibration off takes away the haptic but leaves the hurt sound.
INSTANTIATE_TEST_SUITE_P(
    Health, HealthCueTest,
    ::testing::Values(HealthCase{"Unchanged", 10, 10, true, {}}, HealthCase{"Healed", 5, 8, true, {}},
                      HealthCase{"Hurt", 10, 4, true, {"haptic:Warning", "sound:hurt"}},
                      HealthCase{"Killed", 4, 0, true, {"haptic:Failure", "sound:hurt"}},
                      HealthCase{"BelowZeroFromZero", 0, -3, true, {"haptic:Failure", "sound:hurt"}},
                      HealthCase{"HurtWithVibrationOff", 10, 4, false, {"sound:hurt"}}),
    [](const ::testing::TestParamInfo<HealthCase>& param) { return std::string(param.param.name); });

// The sound is the bare key; the test adds the "sound:" in front when it compares.
struct RateLimitCase {
    const char* name;
    std::function<void(HapticManagerTest&)> raise;
    std::string sound;
};

void PrintTo(const RateLimitCase& c, std::ostream* os) { *os << c.sound; }

class RateLimitTest : public HapticManagerTest, public ::testing::WithParamInterface<RateLimitCase> {};

// Traced in frames: Start and Step(5) reach frame 6, which is 0.1 s, and the cue is refused. Frame
// 7 lets one through. Frame 13 is exactly 0.1 s after it and is refused; frame 14 is accepted. A
// refused cue does not restart the wait, or frame 14 would be refused as well.
TEST_P(RateLimitTest, ASecondCueExactlyATenthOfASecondLaterIsSkipped) {
    const RateLimitCase& c = GetParam();
    // Each call empties the list of new cues, so it counts what came since the call before.
    // Haptics in between are dropped uncounted.
    const auto sounds = [&] {
        int n = 0;
        for (const std::string& cue : TakeCues()) n += cue == "sound:" + c.sound;
        return n;
    };
    Start();
    Step(5);  // 0.1 s: not yet past the limit counted from 0
    c.raise(*this);
    EXPECT_EQ(sounds(), 0);
    Step(1);
    for (int i = 0; i < 20; ++i) c.raise(*this);
    EXPECT_EQ(sounds(), 1) << "twenty in one frame give one cue";
    Step(6);  // exactly 0.1 s later
    c.raise(*this);
    EXPECT_EQ(sounds(), 0);
    Step(1);
    c.raise(*this);
    EXPECT_EQ(sounds(), 1);
}

// The gold case makes a new item for each raise, so the limit is shown to hold for the sound and
// not for a single item.
INSTANTIATE_TEST_SUITE_P(
    Limits, RateLimitTest,
    ::testing::Values(RateLimitCase{"Gold", [](HapticManagerTest& fixture) { fixture.itemTransferred->Raise(fixture.Item("Gold")); }, "gold_take"},
                      RateLimitCase{"Hit", [](HapticManagerTest& fixture) { fixture.hit->Raise(nullptr); }, "hit"}),
    [](const ::testing::TestParamInfo<RateLimitCase>& param) { return std::string(param.param.name); });

TEST_F(HapticManagerTest, EachSettingSilencesOnlyItsOwnKindOfCue) {
    sound->SetValue(false);
    Start();
    TakeCues();
    battleStarted->Raise();
    EXPECT_EQ(TakeCues(), (Cues{"haptic:Success", "music:battle_music"}));

    sound->SetValue(true);
    // Sound is back on and vibration off from here to the end, so the later expectations contain
    // no haptic cue.
    vibration->SetValue(false);
    battleStarted->Raise();
    EXPECT_EQ(TakeCues(), (Cues{"sound:charge", "music:battle_music"}));

    music->SetValue(false);  // kills the sea
    // Drops whatever the switch itself may have logged, so that the last check sees the two events
    // alone.
    TakeCues();
    battleStarted->Raise();
    wholeEnemyDied->Raise();
    EXPECT_EQ(TakeCues(), (Cues{"sound:charge", "sound:win"})) << "no battle music, and no fade of it";
}

// Switching music off ends the sea at once but does not touch battle music that has already begun.
// Switching it on again starts the sea anew.
TEST_F(HapticManagerTest, MusicOffKillsTheSeaAndLeavesTheBattleMusicPlaying) {
    Start();
    battleStarted->Raise();
    Step(2);
    ASSERT_EQ(Playing("sea_music"), 1u);
    ASSERT_EQ(Playing("battle_music"), 1u);

    music->SetValue(false);
    Step(2);
    EXPECT_EQ(Playing("sea_music"), 0u);
    EXPECT_EQ(Playing("battle_music"), 1u);

    music->SetValue(true);
    Step(2);
    EXPECT_EQ(Playing("sea_music"), 1u);
}

TEST_F(HapticManagerTest, AWonBattleFadesItsMusicOutInASecond) {
    Start();
    battleStarted->Raise();
    Step(2);
    ASSERT_EQ(Playing("battle_music"), 1u);
    wholeEnemyDied->Raise();
    // 55 frames are about 0.92 s, just inside the fade; the 7 after them bring it to about 1.03 s,
    // just past its end.
    Step(55);
    EXPECT_EQ(Playing("battle_music"), 1u);
    Step(7);
    EXPECT_EQ(Playing("battle_music"), 0u);
    EXPECT_EQ(Playing("sea_music"), 1u);
}

// Effects sit left or right of the player as they are on the screen, never further out than a
// comfortable width; the device hears it.
TEST_F(HapticManagerTest, EffectsArePlacedBesideThePlayerWithinAComfortableWidth) {
    // The pan grows evenly with the sideways distance and stops at WidestPan: half of PanDistance
    // gives half the widest pan, and three times PanDistance to the left gives no more than the
    // full width.
    struct Case {
        const char* name;
        float side;     // m to the player's right, on the world's x
        float pan;      // what the device is told
    };
    const Case cases[] = {
        {"at the player", 0.0f, 0.0f},
        {"half the way to the right", HapticManager::PanDistance * 0.5f, HapticManager::WidestPan * 0.5f},
        {"far to the left", -3.0f * HapticManager::PanDistance, -HapticManager::WidestPan},
        {"far to the right", 5.0f * HapticManager::PanDistance, HapticManager::WidestPan},
    };
    auto& player = scene.CreateObject("Player");
    player.SetPosition({2.0f, 0.0f, 1.0f});
    Start().listener = &player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StackItem* fish = Item("Fish");
        // The player stands at x 2 and z 1. The fish is 4 further along z in every case, so the
        // pan has to come from the difference in x alone.
        fish->gameObject().SetPosition({2.0f + c.side, 0.0f, -3.0f});
        itemTransferred->Raise(fish);
        Step(2);
        const SoundController* taken = SoundManager::GetSound("fish_take");
        ASSERT_NE(taken, nullptr);
        EXPECT_NEAR(device->Pan(taken->source->SourceId()), c.pan, 1e-5f);
        // Ends this case's sound and lets it go, so the next GetSound finds the sound of its own
        // fish.
        SoundManager::Kill("fish_take");
        Step(2);
    }
}

// The battle's music is heard over the sea, which comes back once a won battle's music has faded.
TEST_F(HapticManagerTest, TheSeaIsTurnedDownUnderTheBattleMusicAndBackAfterIt) {
    Start();
    Step(2);
    // Can be called just while the sea plays, since GetSound gives null for a key that has no
    // sound. That makes it a check too that the sea is kept alive under the battle music.
    const auto seaVolume = [] { return SoundManager::GetSound("sea_music")->source->Volume(); };
    ASSERT_FLOAT_EQ(seaVolume(), 1.0f);
    battleStarted->Raise();
    Step(120);  // 2 s: more than the fade needs
    ASSERT_NE(SoundManager::GetSound("battle_music"), nullptr);
    EXPECT_NEAR(seaVolume(), HapticManager::SeaUnderBattle, 1e-4f);
    wholeEnemyDied->Raise();
    // 240 frames are 4 s, and the two fades together need less than 3 s even if the sea waits for
    // the battle's music to end.
    Step(240);  // the battle's music fades out in 1 s, the sea comes back in under 2 s
    EXPECT_EQ(SoundManager::GetSound("battle_music"), nullptr);
    EXPECT_NEAR(seaVolume(), 1.0f, 1e-4f);
    EXPECT_EQ(Playing("sea_music"), 1u) << "turned down, never ended";
}

}  // namespace
}  // namespace dw
