#pragma once

#include "game/start/SaveData.h"
#include "game/start/StationUpgradeData.h"
#include "game/stations/CoinPad.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dw {

class DataManager;
class GameObject;
class OwnerController;
class UIText;

// What a station is once it has bought a tier. Each tier says the whole of it, not a step on
// the one before, so a designer reads a tier's line as the station's new state.
struct UpgradeTier {
    int price = 1;                             // gold
    float speed = 1.0f;                        // factories and the generator: times as fast as built
    float pay = 1.0f;                          // stores: clients pay times as much
    int queue = 0;                             // stores: client places more than built
    int pile = 0;                              // stores: gold the pile holds more than built
    WeaponType recruitWeapon = WeaponType::None;  // hiring platform: what a new recruit comes armed with
};

// The pad beside a built station that sells its next tier, coin by coin like the weapon
// generator's upgrade pad: the record counts each coin at once, so a save in the middle of a
// payment keeps what was paid; once the price is paid an interstitial advert is offered and,
// when it closes, the station rises a tier, takes the tier's effect and the game is saved.
class StationUpgrade : public CoinPad {
public:
    Ref<UIText> levelText;           // the station's tier: "L.2 UPGRADE", "L.6 MAX"
    Ref<GameObject> pad;             // hidden at the top tier
    std::shared_ptr<DataManager> dataManager;  // saves after a tier is bought
    std::vector<UpgradeTier> tiers;
    // Gives the station the effect of `level` tiers (0: as built). Called at Init and each rise.
    std::function<void(int level)> applyLevel;
    std::function<void(const StationUpgradeData&)> onRise;  // a tier was bought (the analytics hear it)

    void Init(std::shared_ptr<StationUpgradeData> data);

    void OnValidate(std::vector<std::string>& errors) const override;

    const std::shared_ptr<StationUpgradeData>& Data() const { return _data; }
    bool AtTop() const { return !_data || _data->level >= static_cast<int>(tiers.size()); }

    // The tier bought: one level up, the next price, the effect, a save.
    void OnLevelUp();

private:
    Sequence ReceiveGoldProgress();
    bool PayOneCoin(OwnerController& owner);  // false when the player had no coin
    void ShowAmount();
    void AskForLevelUp();

    std::shared_ptr<StationUpgradeData> _data;
    SequenceHandle _receiveGold;
    bool _levelUpAsked = false;  // between the last coin and the advert's close
    int _payment = 0;            // counts the Inits, so a payment cut short by a rise stops
};

}  // namespace dw
