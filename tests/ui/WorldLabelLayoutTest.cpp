// Lays the raft's world labels out as the window does, without a window: ImGui's draw lists
// and the fonts on the CPU, the camera as the window aims it.
#ifdef DRIFTWOOD_FONTS

#include "app/Hud.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/battle/CrewHRController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/stations/BattleTrigger.h"
#include "game/stations/FactoryController.h"
#include "game/stations/StationUpgrade.h"
#include "game/stations/StoreController.h"
#include "game/stations/UnlockPoint.h"
#include "game/stations/WeaponGeneratorUpgrade.h"
#include "platform/render/CameraRig.h"
#include "platform/services/WindowSettings.h"
#include "platform/render/FollowCamera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIText.h"
#include "platform/ui/draw/CanvasDrawer.h"
#include "platform/ui/fonts/FontSet.h"
#include "tests/support/LateRaftSave.h"
#include "tests/support/RaftGameFixture.h"

#include <imgui.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <optional>
#include <sstream>

namespace dw {
namespace {

constexpr glm::vec2 Display{1280.0f, 720.0f};
constexpr float NearStation = 2.5f;  // m: the labels of what the player stands at

class WorldLabelLayoutTest : public test::RaftGameFixture {
protected:
    WorldLabelLayoutTest() {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {Display.x, Display.y};
        io.DeltaTime = 1.0f / 60.0f;
        fonts = std::make_unique<ui::FontSet>(*io.Fonts,
                                              ui::FontSet::Face{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18.0f},
                                              ui::FontSet::Face{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 40.0f});
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        drawer = std::make_unique<ui::CanvasDrawer>(fonts->Regular(), fonts->Bold(), fonts.get());
    }
    ~WorldLabelLayoutTest() override {
        drawer.reset();
        game.reset();
        fonts.reset();
        ImGui::DestroyContext(context);
    }

    // The player stands at `where`; the labels are laid out as the window would lay them out in
    // the frame the camera has settled there. Returns what is wrong, one line each.
    std::string LayOutAt(glm::vec3 where, const std::string& station, float uiScale = 1.0f) {
        OwnerController* player = game->GetScene().FindComponent<OwnerController>();
        player->gameObject().SetPosition(where);
        Frames(1);     // the game's camera follow sees the player there
        Seconds(0.5);  // and the station's panels have faded in
        const CameraRig* rig = game->GetScene().FindComponent<CameraRig>();
        const CameraView view = rig ? rig->view : CameraView();
        gl::FollowCamera camera;
        camera.eyeOffset = view.eyeOffset;
        camera.focusLift = view.focusLift;
        camera.Follow(view.target, 0.0f, true);
        camera.KeepInView(view.keepInView, Display.x / Display.y);
        const glm::mat4 viewProjection = camera.ViewProjection(Display.x / Display.y);

        std::vector<ui::CanvasDrawer::Rect> reserved;
        for (const auto& [min, max] : app::Hud::Reserved(Display, uiScale)) reserved.push_back({min, max});
        drawer->SetReserved(reserved);
        drawer->SetUiScale(uiScale);
        ImGui::NewFrame();
        drawer->Draw(game->GetScene(), viewProjection);
        ImGui::EndFrame();
        if (fonts->Rebuild()) {  // a character asked for on the way: lay out again with it
            ImGui::NewFrame();
            drawer->Draw(game->GetScene(), viewProjection);
            ImGui::EndFrame();
        }

        std::ostringstream wrong;
        std::vector<ui::CanvasDrawer::Rect> labels;
        for (const auto& placed : drawer->PlacedLabels()) labels.push_back(placed.rect);
        // The station's own words are laid out (on the screen), not left above its edge.
        for (const Canvas* canvas : game->GetScene().FindComponents<Canvas>()) {
            if (canvas->space != Canvas::Space::World || !canvas->IsActiveAndEnabled()) continue;
            const glm::vec3 d = canvas->gameObject().Position() - where;
            if (glm::length(glm::vec2(d.x, d.z)) > NearStation) continue;
            std::string words;
            std::vector<UIText*> texts;
            canvas->gameObject().GetComponentsInChildren(texts);
            for (const UIText* t : texts) {
                if (t->IsActiveAndEnabled() && !t->text.empty()) words += " \"" + t->text + "\"";
            }
            const auto& all = drawer->PlacedLabels();
            const bool laidOut = std::any_of(all.begin(), all.end(), [&](const auto& p) { return p.canvas == canvas; });
            if (!words.empty() && !laidOut) {
                wrong << station << ": the label of " << canvas->gameObject().Parent()->name << words << " is off the screen\n";
            }
        }
        const auto show = [](const ui::CanvasDrawer::Rect& r) {
            std::ostringstream s;
            s << "(" << r.min.x << "," << r.min.y << ")-(" << r.max.x << "," << r.max.y << ")";
            return s.str();
        };
        if (labels.empty()) wrong << station << ": no label laid out\n";
        // A "+N" pop over the player's head finds room among them, as the window draws it.
        if (const auto head = gl::FollowCamera::Project(viewProjection, where + glm::vec3(0.0f, 2.3f, 0.0f), Display)) {
            const ImVec2 extent = fonts->Bold()->CalcTextSizeA(30.0f, 1e6f, 0.0f, "+1250");
            const ui::CanvasDrawer::Rect pop = drawer->FindRoom(
                {*head - glm::vec2(extent.x * 0.5f, extent.y), *head + glm::vec2(extent.x * 0.5f + 2.0f, 2.0f)});
            for (const auto& hud : reserved) {
                if (pop.Overlaps(hud)) wrong << station << ": the pop " << show(pop) << " lies under the HUD\n";
            }
            for (const auto& label : labels) {
                if (pop.Overlaps(label)) wrong << station << ": the pop " << show(pop) << " covers label " << show(label) << "\n";
            }
        }
        for (size_t i = 0; i < labels.size(); ++i) {
            const auto& a = labels[i];
            if (a.min.x < 0 || a.min.y < 0 || a.max.x > Display.x || a.max.y > Display.y) {
                wrong << station << ": label " << show(a) << " leaves the window\n";
            }
            for (const auto& hud : reserved) {
                if (a.Overlaps(hud)) wrong << station << ": label " << show(a) << " lies under the HUD\n";
            }
            for (size_t j = i + 1; j < labels.size(); ++j) {
                if (a.Overlaps(labels[j])) wrong << station << ": labels " << show(a) << " and " << show(labels[j]) << " overlap\n";
            }
        }
        return wrong.str();
    }

