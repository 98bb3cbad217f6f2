/*
 * Registers builders under the names by which the score popup, the leaderboard rows and the rank
 * icons can be created later. Both kinds of row go through one builder, which differs only in
 * colours and weight; it lays out the child elements and hands their addresses to the row's
 * LeaderboardItem, leaving the texts empty.
 */
#include "game/content/MatchScenes.h"
#include "game/content/MatchUi.h"
#include "game/match/LeaderboardItem.h"
#include "game/match/LeaderboardPanel.h"
#include "platform/core/Scene.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace dw::MatchScenes {

using namespace MatchUi;

namespace {

constexpr float RowWidth = 1160.0f;    // canvas units
constexpr float PlateHeight = 136.0f;  // canvas units: rows keep a thin gap between them

// Columns are placed from the row's centre, whose edges lie at -580 and 580. The rank spans -560
// to -420, the name -380 to 300, and the cup icon starts at 318, so a wider name column would run
// into it.
void BuildRow(GameObject& root, bool isSelf) {
    Scene& scene = root.GetScene();
    root.AddComponent<RectTransform>().size = {RowWidth, LeaderboardPanel::RowHeight};
    const glm::vec4 plate = isSelf ? glm::vec4(0.95f, 0.66f, 0.18f, 1.0f) : glm::vec4(0.19f, 0.28f, 0.38f, 1.0f);
    const glm::vec4 ink = isSelf ? glm::vec4(0.16f, 0.10f, 0.04f, 1.0f) : Ink;
    Panel(scene, root, "Plate", {0.0f, 0.0f}, {RowWidth, PlateHeight}, plate);
    auto& item = root.AddComponent<LeaderboardItem>();
    item.rankText = &Text(scene, root, "Rank", {-490.0f, 0.0f}, {140.0f, 100.0f}, "", 60.0f, ink, true);
    // Has no area and shares the rank text's centre, so an icon put here takes the number's place.
    item.rankIconPoint = &Element(scene, root, "RankIconPoint", {-490.0f, 0.0f}, {0.0f, 0.0f});
    // Clear of the cup column: a longer name ends in an ellipsis.
    item.nameText = &Text(scene, root, "Name", {-40.0f, 0.0f}, {680.0f, 100.0f}, "", 54.0f, ink, isSelf,
                          UIText::Align::Left);
    item.nameText->ellipsis = true;
    Icon(scene, root, "CupIcon", {360.0f, 0.0f}, 84.0f, "Icons/Trophy");
    item.cupText = &Text(scene, root, "Cups", {480.0f, 0.0f}, {160.0f, 100.0f}, "", 56.0f, isSelf ? ink : Gold, true,
                         UIText::Align::Left);
}

}  // namespace

void RegisterTemplates(TemplateRegistry& templates) {
    templates.Register("ScoreHitPoint", [](GameObject& root) {
        root.AddComponent<RectTransform>().size = {300.0f, 140.0f};
        auto& text = root.AddComponent<UIText>();
        text.text = "+10";
        text.fontSize = 110.0f;
        text.bold = true;
        text.color = Gold;
    });
    templates.Register("Leaderboard/SelfItem", [](GameObject& root) { BuildRow(root, true); });
    templates.Register("Leaderboard/OtherItem", [](GameObject& root) { BuildRow(root, false); });
    for (int rank = 1; rank <= LeaderboardItem::IconRanks; ++rank) {
        const std::string path = LeaderboardItem::RankIconPath + std::to_string(rank);
        // The path is captured by copy because the loop's string ends with each turn while the
        // builder stays registered. It is both the template's name and the sprite's, so the two
        // must change together.
        templates.Register(path, [path](GameObject& root) {
            root.AddComponent<RectTransform>().size = {124.0f, 124.0f};
            root.AddComponent<UIImage>().sprite = path;
        });
    }
}

}  // namespace dw::MatchScenes
