/*
 * Drives a store through simulated frames and checks how it serves waiting boats, is paid, hands
 * its gold to the player and keeps its saved record. A test that changes the tuning does so first,
 * then MakeStore builds the store and initialises it from a StoreData the test can still read.
 * Crews come and go by direct calls to OnTriggerEnter and OnTriggerExit, and time moves when a
 * test calls Step or RunSeconds, so expected counts depend on the waits between checks. The final
 * test needs no scene: it feeds broken order tables to the tuning loader.
 */
#include "game/stations/StoreController.h"

#include "game/content/StationTuning.h"
#include "game/player/CrewController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/stations/ClientController.h"
#include "game/stations/EmojiEffect.h"
#include "game/stations/FactoryController.h"
#include "game/stations/OrderItemView.h"
#include "platform/core/GameObject.h"
#include "platform/json/DataFile.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "tests/support/StationFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

using test::StationFixture;

// Makes a client whose basket is empty, so the order holds everything still to be delivered. The
// shared pointer lets a test keep the record and later find that same client in the store's list
// by identity.
std::shared_ptr<ClientData> Client(int paymentGold, std::vector<Product> order) {
    auto client = std::make_shared<ClientData>();
    client->paymentGold = paymentGold;
    client->orderList = std::move(order);
    return client;
}

class StoreControllerTest : public StationFixture {
protected:
    // The gold is filled into the record before Init, so the store starts with that pile as if
    // read from a save. The record stays shared with the fixture, which is how tests watch the
    // saved state change while the store runs.
    StoreController& MakeStore(std::vector<std::shared_ptr<ClientData>> clients = {}, int savedGold = 0) {
        GameObject& object = Build("Store");
        StoreController& store = *object.GetComponent<StoreController>();
        record = std::make_shared<StoreData>();
        record->clients = std::move(clients);
        Fill(record->stack, "Gold", savedGold);
        store.Init(record);
        store.Listen(*context.orderCompleteEvent, [this] { ++completed; });
        store.Listen(*context.cantSellEvent, [this] { ++cantSell; });
        return store;
    }

    // The client at queue place 0 once the boats have reached their places.
    static ClientController& First(const StoreController& store) {
        // Throws std::out_of_range while the queue is empty. The reference lasts no longer than
        // the boat, so it must not be used after the client has left and been destroyed.
        return *store.clientStack->items.at(0)->gameObject().GetComponent<ClientController>();
    }

    static constexpr double Arrival = 0.3;  // s, a new boat's way to its place (0.2) with margin

    // Searches the whole scene, not just the pile, so a result equal to the pile's count means no
    // coin is left elsewhere. Coins already marked for destruction are skipped because they remain
    // findable until the scene removes them.
    int GoldInScene() const {
        int coins = 0;
        for (const StackItem* item : scene.FindComponents<StackItem>()) {
            if (item->data && item->data->type == "Gold" && !item->gameObject().IsPendingDestroy()) ++coins;
        }
        return coins;
    }

    std::shared_ptr<StoreData> record;
    // Raised by the listeners MakeStore adds. A test that builds several stores has to reset a
    // counter itself or compare against the running total.
    int completed = 0;
    int cantSell = 0;
};

