#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Event.h"
#include "platform/observable/Reference.h"
#include "platform/observable/Variable.h"

#include <memory>
#include <string>
#include <vector>

namespace dw {

class CrewController;
class GameObject;
class RandomPositionSelector;
class StackController;
class StackItem;

// A station that makes one raw good out of nothing ("Fish", "Wood" or "Metal") at a fixed
// interval onto its output pile, and hands the pile out one item at a time to whoever stands
// at it: the player first while its bag has room, otherwise a crew member drawn at random.
// Factories ignore battles: they keep producing.
class FactoryController : public Component {
public:
    std::shared_ptr<FactoryData> data;                  // held in the data store's factory list
    std::shared_ptr<FloatVariable> itemGenerateDelay;   // s from an item made (hidden) to its flight onto the pile
    std::shared_ptr<FloatVariable> generateInterval;    // s between two items made
    FloatReference collectItemFrequency{0.2f};          // s between two items handed to crew
    Ref<GameObject> spawnPoint;                         // new items appear at its local origin
    Ref<StackController> stack;                         // output pile; its item limit is the capacity
    Ref<RandomPositionSelector> botTargetPosition;      // where hired crew stand to farm here
    Event<StackItem*> OnGenerateItem;                   // an item was made (still hidden)

    // Called once by the world builder: rebuilds the saved pile and starts producing.
    void Init(std::shared_ptr<FactoryData> record);

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
    void OnValidate(std::vector<std::string>& errors) const override;

    // Crew members standing in the factory, in order of entry.
    const std::vector<Ref<CrewController>>& InsideCrews() const { return _insideCrews; }

private:
    Sequence GenerateItemProgress();
    Sequence CollectItemProgress();
    // The member who gets the next item; none when nobody is inside.
    CrewController* SelectCrewToGiveItem();
    // Shows a made item and sends it onto the pile, once its delay is over.
    void DeliverGeneratedItem(StackItem& item);

    std::vector<Ref<CrewController>> _insideCrews;
};

}  // namespace dw
