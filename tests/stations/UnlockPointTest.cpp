/*
 * Runs unlock points on a small raft, frame by frame, and compares the paid amount, the gold, the
 * view and the saved records with frame counts worked out by hand. RaftWithPoints owns the data
 * manager, events, registry and scene a test works on. A test may first write a saved record, then
 * starts the raft, then offers a point or picks up the restored one, puts the player on it and
 * steps. That order matters: saved records are loaded as the scene wakes, and points need the
 * slots made at the start. The last two tests read the tuning and price files instead.
 */
#include "game/content/ItemTemplates.h"
#include "game/content/RaftLayout.h"
#include "game/content/UnlockPointTemplate.h"
#include "game/content/UnlockTuning.h"
#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/stations/UnlockPoint.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/json/DataFile.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/VirtualCamera.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/services/PublishingService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

constexpr float FrameTime = 1.0f / 60;  // s
constexpr int SlotCount = 4;
// Counted from 0, so this is the last of the four slots; it must stay below SlotCount.
constexpr int PointSlot = 3;

// The delivery delay is for the whole price, so the pace depends on the price: 2.0 s / 4 coins =
// 0.5 s a coin. Changing a number here shifts the frame counts in the tests below.
UnlockTuning TestTuning() {
    UnlockTuning tuning;
    tuning.itemDeliveryDelay = 2.0f;  // a price of 4 pays one coin every 30 frames
    tuning.fillInterval = 0.05f;      // 3 frames
    tuning.fillAmount = 0.1f;
    tuning.targetScale = glm::vec3(2.0f);
    tuning.animationDuration = 0.2f;
    tuning.stack.itemLimit = 50;
    tuning.stack.moveDuration = 0.25f;  // 15 frames
    return tuning;
}

// A raft of four slots with the real unlock point template and a director that loads and
// builds on wake; "BattleTrigger" is the station the points open, an empty stand-in.
class RaftWithPoints {
public:
    // The templates get the same event objects that the tests raise and listen to, and a plain
    // pointer to publishing; the listeners capture this. A raft must therefore stay where it was
    // built. The initializer for the battle trigger does nothing, so an opened station shows up
    // just as a named object and a record. Without auto close an advert stays open until the test
    // closes it.
    RaftWithPoints() {
        RegisterItemTemplates(registry);
        RegisterUnlockPointTemplate(registry, TestTuning(),
                                    {data, &publishing, onUnlock, ownerTriggerEvent, battleStarted, battleEnded});
        registry.Register("BattleTrigger", [](GameObject&) {});
        data->RegisterInitializer<BattleTriggerData>("BattleTrigger", [](GameObject&, std::shared_ptr<BattleTriggerData>) {});
        publishing.SetAutoClose(false);
        Listen(onUnlock->Connect([this](int slot) { unlockedSlots.push_back(slot); }));
        Listen(ownerTriggerEvent->Connect([this] { ++ownerEntered; }));
    }
    // Ends the scene while physics, registry, data manager and connections still exist. Left to
    // the members' reverse order of destruction, physics and the connections would go before the
    // scene.
    ~RaftWithPoints() { scene.reset(); }

    // A record restored from an earlier run.
    void Saved(const UnlockPointData& record) {
        // Has to run before Start, because the director reads the store as it wakes. The record is
        // copied and turned into JSON, so the restored point works on a newly loaded record and
        // not on the caller's.
        prefs.SetInt("login", 0);
        prefs.SetString("unlockPointData", ToJsonText(UnlockPointContainer{{std::make_shared<UnlockPointData>(record)}}));
    }

