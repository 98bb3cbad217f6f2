/*
 * Runs two endless sequences that meet at the output pile: one makes items, the other gives them
 * away. A made item stays hidden for a delay, then gets its record and goes onto the pile. The
 * giving side takes items off again for a crew member from the list that the trigger callbacks
 * keep. Init starts both sequences, and only once it has a record and a pile.
 */
#include "game/stations/FactoryController.h"

#include "game/player/CrewController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

namespace dw {

namespace {

// An unlinked variable counts as 0 seconds, so the sequence can still run; OnValidate reports the
// missing link.
float ValueOf(const std::shared_ptr<FloatVariable>& variable) { return variable ? variable->Value() : 0.0f; }

}  // namespace

void FactoryController::Init(std::shared_ptr<FactoryData> record) {
    if (!record) {
        Log::Error("Factory \"{}\": Init was given no record; it will not produce", gameObject().name);
        return;
    }
    if (!stack) {
        Log::Error("Factory \"{}\": the template gives it no output pile; it will not produce", gameObject().name);
        return;
    }
    data = std::move(record);
    // The pile's record is the factory record's own, so what lies on the pile is saved with it.
    stack->Init(std::shared_ptr<StackData>(data, &data->stack));
    _insideCrews.clear();
    StartSequence(GenerateItemProgress());
    StartSequence(CollectItemProgress());
}

Sequence FactoryController::GenerateItemProgress() {
    while (true) {
        // Tested when an item is started, not when it lands: only this factory adds here.
        if (!stack || stack->IsFull()) {
            // A full pile is looked at again every frame, so production resumes without waiting
            // out another interval.
            co_await NextFrame();
            continue;
        }
        GameObject* object = scene().Instantiate(data->itemData.type, spawnPoint.Get());
        StackItem* item = object ? object->GetComponent<StackItem>() : nullptr;
        if (!item) {
            Log::Error("Factory \"{}\": \"{}\" is not an item template; nothing is made",
                       gameObject().name, data->itemData.type);
            if (object) scene().Destroy(object);
        } else {
            // Hidden before the event is raised, so listeners receive an inactive item;
            // DeliverGeneratedItem shows it and gives it its record.
            object->SetActive(false);
            OnGenerateItem.Raise(item);
            // Factory and item can each be destroyed during the delay, so the callback holds Refs
            // and tests both.
            Ref<FactoryController> self = this;
            Ref<StackItem> made = item;
            scene().Tweens()
                .DelayedCall(ValueOf(itemGenerateDelay),
                             [self, made] {
                                 if (self && made) self->DeliverGeneratedItem(*made);
                             },
                             true)
                .SetLink(gameObject());
        }
        // Counted from the making, not the landing: with an interval of 2 and a delay of 0.5,
        // items made at 0, 2 and 4 are delivered at 0.5, 2.5 and 4.5. A failed template waits here
        // too, which keeps its error from being logged every frame.
        co_await Wait(ValueOf(generateInterval));
    }
}

void FactoryController::DeliverGeneratedItem(StackItem& item) {
    GameObject& object = item.gameObject();
    object.SetActive(true);
    object.SetLocalPosition(glm::vec3(0.0f));
    auto record = std::make_shared<StackItemData>();
    record->type = data->itemData.type;
    item.data = std::move(record);
    // Only a delay longer than the interval lets an item find the pile full; it is dropped then.
    if (!stack || !stack->AddItem(&item)) {
        Log::Debug("Factory \"{}\": the pile filled up before a made {} could land; it is dropped",
                   gameObject().name, data->itemData.type);
        scene().Destroy(&object);
    }
}

Sequence FactoryController::CollectItemProgress() {
    while (true) {
        co_await Until([this] { return stack && !stack->items.empty(); });
        // Nobody to give to, or a draw that lands on a full bag: try again next frame.
        CrewController* crew = _insideCrews.empty() ? nullptr : SelectCrewToGiveItem();
        // The bag is checked before the pile is touched, because an item taken off has no way back
        // and the AddItem below goes unchecked.
        StackItem* item = crew && crew->bagStack && !crew->bagStack->IsFull()
                              ? stack->TakeLastItem(data->itemData.type)
                              : nullptr;
        if (!item) {
            // The pile is still not empty, so Until alone would not hold the loop back.
            co_await NextFrame();
            continue;
        }
        crew->bagStack->AddItem(item);
        co_await Wait(collectItemFrequency.Value());
    }
}

CrewController* FactoryController::SelectCrewToGiveItem() {
    // A destroyed member leaves an empty Ref behind; dropping those first lets the loop and the
    // draw dereference every entry.
    std::erase_if(_insideCrews, [](const Ref<CrewController>& crew) { return !crew; });
    if (_insideCrews.empty()) return nullptr;
    for (const Ref<CrewController>& crew : _insideCrews) {
        if (crew->IsOwner && crew->bagStack && !crew->bagStack->IsFull()) return crew.Get();
    }
    // The upper bound is exclusive: three members give 0, 1 or 2. A player with a full bag stays
    // in the draw, and CollectItemProgress then retries.
    const int pick = Random::Range(0, static_cast<int>(_insideCrews.size()));
    return _insideCrews[static_cast<size_t>(pick)].Get();
}

void FactoryController::OnValidate(std::vector<std::string>& errors) const {
    const std::string& name = gameObject().name;
    if (!stack) errors.push_back(fmt::format("FactoryController on \"{}\": stack (the output pile) is not set", name));
    if (!spawnPoint) errors.push_back(fmt::format("FactoryController on \"{}\": spawnPoint is not set", name));
    if (!generateInterval || !itemGenerateDelay) {
        errors.push_back(fmt::format(
            "FactoryController on \"{}\": generateInterval and itemGenerateDelay must be linked to variables", name));
    }
}

void FactoryController::OnTriggerEnter(GameObject& other) {
    // Hired crew need this tag as well, or they are never given anything.
    if (other.tag != "Player") return;
    if (auto* crew = other.GetComponent<CrewController>()) _insideCrews.emplace_back(crew);
}

void FactoryController::OnTriggerExit(GameObject& other) {
    if (other.tag != "Player") return;
    auto* crew = other.GetComponent<CrewController>();
    if (!crew) return;
    if (auto it = std::find(_insideCrews.begin(), _insideCrews.end(), crew); it != _insideCrews.end()) {
        // Removes a single entry, so a member that entered twice must also exit twice.
        _insideCrews.erase(it);
    }
}

}  // namespace dw