// Two members with two fish each face an order of three. The first pass takes one from each, the
// second needs just one more, so the order of entry decides who ends with 0 and who with 1.
TEST_F(StoreControllerTest, TwoMembersServeThreeFishInTwoPassesInOrderOfEntry) {
    // The store draws clients of its own for free places, so a queue of one keeps the given client
    // the only one waiting.
    tuning.store.queue.itemLimit = 1;
    StoreController& store = MakeStore({Client(5, {{"Fish", 3}})});
    CrewController& first = MakeCrew("First", false, 10, {"Fish", "Fish"});
    CrewController& second = MakeCrew("Second", false, 10, {"Fish", "Fish"});
    RunSeconds(Arrival);
    store.OnTriggerEnter(first.gameObject());
    store.OnTriggerEnter(second.gameObject());
    ClientController& client = First(store);

    // Stops on the very frame of the first pass, so the frames counted below start from it. The
    // limit of 30 ends the loop if nothing is ever handed over.
    for (int frame = 0; frame < 30 && Count(*client.stack) == 0; ++frame) Step();
    EXPECT_EQ(Count(*client.stack), 2) << "one fish from each member in the first pass";
    EXPECT_EQ(Carried(first), 1);
    EXPECT_EQ(Carried(second), 1);

    // At 60 frames a second 0.2 s is 12 frames: after 11 nothing more may have moved, and the
    // twelfth brings the third fish.
    Step(11);
    EXPECT_EQ(Count(*client.stack), 2) << "the second pass waits 0.2 s";
    Step();
    EXPECT_EQ(Count(*client.stack), 3);
    EXPECT_EQ(Carried(first), 0) << "the member who came first gives first";
    EXPECT_EQ(Carried(second), 1);
    EXPECT_EQ(completed, 0);
    // The order is not complete at the moment the last fish is handed over, hence the zero above
    // and this further wait.
    RunSeconds(0.35);
    EXPECT_EQ(completed, 1);
}

// No crew ever enters here: an order row of amount 0 needs no delivery, so the serving cycle must
// finish it without anyone inside.
TEST_F(StoreControllerTest, AllZeroOrderCompletesInTheFirstCycleThenPaysAndLeaves) {
    tuning.store.queue.itemLimit = 1;
    auto zero = Client(6, {{"Fish", 0}});
    StoreController& store = MakeStore({zero});
    RunSeconds(Arrival);
    ClientController& client = First(store);
    // A Ref turns false once its object is destroyed, so it can still be asked about the boat when
    // the plain client reference is no longer valid.
    Ref<GameObject> boat = &client.gameObject();

    RunSeconds(0.12);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(client.orderCompletedEmoji->playCount, 1);
    EXPECT_TRUE(zero->orderList.empty());
    RunSeconds(0.5);
    EXPECT_EQ(Count(*store.paymentStack), 6);
    RunSeconds(0.3);
    // Looks for this very record instead of an empty list, since a newly drawn client may already
    // have taken the free place.
    EXPECT_EQ(std::count(record->clients.begin(), record->clients.end(), zero), 0) << "its record leaves with it";
    ASSERT_TRUE(boat);
    RunSeconds(3.1);
    EXPECT_FALSE(boat) << "destroyed once it reaches leavePoint";
}

// Three wood meet an order for two, so one stays in the bag, while the missing fish keeps the
// order open.
TEST_F(StoreControllerTest, FishAndWoodOrderWithOnlyWoodAtHandWaitsForFish) {
    tuning.store.queue.itemLimit = 1;
    auto order = Client(5, {{"Fish", 2}, {"Wood", 2}});
    StoreController& store = MakeStore({order});
    CrewController& player = MakeCrew("Player", true, 10, {"Wood", "Wood", "Wood"});
    RunSeconds(Arrival);
    store.OnTriggerEnter(player.gameObject());
    RunSeconds(1.5);

    ClientController& client = First(store);
    EXPECT_EQ(Carried(player), 1);
    // Finishing a row erases it from the saved order but not from the views. Indices into the two
    // lists can therefore differ afterwards; fish is at 0 in both here because it was ordered
    // first.
    ASSERT_EQ(order->orderList.size(), 1u) << "the finished wood row leaves the saved order";
    EXPECT_EQ(order->orderList[0].type, "Fish");
    EXPECT_EQ(order->orderList[0].amount, 2);
    EXPECT_EQ(completed, 0);
    ASSERT_EQ(client.Views().size(), 2u) << "row views stay";
    const OrderItemView& fishRow = *client.Views()[0];
    const OrderItemView& woodRow = *client.Views()[1];
    EXPECT_EQ(fishRow.amountText->text, "2");
    EXPECT_FALSE(fishRow.doneImage->ActiveSelf());
    EXPECT_TRUE(woodRow.doneImage->ActiveSelf());
    EXPECT_FALSE(woodRow.amountText->gameObject().ActiveSelf());
    EXPECT_EQ(woodRow.iconImage->sprite, "OrderIcons/Wood");
}