    // Wakes the scene as the game does, then runs one frame. With physics the player is a body
    // that triggers the points for real.
    void Start(int gold = 0, bool withPhysics = false) {
        scene = std::make_unique<Scene>(&registry);
        // Physics is made before Build, so it is already there when the player's body and collider
        // are added.
        if (withPhysics) physics = std::make_unique<PhysicsWorld>(*scene);
        // The director gets its slots and data manager inside this callback, after it has been
        // added as a component. Its wake uses both, so they must be set before the callback ends.
        scene->Build([&] {
            GameObject& directorObject = scene->CreateObject("GameManager");
            auto& director = directorObject.AddComponent<GameManager>();
            for (int i = 0; i < SlotCount; ++i) {
                GameObject& slot = scene->CreateObject("Slot" + std::to_string(i));
                slots.push_back(&slot);
                director.slots.emplace_back(&slot);
            }
            director.dataManager = data;

            GameObject& playerObject = scene->CreateObject("Player");
            playerObject.tag = "Player";
            GameObject& bag = scene->CreateObject("Bag", &playerObject);
            GameObject& bagPoint = scene->CreateObject("StackPoint", &bag);
            auto& bagStack = bag.AddComponent<StackController>();
            bagStack.stackPoint = &bagPoint;
            auto& crew = playerObject.AddComponent<CrewController>();
            crew.bagStack = &bagStack;
            player = &playerObject.AddComponent<OwnerController>();
            // Player and data manager share one gold value, so Gold() shows at once what the
            // player has spent.
            player->gold = data->playerGoldAmount;
            player->dataManager = data;
            player->crewController = &crew;
            if (withPhysics) {
                // Well away from the slots at the origin, so the player touches no point until a
                // test moves the body.
                playerObject.SetLocalPosition({6.0f, 0.0f, 0.0f});
                playerObject.AddComponent<Rigidbody>();
                playerObject.AddComponent<Collider>().radius = 0.4f;
            }
        });
        // Set after the wake, so the test's amount stands whatever the load has put there.
        data->playerGoldAmount->SetValue(gold);
        // This frame counts for a restored point, whose Init ran in the wake: such a test reaches
        // 0.5 s after 29 more frames, not 30. A point offered later has not seen it.
        Step();
    }

    // Offers a point in PointSlot, as the tutorial does.
    UnlockPoint& Offer(int price, const std::string& key = "BattleTrigger", bool rewarded = false) {
        // Needs Start first, since the point is built into a slot of the raft. Each call
        // overwrites the one shared definition. A price of 4 gives the 30-frame pace many tests
        // count on; a rewarded point keeps its price but is opened by standing on it.
        definition.data->slotID = PointSlot;
        definition.data->unlockGoldAmount = price;
        definition.data->unlockItemKey = key;
        definition.data->rewarded = rewarded;
        UnlockPoint* point = data->CreateUnlockPoint(definition);
        EXPECT_NE(point, nullptr);
        return *point;
    }

    // Looks at the first child alone and gives null for an empty slot. Must follow Start, because
    // slots has no elements before it.
    UnlockPoint* PointInSlot() const {
        GameObject* slot = slots[PointSlot];
        return slot->Children().empty() ? nullptr : slot->Children()[0]->GetComponent<UnlockPoint>();
    }

    // Moves the scene on but not the publishing service; a test that needs answers from the
    // service as time passes updates it itself.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene->Frame(FrameTime);
    }

    // Goes by the record list and not by the object in the slot, so it turns true as soon as the
    // station's record is added.
    bool StationBuilt() const { return !data->battleTrigger->list.empty(); }
    int Gold() const { return data->playerGoldAmount->Value(); }

    // Order matters here: prefs is built on the directory's path and data on prefs, and members
    // are initialised in the order they are declared. Destruction runs the other way, so the
    // directory outlives the store that writes into it.
    test::TempDir dir;
    PrefsStore prefs{dir.Path()};
    std::shared_ptr<DataManager> data = std::make_shared<DataManager>(prefs);
    PublishingService publishing;
    std::shared_ptr<GameEvent<int>> onUnlock = std::make_shared<GameEvent<int>>("slotUnlocked");
    std::shared_ptr<GameEvent<>> ownerTriggerEvent = std::make_shared<GameEvent<>>("unlockPointEntered");
    std::shared_ptr<GameEvent<>> battleStarted = std::make_shared<GameEvent<>>("battleStarted");
    std::shared_ptr<GameEvent<>> battleEnded = std::make_shared<GameEvent<>>("battleEnded");
    UnlockPointObject definition;
    TemplateRegistry registry;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<PhysicsWorld> physics;
    std::vector<GameObject*> slots;
    OwnerController* player = nullptr;
    std::vector<int> unlockedSlots;
    int ownerEntered = 0;

private:
    void Listen(Connection connection) { _connections.push_back(std::move(connection)); }
    std::vector<Connection> _connections;
};

