#pragma once

#include "platform/core/Ref.h"
#include "platform/observable/Event.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dw {

class GameObject;
class Scene;

// A scene load under way. `completed` is raised once, on the loop, when the new scene's
// objects have been built and woken.
struct SceneLoadOperation {
    std::string sceneName;
    bool isDone = false;
    Event<> completed;
};

// Scenes by name. A scene is a builder that fills the live Scene with its objects; loading one
// replaces every root object of the scene before it, except the objects kept across loads.
//
// Loads are asynchronous, as on a device: a load asked in one frame marks the old scene's
// objects at the end of that frame, they go on for one more frame and end with it, and then the
// new scene is built and the load completes. Loads asked while one is under way follow it in
// order. The host calls Update() after every frame.
class SceneLoader {
public:
    using Builder = std::function<void(Scene& scene)>;

    explicit SceneLoader(Scene& scene) : _scene(scene) {}
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    void Register(const std::string& name, Builder builder) { _builders[name] = std::move(builder); }
    bool Has(const std::string& name) const { return _builders.count(name) != 0; }

    // Builds the scene at once, over whatever is there (the application's first scene).
    // False, with an error naming the scene, when no scene has that name.
    bool LoadScene(const std::string& name);
    // Starts loading; nullptr, with an error naming the scene, when no scene has that name.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);

    // The object (a root; a child is moved to the roots) survives every later load.
    void DontDestroyOnLoad(GameObject& object);
    bool IsKept(const GameObject& object) const;

    // Finishes what is due after the frame that just ended.
    void Update();

    bool IsLoading() const { return !_pending.empty(); }
    // The scene built last ("" before the first).
    const std::string& ActiveSceneName() const { return _activeScene; }

private:
    enum class Stage { Asked, Unloading };
    struct Pending {
        std::shared_ptr<SceneLoadOperation> operation;
        Stage stage = Stage::Asked;
        int64_t unloadFrame = 0;  // frame count when the old scene's objects were marked
    };

    void MarkOldScene();
    void Build(const std::string& name);

    Scene& _scene;
    std::map<std::string, Builder> _builders;
    std::vector<Ref<GameObject>> _kept;
    std::deque<Pending> _pending;
    std::string _activeScene;
};

}  // namespace dw
