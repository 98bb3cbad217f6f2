/*
 * Keeps a pile in two ordered lists: the records in data->itemData, which cover landed and flying
 * items, and the landed objects in items. AddItem writes the record and starts a flight in
 * UpdateItems; Update steers each flight to the slot given by its record's index and passes it to
 * Land when it is done. The Take methods go through RemoveItem, which drops the item from both
 * lists and lets ReOrder close the gap. Records are matched by address, so an item and the list
 * must share one record object.
 */
#include "game/player/StackController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

namespace dw {

namespace {

// Linear blend of rotations, the short way round, normalised.
glm::quat Blend(const glm::quat& from, glm::quat to, float t) {
    // q and -q are the same rotation, but a negative dot product means the blend would go the long
    // way round; flipping one sign avoids that.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

StackController::StackController() {
    // Ticks only while something flies: AddItem turns the update on, the last landing turns it off.
    SetTicks(TickNone);
}

void StackController::Init(std::shared_ptr<StackData> record) {
    if (!record) {
        Log::Error("Stack \"{}\": Init was given no record; starting empty", gameObject().name);
        record = std::make_shared<StackData>();
    }
    data = std::move(record);
    // Moved out because the loop below refills this same vector, leaving out null records and
    // those no item could be built for. The clear() makes sure the moved-from vector is empty.
    const std::vector<std::shared_ptr<StackItemData>> saved = std::move(data->itemData);
    data->itemData.clear();
    UpdateItems.clear();

    for (const auto& itemRecord : saved) {
        if (!itemRecord) continue;
        StackItem* item = GenerateItem(itemRecord);
        if (!item) {
            Log::Error("Stack \"{}\": dropped a saved item of type \"{}\" that has no template",
                       gameObject().name, itemRecord->type);
            continue;
        }
        item->Receive();
        // Under the stack at once, while it is the newest object of the scene's root: moved
        // there later, in pile order, every item would be searched for among all the others.
        item->gameObject().SetParent(&gameObject(), true);
        // Record and object are appended together, so the same index means the same item in both
        // lists.
        data->itemData.push_back(itemRecord);
        items.emplace_back(item);
    }
    ReOrder();
}

// Counts records, so flying items take up room too: with a limit of 10, seven landed and three
// flying is full. The signed comparison makes a negative limit read as full instead of as a huge
// unsigned number.
bool StackController::IsFull() const {
    return static_cast<long long>(data->itemData.size()) >= itemLimit.Value();
}

bool StackController::AddItem(StackItem* item) {
    if (!item || IsFull()) return false;
    if (!item->data) {
        Log::Error("Stack \"{}\": item \"{}\" has no record and cannot be stacked", gameObject().name,
                   item->gameObject().name);
        return false;
    }
    item->Receive();
    GameObject& object = item->gameObject();
    object.SetParent(nullptr, true);
    // Recorded at take-off, not at landing, so IsFull and a save made in mid-flight already count
    // the item.
    data->itemData.push_back(item->data);
    UpdateItems.push_back({Ref<StackItem>(item), time().time, object.Position(), object.Rotation(), false});
    SetTicks(TickUpdate);
    return true;
}

StackItem* StackController::TakeFirstItem(const std::string& type) {
    for (const Ref<StackItem>& ref : items) {
        StackItem* item = ref.Get();
        if (item && item->data && item->data->type == type) {
            // Erases from the list being walked, so the loop must be left at once.
            RemoveItem(item);
            return item;
        }
    }
    return nullptr;
}

StackItem* StackController::TakeLastItem(const std::string& type) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        StackItem* item = it->Get();
        if (item && item->data && item->data->type == type) {
            RemoveItem(item);
            return item;
        }
    }
    return nullptr;
}

StackItem* StackController::TakeLastItem() {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (StackItem* item = it->Get()) {
            RemoveItem(item);
            return item;
        }
    }
    return nullptr;
}

// Both lists are updated and the gap closed before onRemoveItem is raised, so listeners see the
// settled pile. Taking B from A, B, C moves C from slot 2 to slot 1, and items in flight retarget
// on the next Update because their records moved down too.
void StackController::RemoveItem(StackItem* item) {
    if (!item) return;
    auto& records = data->itemData;
    if (auto it = std::find(records.begin(), records.end(), item->data); it != records.end()) records.erase(it);
    if (auto it = std::find(items.begin(), items.end(), item); it != items.end()) items.erase(it);
    ReOrder();
    item->Release();
    onRemoveItem.Raise(item);
}