// Counted from the step onto the point, the coins leave at frames 30, 60, 90 and 120, and the
// station opens at frame 150.
TEST(UnlockPointTest, PaysTheWholePriceInTheDeliveryDelayAndOpensHalfASecondAfterTheLastCoin) {
    RaftWithPoints raft;
    raft.Start(10);
    UnlockPoint& point = raft.Offer(4);
    // Turns false once the point is destroyed. The plain reference must not be used after the
    // opening, so this handle is what tells whether the point is still there.
    const Ref<UnlockPoint> alive = &point;
    // Just the errors that name these two count as failures; those from other objects in this
    // small scene are let through.
    for (const std::string& error : raft.scene->Validate()) {
        EXPECT_EQ(error.find("\"UnlockPoint\""), std::string::npos) << error;
        EXPECT_EQ(error.find("\"Coins\""), std::string::npos) << error;
    }
    // There is no physics on this raft, so the trigger is called by hand, as most of these tests
    // do.
    point.OnTriggerEnter(raft.player->gameObject());

    raft.Step(29);
    EXPECT_EQ(point.data->paidAmount, 0) << "a coin every 0.5 s";
    raft.Step(1);
    EXPECT_EQ(point.data->paidAmount, 1);
    EXPECT_EQ(raft.Gold(), 9) << "the counter drops as the coin leaves";

    raft.Step(90);  // 2.0 s: the whole price
    EXPECT_EQ(point.data->paidAmount, 4);
    EXPECT_EQ(raft.Gold(), 6);
    raft.Step(29);
    EXPECT_FALSE(raft.StationBuilt()) << "not yet 0.5 s after the last coin";
    ASSERT_TRUE(alive);

    raft.Step(1);
    EXPECT_TRUE(raft.StationBuilt());
    EXPECT_EQ(raft.data->battleTrigger->list.at(0)->slotID, PointSlot);
    EXPECT_TRUE(raft.data->unlockPoint->list.empty()) << "the point's record goes with it";
    EXPECT_EQ(raft.unlockedSlots, std::vector<int>{PointSlot});
    EXPECT_FALSE(alive) << "the point is gone after the frame";
    ASSERT_EQ(raft.slots[PointSlot]->Children().size(), 1u);
    EXPECT_EQ(raft.slots[PointSlot]->Children()[0]->name, "BattleTrigger");

    PrefsStore disk(raft.dir.Path());  // what reached the file: the purchase is saved at once
    EXPECT_EQ(disk.GetString("unlockPointData"), R"({"list":[]})");
    EXPECT_EQ(disk.GetString("battleTrigger"), R"({"list":[{"slotID":3}]})");
    // The default of -1 tells a key that was never written from a real amount.
    EXPECT_EQ(disk.GetInt("playerGoldAmount", -1), 6);
}

TEST(UnlockPointTest, LeavingMidPaymentKeepsWhatWasPaidAndComingBackGoesOn) {
    RaftWithPoints raft;
    raft.Start(10);
    UnlockPoint& point = raft.Offer(4);
    GameObject& player = raft.player->gameObject();

    point.OnTriggerEnter(player);
    raft.Step(60);
    EXPECT_EQ(point.data->paidAmount, 2);
    point.OnTriggerExit(player);
    raft.Step(120);
    EXPECT_EQ(point.data->paidAmount, 2);
    EXPECT_EQ(raft.Gold(), 8);
    EXPECT_FALSE(raft.StationBuilt());
    EXPECT_EQ(raft.data->unlockPoint->list.at(0)->paidAmount, 2) << "the saved record holds the payment";

    point.OnTriggerEnter(player);
    raft.Step(60);
    EXPECT_EQ(point.data->paidAmount, 4);
    EXPECT_EQ(raft.Gold(), 6);
    raft.Step(30);
    EXPECT_TRUE(raft.StationBuilt());
}