    // Every place a player stops at: unlock points, stores, factories, the hiring platform, the
    // weapon generator's upgrade point and the battle trigger.
    std::vector<std::pair<std::string, glm::vec3>> Stations() {
        std::vector<std::pair<std::string, glm::vec3>> at;
        Scene& scene = game->GetScene();
        for (auto* c : scene.FindComponents<UnlockPoint>()) at.emplace_back("unlock point " + c->gameObject().name, c->gameObject().Position());
        for (auto* c : scene.FindComponents<StoreController>()) at.emplace_back("store " + c->gameObject().name, c->gameObject().Position());
        for (auto* c : scene.FindComponents<FactoryController>()) at.emplace_back("factory " + c->gameObject().name, c->gameObject().Position());
        for (auto* c : scene.FindComponents<CrewHRController>()) at.emplace_back("hiring " + c->gameObject().name, c->gameObject().Position());
        for (auto* c : scene.FindComponents<WeaponGeneratorUpgrade>()) at.emplace_back("upgrade point", c->gameObject().Position());
        for (auto* c : scene.FindComponents<BattleTrigger>()) at.emplace_back("battle trigger", c->gameObject().Position());
        for (auto* c : scene.FindComponents<StationUpgrade>()) {
            if (c->pad) at.emplace_back("upgrade pad of " + c->gameObject().Parent()->name, c->pad->Position());
        }
        return at;
    }

    // Every store's queue of boats full, the boats at their places.
    void FillQueues() {
        const auto fill = [&] {
            for (auto* store : game->GetScene().FindComponents<StoreController>()) {
                const StackController* boats = store->clientStack.Get();
                while (boats && static_cast<int>(boats->data->itemData.size()) < boats->itemLimit.Value()) {
                    store->GenerateClient(store->CreateClientData());
                }
            }
        };
        fill();
        Seconds(4);
        fill();
        Frames(1);
    }