void StackController::ReOrder() {
    const Placement placement = ReadPlacement();
    GameObject& self = gameObject();
    // Landed items are children of this object, so their place is simply a local one.
    const glm::quat localRotation = glm::inverse(self.Rotation()) * placement.anchorWorldRotation;
    for (size_t k = 0; k < items.size(); ++k) {
        StackItem* item = items[k].Get();
        // A destroyed item still uses up its index, so its slot stays empty and the items above it
        // do not move down.
        if (!item) continue;
        GameObject& object = item->gameObject();
        // Parent first: the local position and rotation set next are relative to it.
        object.SetParent(&self, true);
        object.SetLocalPosition(placement.anchorLocal + placement.layout.Offset(static_cast<int>(k)));
        object.SetLocalRotation(localRotation);
    }
}

StackItem* StackController::GenerateItem(std::shared_ptr<StackItemData> record) {
    if (!record) {
        Log::Error("Stack \"{}\": GenerateItem was given no record", gameObject().name);
        return nullptr;
    }
    GameObject* object = scene().Instantiate(record->type);
    if (!object) {
        Log::Error("Stack \"{}\": cannot create an item of type \"{}\": no template at that path",
                   gameObject().name, record->type);
        return nullptr;
    }
    StackItem* item = object->GetComponent<StackItem>();
    if (!item) {
        Log::Error("Stack \"{}\": the template \"{}\" has no StackItem", gameObject().name, record->type);
        // The object is already in the scene, so it is destroyed here rather than left behind
        // without an owner.
        scene().Destroy(object);
        return nullptr;
    }
    // Replaces the item's own default record with the caller's, which RemoveItem and IndexOfRecord
    // later find by address.
    item->data = std::move(record);
    return item;
}

void StackController::Clear() {
    // Flights are only marked, not erased; with their records gone, Update finds no slot for them,
    // leaves them where they are and lands them.
    for (FlyingItem& entry : UpdateItems) entry.isDone = true;
    data->itemData.clear();
    for (const Ref<StackItem>& ref : items) {
        if (StackItem* item = ref.Get()) scene().Destroy(&item->gameObject());
    }
    items.clear();
}

// The records stay, so the next Update moves each flight to its current point on the path and
// lands it there. It is not snapped to its slot until something calls ReOrder.
void StackController::ClearForBattle() {
    for (FlyingItem& entry : UpdateItems) entry.isDone = true;
}