// Nobody steps on the point in these cases, so an opening can come from Init alone. The text is
// the price less what was paid, not below 0: 20 - 5 gives "15", while 3 - 9 gives "0". The fill is
// the paid share, 5 / 20 = 0.25, and stops at 1.
TEST(UnlockPointTest, RestoredPointGoesOnFromWhatWasPaid) {
    struct Case {
        const char* name;
        int paid, price;      // of the saved point, which builds a battle trigger
        std::string text;     // the price shown at start
        float fill;           // where the fill settles
        bool opens;           // 0.5 s after Init, with nobody on it
    };
    const Case cases[] = {
        {"fully paid", 3, 3, "0", 1.0f, true},
        {"partly paid", 5, 20, "15", 0.25f, false},
        // A hand-edited save with more paid than the price must not pay on for ever.
        {"paid past the price", 9, 3, "0", 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaftWithPoints raft;
        raft.Saved({PointSlot, c.paid, c.price, "BattleTrigger", false});
        raft.Start();  // Init at 0 s, in the director's wake; the first frame ends at 1/60 s
        UnlockPoint* point = raft.PointInSlot();
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->data, raft.data->unlockPoint->list.at(0)) << "the point works on the store's own record";
        EXPECT_EQ(point->resourcesText->text, c.text);

        // With the frame from Start this makes 29, one short of 0.5 s.
        raft.Step(28);
        EXPECT_FALSE(raft.StationBuilt());
        raft.Step(1);  // 0.5 s
        EXPECT_EQ(raft.StationBuilt(), c.opens);
        // A point that has opened is destroyed by now, so just the one that stays may still be
        // read. The 120 extra frames show that it keeps waiting and give the fill time to settle.
        if (!c.opens) {
            raft.Step(120);
            EXPECT_FALSE(raft.StationBuilt());
            EXPECT_FLOAT_EQ(point->fillImage->fillAmount, c.fill);
        }
    }
}

// An unknown key builds nothing, but the point still goes: its record, the event, the save.
TEST(UnlockPointTest, PointWithAnUnknownKeyStillGoesWhenPaid) {
    RaftWithPoints raft;
    // Paid in full, so it opens by itself 30 frames after Init, the one in Start included.
    raft.Saved({PointSlot, 2, 2, "Lighthouse", false});
    raft.Start();
    // Cleared after the start, so a matching line can come from the opening alone.
    Log::ClearRecent();
    raft.Step(29);

    bool named = false;
    for (const auto& line : Log::Recent()) named |= line.text == "Missing unlock item key Lighthouse";
    EXPECT_TRUE(named);
    EXPECT_TRUE(raft.data->unlockPoint->list.empty());
    EXPECT_EQ(raft.unlockedSlots, std::vector<int>{PointSlot});
    EXPECT_TRUE(raft.slots[PointSlot]->Children().empty());
    EXPECT_EQ(PrefsStore(raft.dir.Path()).GetString("unlockPointData"), R"({"list":[]})");
}