// The first case meets every condition for the event, and each later one breaks a single
// condition: nothing wanted in the bag, a full bag, an unused trash bin, a client in place.
TEST_F(StoreControllerTest, CantSellIsRaisedOnlyForAFullBagOfNothingWanted) {
    struct Case {
        const char* name;
        int bagLimit;
        std::vector<std::string> carried;
        bool usedTrashBin;
        bool clientWaiting;
        int expected;
    };
    const Case cases[] = {
        {"full bag of metal only", 2, {"Metal", "Metal"}, false, true, 1},
        {"full bag holding one fish", 2, {"Metal", "Fish"}, false, true, 0},
        {"room left in the bag", 3, {"Metal", "Metal"}, false, true, 0},
        {"trash bin used before", 2, {"Metal", "Metal"}, true, true, 0},
        {"no client landed yet", 2, {"Metal", "Metal"}, false, false, 0},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dataManager->didUsedTrashBin = c.usedTrashBin;
        // The counter outlives the round, so the event from the first case would otherwise count
        // in the ones after it.
        cantSell = 0;
        StoreController& store = MakeStore({Client(5, {{"Fish", 1}, {"Wood", 1}})});
        CrewController& player = MakeCrew("Player" + std::to_string(row++), false, c.bagLimit, c.carried);
        player.IsOwner = true;
        // Without this wait the boat is still on its way, which is the state the last case needs.
        if (c.clientWaiting) RunSeconds(Arrival);
        store.OnTriggerEnter(player.gameObject());
        // Checked with no frame in between: the event is raised during OnTriggerEnter itself.
        EXPECT_EQ(cantSell, c.expected);
        store.OnTriggerExit(player.gameObject());
        EXPECT_TRUE(store.InsideCrews().empty());
        // Destruction is deferred, so a frame has to pass before the next round builds its own
        // store and player.
        scene.Destroy(&store.gameObject());
        scene.Destroy(&player.gameObject());
        Step();
    }
}

// With room for 4 coins and a payment of 10, an empty pile takes 4 and 6 are destroyed; a pile
// that starts with 4 refuses all 10. The client leaves in both cases, so a full pile never blocks
// the queue.
TEST_F(StoreControllerTest, PaymentBeyondTheGoldPilesRoomIsDestroyed) {
    struct Case {
        const char* name;
        int savedGold;
        int pileAfter;
    };
    const Case cases[] = {
        {"ten onto room for four", 0, 4},
        {"pile already full pays nothing", 4, 4},
    };
    tuning.store.goldPile.itemLimit = 4;
    tuning.store.queue.itemLimit = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An amount of 0 completes the order without a crew, which leaves the payment as the one
        // thing under test.
        auto client = Client(10, {{"Fish", 0}});
        StoreController& store = MakeStore({client}, c.savedGold);
        RunSeconds(Arrival + 1.0);
        EXPECT_EQ(Count(*store.paymentStack), c.pileAfter);
        EXPECT_EQ(GoldInScene(), c.pileAfter) << "refused coins do not lie about";
        EXPECT_EQ(std::count(record->clients.begin(), record->clients.end(), client), 0) << "it leaves all the same";
        // GoldInScene counts across the scene, so the first round's pile has to be gone: its 4
        // coins would make the second round read 8.
        scene.Destroy(&store.gameObject());
        Step();
    }
}