    ImGuiContext* context = nullptr;
    std::unique_ptr<ui::FontSet> fonts;
    std::unique_ptr<ui::CanvasDrawer> drawer;
};

// A late game, every station built or offered and every store's queue of boats full: at each
// station no world label overlaps another, lies under the HUD or leaves the window.
TEST_F(WorldLabelLayoutTest, NoLabelOverlapsAnotherOrTheHudAtAnyStation) {
    StartGame();
    AutoPlayer brain(game->GetScene(), &game->Publishing());
    for (int frame = 0; frame < 1500 * 60; ++frame) {
        brain.Steer();
        game->Frame();
    }
    // Every store's queue of boats full, the boats at their places.
    const auto fillQueues = [&] {
        for (auto* store : game->GetScene().FindComponents<StoreController>()) {
            const StackController* boats = store->clientStack.Get();
            while (boats && static_cast<int>(boats->data->itemData.size()) < boats->itemLimit.Value()) {
                store->GenerateClient(store->CreateClientData());
            }
        }
    };
    fillQueues();
    Seconds(4);
    fillQueues();
    Frames(1);
    bool fullQueue = false;
    for (auto* store : game->GetScene().FindComponents<StoreController>()) {
        const StackController* boats = store->clientStack.Get();
        if (boats && static_cast<int>(boats->data->itemData.size()) >= boats->itemLimit.Value()) fullQueue = true;
    }
    EXPECT_TRUE(fullQueue) << "a store with a full queue of boats";
    const auto stations = Stations();
    EXPECT_GE(stations.size(), 10u);
    std::string wrong;
    for (const auto& [name, at] : stations) wrong += LayOutAt(at, name);
    EXPECT_TRUE(wrong.empty()) << wrong;
}

// A late game: every station built, the generator at its top level and an upgrade pad with its
// price and tier beside every station; each store's queue full. Wherever the player stands, at
// the smallest and the largest UI size, no world label overlaps another or lies under the HUD.
TEST_F(WorldLabelLayoutTest, NoLabelOverlapsAnotherInALateGameAtAnyUiSize) {
    test::WriteEveryStation(save.Path());
    StartGame();
    Frames(3);
    ASSERT_NE(game->Late(), nullptr) << "the late game is on";
    int pricesShown = 0;
    for (const auto* upgrade : game->GetScene().FindComponents<StationUpgrade>()) {
        pricesShown += upgrade->pad && upgrade->pad->ActiveInHierarchy() && upgrade->amountText &&
                       !upgrade->amountText->text.empty() && upgrade->levelText && !upgrade->levelText->text.empty();
    }
    EXPECT_GE(pricesShown, 10) << "every station's upgrade pad shows its price and tier";
    FillQueues();
    const auto stations = Stations();
    EXPECT_GE(stations.size(), 20u);
    std::string wrong;
    for (const int percent : {WindowSettings::MinUiScale, 100, WindowSettings::MaxUiScale}) {
        const float uiScale = static_cast<float>(percent) / 100.0f;
        for (const auto& [name, at] : stations) wrong += LayOutAt(at, name + " at " + std::to_string(percent) + " %", uiScale);
    }
    EXPECT_TRUE(wrong.empty()) << wrong;
}

// A label whose column is full, or free only far up or down, steps aside to the nearest free
// place: on the screen, clear of every other label, and no further than the way round them.
TEST(PlaceApartTest, ALabelInAFullColumnStepsAsideToTheNearestFreePlace) {
    using Rect = ui::CanvasDrawer::Rect;
    constexpr glm::vec2 Screen{400.0f, 200.0f};
    const auto row = [](float y) { return Rect{{150.0f, y}, {250.0f, y + 36.0f}}; };
    const struct {
        const char* what;
        std::vector<Rect> labels;  // the last is the one that must find room
        float farthest;            // px it may move at most
    } cases[] = {
        {"a full column", {row(4), row(42), row(80), row(118), row(156), row(80)}, 102.0f},
        {"a column free only at its foot", {row(4), row(42), row(80), row(118), row(4)}, 102.0f},
        {"a column at the screen's edge", {{{4, 4}, {104, 40}}, {{4, 42}, {104, 78}}, {{4, 80}, {104, 116}},
                                          {{4, 118}, {104, 154}}, {{4, 156}, {104, 192}}, {{4, 80}, {104, 116}}}, 102.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<glm::vec2> shifts = ui::CanvasDrawer::PlaceApart(c.labels, {}, Screen);
        std::vector<Rect> placed;
        for (size_t i = 0; i < c.labels.size(); ++i) placed.push_back({c.labels[i].min + shifts[i], c.labels[i].max + shifts[i]});
        const Rect& last = placed.back();
        EXPECT_LE(glm::length(shifts.back()), c.farthest);
        EXPECT_TRUE(last.min.x >= 0 && last.min.y >= 0 && last.max.x <= Screen.x && last.max.y <= Screen.y);
        for (size_t i = 0; i + 1 < placed.size(); ++i) EXPECT_FALSE(last.Overlaps(placed[i])) << "on label " << i;
    }
}

// A button's caption reads on its plate: at least the 4.5 contrast ratio of body text.
TEST(ButtonInkTest, EveryCaptionReadsOnItsPlate) {
    const struct {
        const char* plate;
        glm::vec4 colour;
    } plates[] = {
        {"the red BATTLE plate", {0.85f, 0.22f, 0.18f, 1.0f}},
        {"the gold buttons", {0.95f, 0.66f, 0.18f, 1.0f}},
        {"the quiet blue buttons", {0.55f, 0.70f, 0.85f, 1.0f}},
        {"a dark plate", {0.13f, 0.20f, 0.28f, 1.0f}},
        {"a pale pad", {0.93f, 0.86f, 0.66f, 1.0f}},
    };
    for (const auto& p : plates) {
        SCOPED_TRACE(p.plate);
        EXPECT_GE(ui::CanvasDrawer::Contrast(glm::vec3(ui::CanvasDrawer::InkFor(p.colour)), glm::vec3(p.colour)), 4.5f);
    }
}

}  // namespace
}  // namespace dw

#endif
