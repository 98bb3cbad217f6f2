#pragma once

#include "game/content/MatchGame.h"
#include "game/match/LobbyPage.h"
#include "game/match/UserManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UIButton.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace dw::test {

// The match screens from the real scenes and data, on a fresh save directory, stepped with the
// headless frame; buttons are pressed by name, through the handlers the window uses.
class MatchGameFixture : public ::testing::Test {
protected:
    MatchGame& Start(uint64_t seed = 1) {
        MatchGameOptions options;
        options.saveDirectory = save.Path();
        options.seed = seed;
        game = std::make_unique<MatchGame>(options);
        return *game;
    }
    // A profile stored as the match screens store it, before the game starts.
    void StoreProfile(int matches, ExperienceModel experience = {}, LeagueModel league = {},
                      const std::string& name = "Tester") {
        PrefsStore prefs(save.Path());
        prefs.SetInt(UserManager::MatchCountKey, matches);
        prefs.SetInt(UserManager::ModelVersionKey, UserManager::ModelVersion);
        prefs.SetString(UserManager::UserKey, ToJsonText(UserModel{"device", name}));
        prefs.SetString(UserManager::LeagueKey, ToJsonText(league));
        prefs.SetString(UserManager::ExperienceKey, ToJsonText(experience));
        prefs.Save();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) game->Frame();
    }
    void Seconds(double seconds) { game->RunSeconds(seconds); }
    double Now() { return game->GetScene().GetTime().time; }
    // Frames until the condition holds; false when `seconds` of game time pass first.
    bool RunUntil(const std::function<bool()>& condition, double seconds) {
        const double until = Now() + seconds;
        while (!condition()) {
            if (Now() > until) return false;
            game->Frame();
        }
        return true;
    }
    template <class T>
    T* Find() {
        return game->GetScene().FindComponent<T>();
    }
    UIButton* Button(const std::string& name) {
        for (UIButton* button : game->GetScene().FindComponents<UIButton>()) {
            if (button->gameObject().name == name && button->IsActiveAndEnabled()) return button;
        }
        return nullptr;
    }
    void Press(const std::string& name) {
        UIButton* button = Button(name);
        ASSERT_NE(button, nullptr) << "no button " << name << " on screen";
        button->Press();
    }
    // A first launch through the terms and the name panel into the lobby.
    void ReachLobby(uint64_t seed = 1) {
        Start(seed);
        Frames(2);
        Press("AcceptButton");
        Press("SubmitButton");
        ASSERT_TRUE(RunUntil([&] { return Find<LobbyPage>() != nullptr; }, 1.0));
    }
    const MatchProfile& Profile() { return game->Profile(); }

    TempDir save;
    std::unique_ptr<MatchGame> game;
};

}  // namespace dw::test