TEST_F(StoreControllerTest, GoldPilePassesToThePlayerCoinByCoinAfterARest) {
    CrewController& player = MakeCrew("Player", true, 10);
    StoreController& store = MakeStore({}, 20);
    const double start = Now();
    store.OnTriggerEnter(player.gameObject());
    ASSERT_EQ(store.InsideOwner(), player.gameObject().GetComponent<OwnerController>());

    std::vector<double> handed;
    int landed = Landed(*store.paymentStack);
    // A coin handed over shows as a drop in the landed count, and the time of that frame is noted.
    // The 5 s limit ends the loop if the gold never moves, and the size check below then fails.
    while (handed.size() < 10 && Now() - start < 5.0) {
        Step();
        if (Landed(*store.paymentStack) < landed) handed.push_back(Now() - start);
        landed = Landed(*store.paymentStack);
    }
    ASSERT_EQ(handed.size(), 10u);
    // 1 s rest, then 2 s / 20 coins.
    EXPECT_GE(handed[0], 1.1 - 1e-6);
    // Time advances in whole frames, so the first coin may be noticed slightly late, but not
    // before 1.1 s.
    EXPECT_LE(handed[0], 1.1 + 2 * FrameTime);
    for (size_t i = 1; i < handed.size(); ++i) EXPECT_NEAR(handed[i] - handed[i - 1], 0.1, 1e-4) << "coin " << i;

    // Away from the store the gold stays on the pile; the counter rises as coins land.
    store.OnTriggerExit(player.gameObject());
    EXPECT_EQ(store.InsideOwner(), nullptr);
    // Long enough for coins in flight to reach the player, and for about twenty more to leave if
    // stepping away did not stop the transfer. 20 coins less 10 handed over leaves 10.
    RunSeconds(2.0);
    EXPECT_EQ(Landed(*store.paymentStack), 10);
    EXPECT_EQ(dataManager->playerGoldAmount->Value(), 10);
    EXPECT_EQ(record->stack.itemData.size(), 10u) << "the saved pile is the live one";
}

TEST_F(StoreControllerTest, AfterABattleBoatsAreBackInTheirPlacesAndServingStartsOver) {
    tuning.store.queue.itemLimit = 2;
    StoreController& store = MakeStore({Client(5, {{"Fish", 1}}), Client(5, {{"Fish", 1}})});
    CrewController& player = MakeCrew("Player", true, 10, {"Fish"});
    // The first queue place in world space, taken before the battle moves the boats, to compare
    // with where the first one returns.
    const glm::vec3 place0 = store.clientStack->gameObject().TransformPoint(store.clientStack->stackPoint->LocalPosition());
    // Two frames are far less than the 0.2 s trip, so the battle begins with both boats in flight,
    // the case this test is about.
    Step(2);
    ASSERT_EQ(Landed(*store.clientStack), 0) << "both boats still on their way";

    store.OnBattleStart();
    Step();
    EXPECT_EQ(Landed(*store.clientStack), 2) << "flights end at once for the battle";
    RunSeconds(0.05);
    EXPECT_TRUE(store.deskMesh->ActiveSelf());
    RunSeconds(1.2);
    EXPECT_FALSE(store.deskMesh->ActiveSelf());
    // The boats stay in the queue's list while they wait at leavePoint, which is how they can be
    // put back afterwards.
    for (const Ref<StackItem>& boat : store.clientStack->items) {
        const glm::vec3 at = boat->gameObject().Position();
        EXPECT_NEAR(glm::distance(at, store.leavePoint->Position()), 0.0f, 1e-3f);
    }
    // The player enters during the battle and does not enter again after it, so the store has to
    // remember who is inside even while it serves nobody.
    store.OnTriggerEnter(player.gameObject());
    RunSeconds(1.0);
    EXPECT_EQ(Carried(player), 1) << "no serving during a battle";

    store.OnBattleEnd();
    EXPECT_TRUE(store.deskMesh->ActiveSelf());
    // No frame has run since OnBattleEnd, so the boats are put back at once instead of travelling.
    EXPECT_NEAR(glm::distance(First(store).gameObject().Position(), place0), 0.0f, 1e-3f);
    RunSeconds(0.15);
    EXPECT_EQ(Carried(player), 0) << "serving starts over";
    RunSeconds(1.0);
    // The player had one fish for two waiting clients, so exactly one order can complete.
    EXPECT_EQ(completed, 1);
}

