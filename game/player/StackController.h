#pragma once

#include "game/player/GridController.h"
#include "game/player/StackItem.h"
#include "game/start/SaveData.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Event.h"
#include "platform/observable/Reference.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace dw {

class GameObject;

// An ordered pile of items on a grid above an anchor. Added items fly in over `moveDuration`
// and land with a scale pop; the record in `data` always lists every item the stack holds,
// landed or flying, so a save needs nothing from the stack.
class StackController : public Component {
public:
    struct FlyingItem {
        Ref<StackItem> item;
        double startTime;             // s, game time the flight began
        glm::vec3 startPosition;      // world
        glm::quat startRotation;      // world
        bool isDone = false;          // lands at the next update, wherever it is then
        bool hasLanded = false;       // landed in this pass; swept out at its end
    };

    StackController();

    std::shared_ptr<StackData> data = std::make_shared<StackData>();  // landed and flying items, in order added
    std::vector<Ref<StackItem>> items;   // landed, in landing order
    std::vector<FlyingItem> UpdateItems; // in flight

    FloatReference moveDuration{0.3f};   // s, flight time of an added item
    AnimationCurve movementYCurve;       // m, height added to the straight flight at each fraction 0..1
    IntReference itemLimit{10};          // items, landed and flying
    Ref<GameObject> stackPoint;          // child of this object: the pile's anchor
    Ref<GridController> grid;

    Event<StackItem*> onAddItem;     // an item landed
    Event<StackItem*> onRemoveItem;  // an item was taken out

    bool shouldScaleTheAddedItem = true;  // landing pop
    float itemScaleMultiply = 1.5f;       // scale at the top of the pop, times the item's own
    float itemScaleDuration = 0.1f;       // s, each half of the pop

    // Binds the stack to its record and rebuilds the items it lists, in place at once.
    void Init(std::shared_ptr<StackData> record);
    bool IsFull() const;
    // Starts the item's flight here; false (and the item untouched) when full or none.
    bool AddItem(StackItem* item);
    // Landed items only; a flying item is never taken.
    StackItem* TakeFirstItem(const std::string& type);
    StackItem* TakeLastItem(const std::string& type);
    StackItem* TakeLastItem();
    // Takes a landed item out; it stays where it is, a child of this object, for the caller to move on.
    void RemoveItem(StackItem* item);
    // Puts every landed item at its place at once.
    void ReOrder();
    // A new item object for the record, in no stack.
    StackItem* GenerateItem(std::shared_ptr<StackItemData> record);
    // Empties the record and destroys the landed items; flying ones land next frame, unrecorded.
    void Clear();
    // Flying items land next frame where they are.
    void ClearForBattle();

    void Update() override;
    void OnValidate(std::vector<std::string>& errors) const override;

private:
    // Where this pass places items, read once: the stack's local space, the anchor in it.
    struct Placement {
        glm::mat4 toWorld;
        glm::vec3 anchorLocal;
        glm::quat anchorWorldRotation;
        GridController::Layout layout;  // all offsets 0 without a grid
    };
    Placement ReadPlacement() const;
    // Position of the record in data->itemData, searching from `from` and wrapping; -1 if absent.
    int IndexOfRecord(const StackItemData* record, size_t from) const;
    void Land(StackItem& item);
    void Pop(GameObject& object);
};

}  // namespace dw