// Some gold is enough, not the whole price: 3 coins against a price of 20 already make the
// backgrounds grow. A rewarded point takes no gold and so grows for a player with none.
TEST(UnlockPointTest, BackgroundsGrowOnlyForAPlayerWhoCanPayAndRestAtOnePointFour) {
    struct Case {
        const char* name;
        bool rewarded;
        int gold;
        bool grows;
    };
    const Case cases[] = {
        {"ordinary, no gold", false, 0, false},
        {"ordinary, with gold", false, 3, true},
        {"rewarded, no gold", true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaftWithPoints raft;
        raft.Start(c.gold);
        UnlockPoint& point = raft.Offer(20, "BattleTrigger", c.rewarded);
        ASSERT_EQ(point.backgroundImages.size(), 2u);

        point.OnTriggerEnter(raft.player->gameObject());
        EXPECT_EQ(raft.ownerEntered, 1) << "stepping on is announced whatever the gold";
        // Twelve frames are exactly 0.2 s; the thirteenth makes sure that the animation has ended
        // and the scale can be compared without a tolerance.
        raft.Step(13);  // past the 0.2 s animation
        for (const Ref<GameObject>& image : point.backgroundImages) {
            EXPECT_EQ(image->LocalScale(), glm::vec3(c.grows ? 2.0f : 1.4f));
        }

        // Leaving brings the images back to 1.4 from either size, so the case that never grew must
        // not shrink below it.
        point.OnTriggerExit(raft.player->gameObject());
        raft.Step(13);
        for (const Ref<GameObject>& image : point.backgroundImages) EXPECT_EQ(image->LocalScale(), glm::vec3(1.4f));
        EXPECT_EQ(point.Owner(), nullptr);
    }
}

// The one test here in which the physics world finds the player on the pad, instead of a direct
// call to the trigger methods.
TEST(UnlockPointTest, WalkingOntoThePadPaysAndWalkingOffStops) {
    RaftWithPoints raft;
    raft.Start(10, true);
    UnlockPoint& point = raft.Offer(4);
    auto* body = raft.player->gameObject().GetComponent<Rigidbody>();

    body->MovePosition({0.5f, 0.0f, 0.5f});  // onto the pad in slot 3, at the origin
    // Leaves no slack: the first coin goes 30 frames after stepping on, so the overlap must be
    // noticed within the first of these frames.
    raft.Step(30);
    EXPECT_EQ(point.Owner(), raft.player);
    EXPECT_EQ(raft.ownerEntered, 1);
    EXPECT_EQ(point.data->paidAmount, 1);

    body->MovePosition({6.0f, 0.0f, 0.0f});
    // Long enough for two more coins if the exit went unnoticed.
    raft.Step(60);
    EXPECT_EQ(point.Owner(), nullptr);
    EXPECT_EQ(point.data->paidAmount, 1);
}

// Tag and OwnerController are both needed, and each object here has just one of them. The raft has
// 10 gold and 60 frames would pay two coins, so neither lack of gold nor of time explains the 0.
TEST(UnlockPointTest, OnlyThePlayerCountsAsStandingOnThePoint) {
    RaftWithPoints raft;
    raft.Start(10);
    UnlockPoint& point = raft.Offer(4);
    GameObject& crewMember = raft.scene->CreateObject("Crew");
    crewMember.tag = "Player";  // a hired member has the tag but is no OwnerController
    GameObject& untagged = raft.scene->CreateObject("Untagged");
    untagged.AddComponent<OwnerController>();

    point.OnTriggerEnter(crewMember);
    point.OnTriggerEnter(untagged);
    raft.Step(60);
    EXPECT_EQ(raft.ownerEntered, 0);
    EXPECT_EQ(point.data->paidAmount, 0);
}

// The time on the point is counted in steps of 0.1 s and ten of them bring the advert. Leaving
// drops the count to 0 instead of keeping it, unlike the gold paid on an ordinary point.
TEST(UnlockPointTest, RewardedPointLeftEarlyStartsOverAndItsFillDrops) {
    RaftWithPoints raft;
    raft.Start();
    UnlockPoint& point = raft.Offer(20, "BattleTrigger", true);
    GameObject& player = raft.player->gameObject();

    point.OnTriggerEnter(player);
    raft.Step(30);  // five 0.1 s steps
    // A loose bound, since the fill moves in its own steps of 3 frames and may trail the count.
    EXPECT_GT(point.fillImage->fillAmount, 0.3f);
    point.OnTriggerExit(player);
    raft.Step(12);  // the next step sees nobody; the fill follows at its next step
    EXPECT_EQ(point.fillImage->fillAmount, 0.0f);

    point.OnTriggerEnter(player);
    // Had the five steps from before been kept, the advert would come after 30 frames.
    raft.Step(59);
    EXPECT_EQ(raft.publishing.RewardedShown(), 0) << "a whole second again, not the rest of one";
    raft.Step(1);
    EXPECT_EQ(raft.publishing.RewardedShown(), 1);
    EXPECT_EQ(point.data->paidAmount, 0) << "a rewarded point takes no gold";
}

TEST(UnlockPointTest, RewardedAdvertOpensWhenWatchedAndStartsOverWhenNot) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        RaftWithPoints raft;
        raft.Start();
        UnlockPoint& point = raft.Offer(20, "BattleTrigger", true);
        point.OnTriggerEnter(raft.player->gameObject());
        raft.Step(59);
        EXPECT_EQ(raft.publishing.RewardedShown(), 0);
        raft.Step(1);  // ten steps of 0.1 s on the point
        ASSERT_EQ(raft.publishing.RewardedShown(), 1);
        EXPECT_EQ(point.TargetFillAmount(), 1.0f);

        // The answer comes from inside this call, so the result is checked without another frame.
        raft.publishing.CloseAdvert(watched);
        EXPECT_EQ(raft.StationBuilt(), watched) << "a watched advert opens at once";
        // A watched advert has opened the station and used up the point; what follows reads the
        // point again and suits the other case alone.
        if (watched) {
            EXPECT_TRUE(raft.data->unlockPoint->list.empty());
            continue;
        }
        raft.Step(3);
        EXPECT_EQ(point.fillImage->fillAmount, 0.0f) << "the fill falls back at its next step";
        // With the 3 frames above this makes 59 since the advert closed. The player has not left
        // the pad, so the count starts over without a new trigger.
        raft.Step(56);
        EXPECT_EQ(raft.publishing.RewardedShown(), 1);
        raft.Step(1);
        EXPECT_EQ(raft.publishing.RewardedShown(), 2) << "one more second on the point, then the next advert";
    }
}