// The saved order holds what is still owed, not the original total: one fish is in the basket and
// two are to come, so the row must show 2, not 1 or 3.
TEST_F(StoreControllerTest, SavedClientComesBackWithItsOrderAndBasket) {
    tuning.store.queue.itemLimit = 1;
    auto saved = Client(7, {{"Fish", 2}});
    Fill(saved->stack, "Fish", 1);
    StoreController& store = MakeStore({saved});
    ASSERT_EQ(record->clients.size(), 1u) << "a saved client is not listed twice";
    EXPECT_EQ(record->clients[0], saved);
    RunSeconds(Arrival);

    ClientController& client = First(store);
    EXPECT_EQ(saved->view.Get(), &client);
    EXPECT_EQ(Landed(*client.stack), 1) << "delivered goods come back in the basket";
    ASSERT_EQ(client.Views().size(), 1u);
    EXPECT_EQ(client.Views()[0]->amountText->text, "2");
    // Goods restored from the save do not lower the boat; it starts at its rest height with one
    // fish already aboard.
    EXPECT_FLOAT_EQ(client.boat->LocalPosition().y, ClientController::RestHeight);

    // One fish per pass; each landing sinks the boat a step, down to sinkLimit with the last.
    CrewController& player = MakeCrew("Player", true, 10, {"Fish"});
    store.OnTriggerEnter(player.gameObject());
    RunSeconds(0.5);
    EXPECT_EQ(saved->orderList.at(0).amount, 1) << "the saved order counts down with the row";
    // A round trip through JSON shows that progress made during play reaches the saved text: one
    // fish owed and two in the basket, the restored one and the one just delivered.
    const StoreData reloaded = FromJsonText<StoreData>(ToJsonText(*record));
    ASSERT_EQ(reloaded.clients.size(), 1u);
    EXPECT_EQ(reloaded.clients[0]->orderList.at(0).amount, 1);
    EXPECT_EQ(reloaded.clients[0]->stack.itemData.size(), 2u);
    EXPECT_NEAR(client.boat->LocalPosition().y, ClientController::RestHeight - 0.12f, 1e-4f);

    // Refills the bag while the player stays inside, so the next pass finds the last fish without
    // a new OnTriggerEnter.
    player.bagStack->Init(std::make_shared<StackData>(StackData{{Record("Fish")}}));
    RunSeconds(0.5);
    EXPECT_NEAR(client.boat->LocalPosition().y, tuning.client.sinkLimit, 1e-4f);
    EXPECT_EQ(completed, 1);
}

// Two saved clients meet a queue of one place. The second must leave the record as well as the
// scene, or it would be saved again without ever being shown.
TEST_F(StoreControllerTest, SavedClientsBeyondAShorterQueueAreDroppedNotHidden) {
    tuning.store.queue.itemLimit = 1;
    auto kept = Client(5, {{"Fish", 1}});
    StoreController& store = MakeStore({kept, Client(5, {{"Fish", 2}})});
    EXPECT_EQ(record->clients, std::vector<std::shared_ptr<ClientData>>{kept});
    Step();
    EXPECT_EQ(scene.FindComponents<ClientController>().size(), 1u);
    EXPECT_EQ(Count(*store.clientStack), 1);
}

TEST_F(StoreControllerTest, NewClientsAreDrawnFromTheirLevelAndPastTheTableFromTheLast) {
    tuning.orderLevels.clear();
    // Equal minimum and maximum leave nothing to chance, so payment and number of products tell
    // which level was drawn: 3 gold and one product, or 9 gold and two.
    tuning.orderLevels.push_back({3, 3, {{"Fish", 2, 2}}});
    tuning.orderLevels.push_back({9, 9, {{"Fish", 1, 1}, {"Wood", 4, 4}}});
    StoreController& store = MakeStore();
    struct Case {
        int level;
        int payment;
        size_t products;
    };
    // Level 0 uses the first entry and level 1 the second; level 7 lies past the two entries and
    // falls back to the last.
    for (const Case& c : {Case{0, 3, 1}, Case{1, 9, 2}, Case{7, 9, 2}}) {
        dataManager->clientLevel->SetValue(c.level);
        const auto client = store.CreateClientData();
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->paymentGold, c.payment) << "level " << c.level;
        EXPECT_EQ(client->orderList.size(), c.products) << "level " << c.level;
    }
}

