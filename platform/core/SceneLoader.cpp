/*
 * Fills the live scene from registered builders, either at once through LoadScene or across frames
 * through a queue. Update works on the front of that queue: one call marks the roots that are not
 * kept, and a call with a higher frame count builds the new scene and completes the operation.
 * Both routes check the name before Build, whose lookup throws on an unknown one.
 */
#include "platform/core/SceneLoader.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace dw {

bool SceneLoader::LoadScene(const std::string& name) {
    if (!Has(name)) {
        Log::Error("No scene named \"{}\": register it with the scene loader before loading it", name);
        return false;
    }
    Build(name);
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadSceneAsync(const std::string& name) {
    if (!Has(name)) {
        Log::Error("No scene named \"{}\": register it with the scene loader before loading it", name);
        return nullptr;
    }
    auto operation = std::make_shared<SceneLoadOperation>();
    operation->sceneName = name;
    _pending.push_back({operation});
    return operation;
}

void SceneLoader::DontDestroyOnLoad(GameObject& object) {
    // MarkOldScene tests roots alone, so a child left in place would end with its parent.
    if (object.Parent()) object.SetParent(nullptr);
    if (!IsKept(object)) _kept.emplace_back(&object);
}

bool SceneLoader::IsKept(const GameObject& object) const {
    return std::any_of(_kept.begin(), _kept.end(), [&](const Ref<GameObject>& k) { return k.Get() == &object; });
}

void SceneLoader::MarkOldScene() {
    std::erase_if(_kept, [](const Ref<GameObject>& k) { return !k; });
    std::vector<GameObject*> doomed;
    for (const auto& root : _scene.Roots()) {
        if (!IsKept(*root)) doomed.push_back(root.get());
    }
    // The roots are gathered first, so no Destroy call runs while Roots() is being walked.
    for (GameObject* object : doomed) _scene.Destroy(object);
}

void SceneLoader::Build(const std::string& name) {
    const Builder& builder = _builders.at(name);
    _scene.Build([&] { builder(_scene); });
    _activeScene = name;
}

void SceneLoader::Update() {
    const int64_t frame = _scene.GetTime().frameCount;
    while (!_pending.empty()) {
        Pending& front = _pending.front();
        if (front.stage == Stage::Asked) {
            MarkOldScene();
            front.stage = Stage::Unloading;
            front.unloadFrame = frame;
            return;  // the old objects end with the next frame
        }
        if (frame <= front.unloadFrame) return;
        // The operation is copied out and its entry popped before building, so it outlives the
        // entry, and IsLoading() no longer counts this load while the builder and the completion
        // handlers run.
        auto operation = front.operation;
        _pending.pop_front();
        Build(operation->sceneName);
        operation->isDone = true;
        operation->completed.Raise();
        // A load asked meanwhile starts now, and replaces the scene just built.
    }
}

}  // namespace dw