// With no advert to be had (none ready: the answer comes at once, from inside the point's own
// step; or failing to open: a frame later) a rewarded point opens without one after its second.
TEST(UnlockPointTest, RewardedPointOpensWithoutAnAdvertWhenNoneCanBeHad) {
    for (const AdsMode mode : {AdsMode::None, AdsMode::Fail}) {
        SCOPED_TRACE(mode == AdsMode::None ? "none ready" : "failing");
        RaftWithPoints raft;
        raft.publishing.SetAdsMode(mode);
        raft.Start();
        UnlockPoint& point = raft.Offer(20, "BattleTrigger", true);
        point.OnTriggerEnter(raft.player->gameObject());
        // The service is updated before the scene in each frame, because a failing advert reports
        // back a frame later and needs that update to do so.
        auto step = [&raft](int frames) {
            for (int i = 0; i < frames; ++i) {
                raft.publishing.Update(FrameTime);
                raft.Step();
            }
        };
        step(59);
        EXPECT_FALSE(raft.StationBuilt()) << "still a whole second on the point first";
        // Two frames cover both modes: with none ready the point opens in frame 60, and a failing
        // advert asked for in frame 60 is answered in frame 61.
        step(2);
        EXPECT_TRUE(raft.StationBuilt());
        EXPECT_TRUE(raft.data->unlockPoint->list.empty());
        EXPECT_EQ(raft.publishing.RewardedShown(), 0);
    }
}

