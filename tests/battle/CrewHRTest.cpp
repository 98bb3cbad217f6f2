#include "game/battle/CrewHRController.h"

#include "game/autoplay/AutoPlayer.h"

#include "game/battle/BotCrewController.h"
#include "game/content/CrewTemplates.h"
#include "game/content/CrewTuning.h"
#include "game/content/PlayerTemplate.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/battle/CrewHRItem.h"
#include "game/stations/OrderItemView.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/json/DataFile.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UIText.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/StationFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

using test::StationFixture;

// A hiring platform built from the real templates with quick values, two crew places and a
// data store that builds hired members, run at 60 frames per second.
class CrewHRTest : public StationFixture {
protected:
    static constexpr float Delivery = 1.2f;      // s, itemDeliveryDelay: /4, /3 and /2 fall on whole frames
    static constexpr double OfferArrival = 0.2;  // s, an offer's way to its queue place

    CrewHRTest() {
        crewTuning.hire.crewPriceList = {10, 20, 30};
        crewTuning.hire.itemDeliveryDelay = Delivery;
        crewTuning.hire.spawnInterval = 3.0f;
        crewTuning.hire.queue = test::TestStack(1, static_cast<float>(OfferArrival));
        crewTuning.hire.offerGold = test::TestStack(1000, 0.1f);
        crewTuning.bot.bag = test::TestStack(4, 0.1f);
        for (float x : {-1.0f, 1.0f}) {
            GameObject& place = scene.CreateObject("CrewPlace");
            place.SetLocalPosition({x, 0.0f, -5.0f});
            crewPlaces.emplace_back(&place);
        }
    }

    CrewHRController& MakePlatform(std::vector<std::shared_ptr<CrewHRItemData>> offers = {},
                                   glm::vec3 at = glm::vec3(0.0f)) {
        Build("Gold");  // registers the goods and stations first
        if (!_crewRegistered) {
            crewContext.dataManager = dataManager;
            crewContext.crewGenerateEvent = std::make_shared<GameEvent<>>("crewGenerate");
            RegisterCrewTemplates(registry, crewTuning, crewContext);
            RegisterCrewInitializers(*dataManager);
            dataManager->Init(crewPlaces);
            _crewRegistered = true;
        }
        GameObject* object = scene.Instantiate("CrewHR");
        EXPECT_NE(object, nullptr);
        object->SetLocalPosition(at);
        CrewHRController& platform = *object->GetComponent<CrewHRController>();
        record = std::make_shared<CrewHRData>();
        record->crews = std::move(offers);
        platform.Init(record);
        platform.Listen(*crewContext.crewGenerateEvent, [this] { ++hires; });
        return platform;
    }

    OwnerController& MakePlayer(int gold) {
        dataManager->playerGoldAmount->SetValue(gold);
        return *MakeCrew("Player", true, 9).gameObject().GetComponent<OwnerController>();
    }

    static std::shared_ptr<CrewHRItemData> Offer(int payment) {
        auto offer = std::make_shared<CrewHRItemData>();
        offer->payment = payment;
        return offer;
    }

    int Gold() const { return dataManager->playerGoldAmount->Value(); }
    int Hired() const { return static_cast<int>(dataManager->crew->list.size()); }

    CrewTuning crewTuning;
    CrewContext crewContext;
    std::vector<Ref<GameObject>> crewPlaces;
    std::shared_ptr<CrewHRData> record;
    int hires = 0;

private:
    bool _crewRegistered = false;
};

struct PaymentCase {
    int gold;
    std::vector<float> divisors;  // of itemDeliveryDelay, one per coin taken
    int missingAfter;             // the offer's price left once the gold is spent
    friend void PrintTo(const PaymentCase& c, std::ostream* out) {
        *out << c.gold << " gold, " << c.divisors.size() << " coins, " << c.missingAfter << " left";
    }
};

class CrewHRPaymentTest : public CrewHRTest, public ::testing::WithParamInterface<PaymentCase> {};

