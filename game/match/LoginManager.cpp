/*
 * Leads to the lobby in one of two ways: directly from Start when the match count is not zero, or
 * when nameSubmitEvent fires. Both end in LoadLobby, which ignores further calls once a load has
 * begun. The terms buttons try the link opener first and fall back to a panel of addresses.
 */
#include "game/match/LoginManager.h"

#include "game/match/NameInputPanel.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/services/ExternalLinks.h"

namespace dw {

void LoginManager::Start() {
    if (matchCountVariable && matchCountVariable->Value() != 0) {
        LoadLobby();
    } else if (privacyPolicy) {
        privacyPolicy->SetActive(true);
    }
    if (nameSubmitEvent) _submitConnection = nameSubmitEvent->Connect([this] { OnSubmit(); });
}

// The connected lambda holds this object's pointer, so it must not be called after destruction.
void LoginManager::OnDestroy() { _submitConnection.Disconnect(); }

void LoginManager::OnSubmit() { LoadLobby(); }

void LoginManager::LoadLobby() {
    if (_loadingLobby) return;
    if (!sceneLoader) {
        Log::Error("LoginManager has no scene loader to load \"{}\" with", LobbyScene);
        return;
    }
    // A null result leaves the flag false, so another submit can try again.
    _loadingLobby = sceneLoader->LoadSceneAsync(LobbyScene) != nullptr;
}

void LoginManager::ButtonAcceptTerms() {
    if (privacyPolicy) privacyPolicy->SetActive(false);
    if (nameInputPanel) nameInputPanel->Show();
}

void LoginManager::ButtonShowTerms() {
    const bool terms = links.opener && links.opener->Open(links.termsOfService);
    // Tried even if the terms failed to open; one failure is enough to show both addresses.
    const bool privacy = links.opener && links.opener->Open(links.privacyPolicy);
    if (terms && privacy) return;
    // The log alone would leave the player with nothing to read.
    if (addressText) addressText->text = links.termsOfService + "\n" + links.privacyPolicy;
    // Clears the message left by an earlier copy.
    if (copiedText) copiedText->text.clear();
    if (addressPanel) addressPanel->SetActive(true);
}

void LoginManager::ButtonCopyAddress() {
    if (copyText) copyText(links.termsOfService + "\n" + links.privacyPolicy);
    if (copiedText) copiedText->text = copyText ? "Copied: paste them into a browser" : "Nothing to copy into here";
}

void LoginManager::ButtonCloseAddress() {
    if (addressPanel) addressPanel->SetActive(false);
}

}  // namespace dw