// Just the view is checked. Nobody steps on these points, so their stations are never built and
// the keys need no template of their own in the registry.
TEST(UnlockPointTest, InitShowsTheViewOfItsKind) {
    struct Case {
        const char* key;
        bool rewarded;
        std::string icon;  // on a rewarded point
        std::string name;
        std::string stationIcon;
    };
    const Case cases[] = {
        {"FishFactory", true, "OrderIcons/Fish", "Fish factory", "OrderIcons/Fish"},
        {"CrewHR", true, "OrderIcons/CrewHR", "Crew hire", "OrderIcons/CrewHR"},
        {"WoodFactory", false, "", "Wood factory", "OrderIcons/Wood"},
        {"Store", false, "", "Store", "OrderIcons/Gold"},
        {"BattleTrigger", false, "", "Battle", "Icons/Trophy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        RaftWithPoints raft;
        raft.Start();
        // At half speed 60 frames are 1 s of real time but 0.5 s of game time. A camera counting
        // game time would still be on at the last check.
        raft.scene->GetTime().timeScale = 0.5f;  // the camera counts real time
        UnlockPoint& point = raft.Offer(20, c.key, c.rewarded);
        // Every point says what it builds, with its icon, rewarded or not.
        EXPECT_EQ(point.stationName->text, c.name);
        EXPECT_EQ(point.stationIcon->sprite, c.stationIcon);
        EXPECT_EQ(point.textParent->ActiveSelf(), !c.rewarded);
        EXPECT_EQ(point.rewardedObject->ActiveSelf(), c.rewarded);
        // The price text and the camera belong to ordinary points, so a rewarded case ends here.
        if (c.rewarded) {
            EXPECT_EQ(point.itemImage->sprite, c.icon);
            EXPECT_FALSE(point.focusCamera->gameObject().ActiveSelf()) << "a rewarded point takes no camera";
            continue;
        }
        EXPECT_EQ(point.resourcesText->text, "20");
        raft.Step(59);
        EXPECT_TRUE(point.focusCamera->gameObject().ActiveSelf());
        raft.Step(1);
        EXPECT_FALSE(point.focusCamera->gameObject().ActiveSelf()) << "one second of real time";
    }
}

// A coin counts as paid when it leaves, at frame 30, but the view follows when it lands 15 frames
// later: 4 - 1 = 3 and 1 / 4 = 0.25. The next coin leaves at frame 60, so none is in the air at
// the second check.
TEST(UnlockPointTest, PriceTextChangesOnlyWhenACoinLands) {
    RaftWithPoints raft;
    raft.Start(10);
    UnlockPoint& point = raft.Offer(4);
    point.OnTriggerEnter(raft.player->gameObject());

    raft.Step(30);
    EXPECT_EQ(point.data->paidAmount, 1);
    EXPECT_EQ(point.resourcesText->text, "4") << "the coin is still flying";
    EXPECT_EQ(point.TargetFillAmount(), 0.0f);
    raft.Step(15);
    EXPECT_EQ(point.resourcesText->text, "3");
    EXPECT_EQ(point.TargetFillAmount(), 0.25f);
    EXPECT_TRUE(point.stack->data->itemData.empty()) << "landed coins sink into the pad";

    // Takes one off the shown price without touching the record, so text and paid amount can
    // differ while coins fly.
    point.DecreaseViewText();
    EXPECT_EQ(point.resourcesText->text, "2");
    EXPECT_EQ(point.data->paidAmount, 1);
}

TEST(UnlockPointTest, BattleStopsAndHidesThePointAndItsEndStartsItAgain) {
    RaftWithPoints raft;
    raft.Start(10);
    UnlockPoint& point = raft.Offer(4);
    point.OnTriggerEnter(raft.player->gameObject());
    raft.Step(30);
    ASSERT_EQ(point.data->paidAmount, 1);

    // The listeners run inside Raise, so the canvas is checked before the next frame.
    raft.battleStarted->Raise();
    EXPECT_FALSE(point.canvas->Enabled());
    raft.Step(120);
    EXPECT_EQ(point.data->paidAmount, 1) << "no payment during a battle";
    EXPECT_EQ(raft.Gold(), 9);

    raft.battleEnded->Raise();
    EXPECT_TRUE(point.canvas->Enabled());
    // The player has stood on the point throughout, and payment goes on without a new trigger.
    // Time gathered before the battle is dropped: a full 30 frames pass before the next coin.
    raft.Step(29);
    EXPECT_EQ(point.data->paidAmount, 1) << "the payment starts again from a whole step";
    raft.Step(1);
    EXPECT_EQ(point.data->paidAmount, 2);
}

// The designer's files as shipped: they load, the ten floor coins of a first start pay for the
// fish factory and the store, and the prices climb in the tutorial's order.
TEST(UnlockPointTest, ShippedUnlockDataLoadsAndPricesClimbInTutorialOrder) {
    const auto directory = DataDirectory();
    EXPECT_NO_THROW(UnlockTuning::Load(directory));
    // The number of slots comes from the shipped raft layout, so adding or removing a slot there
    // reaches this load too.
    UnlockPointHolder holder = UnlockPointHolder::Load(directory, static_cast<int>(RaftLayout::Load(directory).slots.size()));
    const UnlockPointObject* order[] = {&holder.fishFactory,       &holder.store,         &holder.hr,
                                        &holder.battleTrigger,     &holder.secondFishFactory, &holder.secondStore,
                                        &holder.woodFactory,       &holder.secondWoodFactory, &holder.weaponGenerator,
                                        &holder.metalFactory,      &holder.secondMetalFactory};
    // A store dearer than what the floor coins leave after the fish factory would leave a new
    // game with no way to earn its first gold.
    EXPECT_LE(order[0]->data->unlockGoldAmount + order[1]->data->unlockGoldAmount, DataManager::InitialGroundGold);
    // Equal prices fail as well; the printed index is the place of the later point in the order.
    for (size_t i = 1; i < std::size(order); ++i) {
        EXPECT_GT(order[i]->data->unlockGoldAmount, order[i - 1]->data->unlockGoldAmount) << i;
    }
    // A rewarded point takes no gold, so it would have no place in a climb of prices.
    for (const UnlockPointObject* point : holder.All()) EXPECT_FALSE(point->data->rewarded);
}

TEST(UnlockPointTest, BadTuningNamesTheFileAndTheField) {
    struct Case {
        const char* field;
        const char* text;
    };
    // Each text is valid JSON with a bad value: a string for a number, a negative time, a scale
    // with a zero in it, and a stack with most of its fields left out.
    const Case cases[] = {
        {"fillAmount", R"("much")"},
        {"itemDeliveryDelay", "-1"},
        {"targetScale", "[1.5, 0, 1.5]"},
        {"stack", R"({"position":[0,0,0]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        test::TempDir dir;
        // Starts from the shipped file and spoils one field, so an error can be traced to that
        // field.
        Json file = Json::parse(std::ifstream(DataDirectory() / UnlockTuning::FileName));
        file[c.field] = Json::parse(c.text);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Load reads it.
        std::ofstream(dir.Path() / UnlockTuning::FileName) << file.dump();
        try {
            UnlockTuning::Load(dir.Path());
            // Reached just when nothing was thrown, so a bad value that loads fails the test.
            ADD_FAILURE() << "loaded";
        } catch (const DataError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(UnlockTuning::FileName), std::string::npos) << message;
            EXPECT_NE(message.find(c.field), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace dw