// Runs the shipped values from end to end, with the player inside the factory's and the store's
// triggers at once so that fish flow across without any walking.
TEST_F(StoreControllerTest, ShippedTuningBuildsStationsThatTurnFishIntoGold) {
    const StationTuning shipped = StationTuning::Load(DataDirectory());
    ASSERT_EQ(shipped.orderLevels.size(), 6u) << "one entry per client level 0 to 5";
    // Fish is all that this scene's single factory makes, so a first-level order for anything else
    // could not be filled here.
    for (const ProductLimitData& limit : shipped.orderLevels[0].data) EXPECT_EQ(limit.type, "Fish");
    tuning = shipped;

    StoreController& store = MakeStore();
    GameObject& factoryObject = Build("FishFactory");
    auto& factory = *factoryObject.GetComponent<FactoryController>();
    auto factoryRecord = std::make_shared<FactoryData>();
    factoryRecord->key = "FishFactory";
    factoryRecord->itemData.type = "Fish";
    factory.Init(factoryRecord);
    CrewController& player = MakeCrew("Player", true, 8);
    for (const std::string& error : scene.Validate()) ADD_FAILURE() << error;
    factory.OnTriggerEnter(player.gameObject());
    store.OnTriggerEnter(player.gameObject());

    RunSeconds(60.0);
    // Lower bounds and not exact totals, because the store draws its clients' orders and payments
    // from ranges.
    EXPECT_GT(completed, 5);
    EXPECT_GT(dataManager->playerGoldAmount->Value(), 30);
}

// Each text breaks one rule, and the error must name the file, the path to the field and the
// reason. In the last case each amount is allowed alone, but 9 fish and 9 wood add up to 18, over
// the basket's 16.
TEST(StationTuningTest, BrokenOrderTablesNameTheFieldAndTheReason) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"no levels", R"({"levels": []})", "levels: needs at least 1"},
        {"price range upside down",
         R"({"levels": [{"minPaymentAmount": 9, "maxPaymentAmount": 3, "data": []}]})",
         "levels[0].maxPaymentAmount: must be at least minPaymentAmount"},
        {"unknown item",
         R"({"levels": [{"minPaymentAmount": 1, "maxPaymentAmount": 3,
             "data": [{"type": "Gold", "minAmount": 1, "maxAmount": 1}]}]})",
         "levels[0].data[0].type: \"Gold\" is not an item a client orders"},
        {"negative amount",
         R"({"levels": [{"minPaymentAmount": 1, "maxPaymentAmount": 3,
             "data": [{"type": "Fish", "minAmount": -1, "maxAmount": 1}]}]})",
         "levels[0].data[0].minAmount: -1 is out of range"},
        {"amount range upside down",
         R"({"levels": [{"minPaymentAmount": 1, "maxPaymentAmount": 3,
             "data": [{"type": "Fish", "minAmount": 3, "maxAmount": 1}]}]})",
         "levels[0].data[0].maxAmount: must be at least minAmount"},
        {"one item ordered twice",
         R"({"levels": [{"minPaymentAmount": 1, "maxPaymentAmount": 3,
             "data": [{"type": "Fish", "minAmount": 1, "maxAmount": 1},
                      {"type": "Fish", "minAmount": 1, "maxAmount": 2}]}]})",
         "levels[0].data[1].type: \"Fish\" is ordered twice"},
        {"order larger than the basket",
         R"({"levels": [{"minPaymentAmount": 1, "maxPaymentAmount": 3,
             "data": [{"type": "Fish", "minAmount": 1, "maxAmount": 9},
                      {"type": "Wood", "minAmount": 1, "maxAmount": 9}]}]})",
         "levels[0].data: an order can reach 18 items, more than the basket's 16"},
    };
    test::TempDir dir;
    const auto path = dir.Path() / "orders.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening the stream empties the file, so each case replaces the one before. The temporary
        // stream closes at the end of this statement, so the text is on disk before LoadOrders
        // reads it.
        std::ofstream(path) << c.text;
        try {
            StationTuning::LoadOrders(path, 16);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("orders.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace dw