// Each coin waits itemDeliveryDelay / min(gold + 1, price left), worked out afresh before it,
// after the one-frame look for a landed offer.
TEST_P(CrewHRPaymentTest, EachCoinWaitsTheDeliveryDelayOverWhatTheGoldCanCover) {
    const PaymentCase& c = GetParam();
    CrewHRController& platform = MakePlatform();
    OwnerController& player = MakePlayer(c.gold);
    platform.OnTriggerEnter(player.gameObject());

    // The first offer lands; from then on every drop of the counter is one coin paid.
    while (!platform.FirstLandedOffer()) Step();
    std::vector<double> coinWaits;
    double last = Now();
    int gold = Gold();
    const double end = Now() + 4.0 * Delivery;
    while (Now() < end) {
        Step();
        if (Gold() < gold) {
            EXPECT_EQ(Gold(), gold - 1) << "one coin per step";
            coinWaits.push_back(Now() - last);
            last = Now();
            gold = Gold();
        }
    }
    ASSERT_EQ(coinWaits.size(), c.divisors.size());
    for (size_t k = 0; k < coinWaits.size(); ++k) {
        const double wait = Delivery / c.divisors[k];
        // Not sooner than the wait; later by at most the frame that looks for the offer and the
        // frame on which the wait falls due.
        EXPECT_GE(coinWaits[k], wait - 1e-4) << "coin " << k;
        EXPECT_LE(coinWaits[k], wait + 2.0 * FrameTime + 1e-4) << "coin " << k;
    }
    EXPECT_EQ(Gold(), c.gold - static_cast<int>(c.divisors.size()));
    if (c.missingAfter > 0) {
        ASSERT_EQ(record->crews.size(), 1u);
        EXPECT_EQ(record->crews.front()->payment, c.missingAfter);
        EXPECT_EQ(Hired(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Gold, CrewHRPaymentTest,
                         ::testing::Values(PaymentCase{100, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 0},  // ~2.93 × delay
                                           PaymentCase{3, {4, 3, 2}, 7}),
                         [](const auto& testCase) { return "Gold" + std::to_string(testCase.param.gold); });

// A save at any moment holds a paid hire exactly once: as the paid offer until the member is
// made, as the member from then on. The next offer costs the next price, and comes no sooner
// than spawnInterval after the emptied one starts to leave.
TEST_F(CrewHRTest, PaidHireIsSavedExactlyOnceAtEveryFrame) {
    CrewHRController& platform = MakePlatform();
    OwnerController& player = MakePlayer(100);
    platform.OnTriggerEnter(player.gameObject());
    while (record->crews.empty() || record->crews.front()->payment > 0) Step();
    const double lastCoin = Now();
    EXPECT_EQ(Hired(), 0);

    double hiredAt = -1;
    double nextOfferAt = -1;
    int nextPrice = 0;
    while (Now() < lastCoin + 8.0) {
        Step();
        const auto paidOffers = std::count_if(record->crews.begin(), record->crews.end(),
                                              [](const auto& offer) { return offer->payment == 0; });
        ASSERT_EQ(Hired() + paidOffers, 1) << "at " << Now() - lastCoin << " s after the last coin";
        if (hiredAt < 0 && Hired() == 1) hiredAt = Now();
        if (nextOfferAt < 0 && !record->crews.empty() && record->crews.front()->payment > 0) {
            nextOfferAt = Now();
            nextPrice = record->crews.front()->payment;
        }
    }
    EXPECT_NEAR(hiredAt - lastCoin, CrewHRItem::JoinDelay, 2.0 * FrameTime);
    EXPECT_EQ(hires, 1);
    EXPECT_NE(dataManager->crew->list.front()->view.Get(), nullptr) << "the member was built";
    ASSERT_GT(nextOfferAt, 0);
    EXPECT_GE(nextOfferAt - lastCoin, CrewHRController::PaidRestDelay + crewTuning.hire.spawnInterval);
    EXPECT_EQ(nextPrice, 20) << "entry 1 of the price list, one member being hired";
}

struct SavedOfferCase {
    const char* name;
    int savedPayment;
    int hiredAfter;
    bool offerKept;
    friend void PrintTo(const SavedOfferCase& c, std::ostream* out) { *out << c.name; }
};

class CrewHRSavedOfferTest : public CrewHRTest, public ::testing::WithParamInterface<SavedOfferCase> {};

// An offer saved between the last coin and the member joining comes back paid: it must still
// hire, not be sent away by the payment sequence.
TEST_P(CrewHRSavedOfferTest, SavedOfferComesBackWithWhatIsStillMissing) {
    const SavedOfferCase& c = GetParam();
    SCOPED_TRACE(c.name);
    CrewHRController& platform = MakePlatform({Offer(c.savedPayment)});
    RunSeconds(CrewHRItem::JoinDelay + 0.1);
    EXPECT_EQ(Hired(), c.hiredAfter);
    EXPECT_EQ(hires, c.hiredAfter);
    ASSERT_EQ(record->crews.size(), c.offerKept ? 1u : 0u);
    if (!c.offerKept) return;
    EXPECT_EQ(record->crews.front()->payment, c.savedPayment) << "not priced again";
    const CrewHRItem* offer = platform.FirstLandedOffer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->itemView->amountText->text, std::to_string(c.savedPayment));
}

INSTANTIATE_TEST_SUITE_P(Load, CrewHRSavedOfferTest,
                         ::testing::Values(SavedOfferCase{"paid but not hired: the hire happens", 0, 1, false},
                                           SavedOfferCase{"damaged, paid past the price: counts as paid", -3, 1, false},
                                           SavedOfferCase{"partly paid: waits with its remaining price", 7, 0, true}),
                         [](const auto& testCase) { return test::CaseName(testCase.param.name); });

struct LimitCase {
    int hired;
    int price;  // 0: no offer
    friend void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.hired << " hired, price " << c.price; }
};

class CrewHRLimitTest : public CrewHRTest, public ::testing::WithParamInterface<LimitCase> {};

// The price list is read by the number hired when the offer is made, and no offer comes while
// every crew place (GetMaxCrewNumber) is taken.
TEST_P(CrewHRLimitTest, OffersArePricedByCrewHiredAndStopAtTheCrewLimit) {
    const LimitCase& c = GetParam();
    CrewHRController& platform = MakePlatform();
    ASSERT_EQ(dataManager->GetMaxCrewNumber(), 2);
    for (int i = 0; i < c.hired; ++i) dataManager->crew->list.push_back(std::make_shared<BotCrewData>());

    RunSeconds(CrewHRController::FirstSpawnDelay - 2.0 * FrameTime);
    EXPECT_TRUE(record->crews.empty()) << "no offer within the first second";
    RunSeconds(10.0);
    if (c.price == 0) {
        EXPECT_TRUE(record->crews.empty());
        EXPECT_TRUE(platform.crewStack->data->itemData.empty());
        return;
    }
    ASSERT_EQ(record->crews.size(), 1u);
    EXPECT_EQ(record->crews.front()->payment, c.price);
}

INSTANTIATE_TEST_SUITE_P(Crew, CrewHRLimitTest, ::testing::Values(LimitCase{0, 10}, LimitCase{1, 20}, LimitCase{2, 0}),
                         [](const auto& testCase) { return std::to_string(testCase.param.hired) + "Hired"; });

// The autoplay brain, with real physics and the real player, hires a member it can afford by
// walking onto the platform with the joystick alone, and stays until the offer is paid.
class CrewHRAutoplayTest : public CrewHRTest {
protected:
    PhysicsWorld physics{scene};
};

TEST_F(CrewHRAutoplayTest, BrainHiresCrewItCanAffordThroughTheJoystick) {
    RegisterPlayerTemplates(registry, test::TestTuning());
    scene.CreateObject("Joystick").AddComponent<FloatingJoystick>();
    CrewHRController& platform = MakePlatform({}, {4.0f, 0.0f, 3.0f});
    GameObject& spawn = scene.CreateObject("PlayerSpawn");
    spawn.SetLocalPosition({-3.0f, 0.0f, -3.0f});
    PlayerLinks links;
    links.dataManager = dataManager;
    links.spawnPosition = &spawn;
    OwnerController& player = LinkPlayer(*scene.Instantiate("Player"), links);
    dataManager->playerGoldAmount->SetValue(15);

    AutoPlayer brain(scene, nullptr);
    for (int frame = 0; frame < 20 * 60 && Hired() == 0; ++frame) {
        brain.Steer();
        Step();
    }
    EXPECT_EQ(Hired(), 1);
    EXPECT_EQ(Gold(), 5) << "the first price, 10, paid coin by coin";
    EXPECT_EQ(platform.InsideOwner(), &player);
}

TEST_F(CrewHRTest, PriceListShorterThanTheCrewPlacesIsRejected) {
    test::TempDir data;
    std::ofstream(data.Path() / CrewTuning::FileName) << R"({"hire": {"crewPriceList": [10, 20]}})";
    try {
        CrewTuning::Load(data.Path(), 3);
        FAIL() << "a price list with fewer prices than crew places loaded";
    } catch (const DataError& error) {
        EXPECT_NE(std::string(error.what()).find("crewPriceList"), std::string::npos) << error.what();
    }
    EXPECT_NO_THROW(CrewTuning::Load(DataDirectory(), 6)) << "the shipped crew.json covers the raft's six places";
}

}  // namespace
}  // namespace dw