void StackController::Update() {
    if (UpdateItems.empty()) {
        SetTicks(TickNone);
        return;
    }
    const double now = time().time;
    const float duration = moveDuration.Value();
    const Placement placement = ReadPlacement();
    // Flying items' records usually sit at the end of data->itemData in flight order, so each
    // search starts where the last one stopped and finds its record at once.
    const size_t recordCount = data->itemData.size();
    // With 5 landed and 3 flying there are 8 records and the search starts at 5. The comparison
    // keeps the unsigned subtraction from wrapping when fewer records than flights remain.
    size_t searchFrom = recordCount > UpdateItems.size() ? recordCount - UpdateItems.size() : 0;

    // Landed entries stay where they are until the pass ends and then leave together: erased
    // one by one, each landing would move every item still flying behind it.
    bool anyLanded = false;
    for (size_t i = 0; i < UpdateItems.size();) {
        // This reference can dangle once Land has run, since a listener may add flights and make
        // the vector reallocate; after that call, go through the index again.
        FlyingItem& entry = UpdateItems[i];
        if (entry.hasLanded) {
            ++i;
            continue;
        }
        StackItem* item = entry.item.Get();
        if (!item) {
            // FIXME: the destroyed item's record stays in data->itemData and keeps its place.
            UpdateItems.erase(UpdateItems.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        GameObject& object = item->gameObject();

        // With a duration of 0.3 s, an item 0.12 s into its flight has t = 0.4. A duration of zero
        // or less skips the division and lands the item in its first pass.
        float t = duration > 0.0f ? static_cast<float>((now - entry.startTime) / duration) : 1.0f;
        t = std::clamp(t, 0.0f, 1.0f);

        // The index is looked up each frame, so an item retargets when items below it go.
        // An item whose record is gone (Clear) has no place and stays where it is.
        const StackItemData* record = item->data.get();
        const auto& records = data->itemData;
        const int index = searchFrom < records.size() && records[searchFrom].get() == record
                              ? static_cast<int>(searchFrom)
                              : IndexOfRecord(record, searchFrom);
        if (index >= 0) {
            searchFrom = static_cast<size_t>(index) + 1;
            // The slot is worked out in the stack's local space and taken to world space because a
            // flying item has no parent; it therefore follows a stack that moves.
            const glm::vec3 target =
                glm::vec3(placement.toWorld * glm::vec4(placement.anchorLocal + placement.layout.Offset(index), 1.0f));
            // Measured from the fixed start point, not the last position, so a target that changes
            // in mid-flight is still reached at t = 1.
            glm::vec3 position = entry.startPosition + t * (target - entry.startPosition);
            position.y += movementYCurve.Evaluate(t);
            object.SetPosition(position);
            object.SetRotation(Blend(entry.startRotation, placement.anchorWorldRotation, t));
        }

        if (t >= 1.0f) entry.isDone = true;
        if (!entry.isDone) {
            ++i;
            continue;
        }
        Land(*item);
        // onAddItem listeners may have added or taken entries; drop this one wherever it is now.
        if (i < UpdateItems.size() && UpdateItems[i].item == item) {
            UpdateItems[i].hasLanded = true;
            anyLanded = true;
            ++i;
        } else {
            auto it = std::find_if(UpdateItems.begin(), UpdateItems.end(),
                                   [item](const FlyingItem& e) { return !e.hasLanded && e.item == item; });
            if (it != UpdateItems.end()) {
                // Whatever followed the erased entry now stands at this index and is handled next.
                // If that steps back, the hasLanded check above keeps landed entries from landing
                // twice.
                i = static_cast<size_t>(it - UpdateItems.begin());
                UpdateItems.erase(it);
            }
        }
    }
    if (anyLanded) std::erase_if(UpdateItems, [](const FlyingItem& e) { return e.hasLanded; });
    // Checked after the sweep, so a flight started by a listener during this pass keeps the update
    // on.
    if (UpdateItems.empty()) SetTicks(TickNone);
}

// The item joins items before onAddItem is raised, so a listener can take it straight away. Its
// UpdateItems entry is left for Update to remove.
void StackController::Land(StackItem& item) {
    GameObject& object = item.gameObject();
    object.SetParent(&gameObject(), true);
    if (shouldScaleTheAddedItem) Pop(object);
    items.emplace_back(&item);
    onAddItem.Raise(&item);
}

// Two chained tweens: at the default settings a scale of 1 grows to 1.5 in 0.1 s and returns in
// another 0.1 s. The original scale is captured by value so the second half ends exactly on it.
void StackController::Pop(GameObject& object) {
    const glm::vec3 scale = object.LocalScale();
    const float halfDuration = itemScaleDuration;
    TweenManager& tweens = scene().Tweens();
    Ref<GameObject> target = &object;
    tweens.Scale(object, scale * itemScaleMultiply, halfDuration)
        .SetLink(object)
        .OnComplete([&tweens, target, scale, halfDuration] {
            if (GameObject* o = target.Get()) tweens.Scale(*o, scale, halfDuration).SetLink(*o);
        });
}

StackController::Placement StackController::ReadPlacement() const {
    const GameObject& self = gameObject();
    const GameObject* anchor = stackPoint.Get();
    const GridController* layout = grid.Get();
    // Values follow the field order of Placement. Without an anchor the pile stands at the stack's
    // own origin and rotation.
    return {self.LocalToWorld(), anchor ? anchor->LocalPosition() : glm::vec3(0.0f),
            anchor ? anchor->Rotation() : self.Rotation(),
            layout ? layout->CurrentLayout() : GridController::Layout{QueueDirection::Y, glm::vec3(0.0f), 1.0f, 1, 1}};
}

int StackController::IndexOfRecord(const StackItemData* record, size_t from) const {
    const auto& records = data->itemData;
    const size_t count = records.size();
    // From 5 of 8 records the order is 5, 6, 7, then 0 to 4. Without this clamp the second loop
    // could run past the end.
    if (from > count) from = count;
    for (size_t k = from; k < count; ++k) {
        if (records[k].get() == record) return static_cast<int>(k);
    }
    for (size_t k = 0; k < from; ++k) {
        if (records[k].get() == record) return static_cast<int>(k);
    }
    return -1;
}

void StackController::OnValidate(std::vector<std::string>& errors) const {
    const GameObject* anchor = stackPoint.Get();
    if (!anchor) {
        errors.push_back(fmt::format(
            "StackController on \"{}\": stackPoint is not set; give the stack a child object as its anchor",
            gameObject().name));
    } else if (anchor == &gameObject()) {
        // ReadPlacement treats the anchor's local position as a point inside the stack. The
        // stack's own would be applied twice: an unrotated, unscaled root stack at x = 2 would
        // pile at x = 4.
        errors.push_back(fmt::format(
            "StackController on \"{}\": stackPoint is the stack's own object; use a child object as its anchor",
            gameObject().name));
    }
}

}  // namespace dw
