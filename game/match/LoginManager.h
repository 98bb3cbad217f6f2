#pragma once

#include "game/match/MatchLinks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/observable/Event.h"
#include "platform/observable/Variable.h"

#include "platform/ui/UIText.h"

#include <functional>
#include <memory>
#include <string>

namespace dw {

class NameInputPanel;
class SceneLoader;

// The login screen: a returning player goes straight to the lobby; a new one accepts the terms
// and chooses a name first.
class LoginManager : public Component {
public:
    static constexpr const char* LobbyScene = "Lobby";

    Ref<GameObject> privacyPolicy;  // the terms panel
    Ref<NameInputPanel> nameInputPanel;
    std::shared_ptr<IntVariable> matchCountVariable;
    std::shared_ptr<GameEvent<>> nameSubmitEvent;
    SceneLoader* sceneLoader = nullptr;
    MatchLinks links;
    // Shown when no browser could be started: the addresses to read, and a button that copies
    // them (through `copyText`, the window's clipboard).
    Ref<GameObject> addressPanel;
    Ref<UIText> addressText;
    Ref<UIText> copiedText;
    std::function<void(const std::string&)> copyText;

    void Start() override;
    void OnDestroy() override;

    // Connected to nameSubmitEvent.
    void OnSubmit();
    void ButtonAcceptTerms();
    // Opens the terms of service, then the privacy policy; when either cannot be opened, shows
    // their addresses instead.
    void ButtonShowTerms();
    void ButtonCopyAddress();
    void ButtonCloseAddress();

    bool IsLoadingLobby() const { return _loadingLobby; }

private:
    void LoadLobby();

    Connection _submitConnection;
    bool _loadingLobby = false;  // one lobby load, however often a name is submitted
};

}  // namespace dw
