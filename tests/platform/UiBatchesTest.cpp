/*
 * Checks how PlanUiBatches merges a list of UI commands into draw calls. Lay turns the commands of
 * a case into UiDraws whose index ranges follow one another, and the planned batches are compared
 * with the expected list by count, order and content. An expected batch reads texture, scissor,
 * first index, index count, quads, plain, with std::nullopt for a call drawn without a scissor.
 * The cases turn on whether a command's scissor really cuts the box it covers, and on whether
 * neighbours agree in texture, flags and index range.
 */
#include "platform/ui/UiBatches.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dw::ui {

// gtest calls this for each batch of a failed comparison. The range prints as first+count, so
// "6+12" means indices 6 to 17.
void PrintTo(const UiBatch& b, std::ostream* out) {
    *out << "{texture " << b.texture << ", indices " << b.firstIndex << "+" << b.indexCount << (b.quads ? ", quads" : "")
         << (b.plain ? ", plain" : "");
    if (b.scissor) *out << ", scissor " << b.scissor->x0 << "," << b.scissor->y0 << "-" << b.scissor->x1 << "," << b.scissor->y1;
    *out << "}";
}

namespace {

constexpr std::uintptr_t Font = 1;
constexpr std::uintptr_t Picture = 2;
const PixelBox Screen{0, 0, 1280, 720};

// Commands laid end to end in the index buffer, six indices (a quad) each unless told.
struct Command {
    // A scissor matters to a command only where `covers` reaches outside it; otherwise the pixels
    // come out the same without it.
    PixelBox scissor;
    PixelBox covers;
    std::uintptr_t texture = Font;
    std::uint32_t indices = 6;
    bool quads = false;
    bool plain = false;
};

// Each command starts where the one before ended: 6, 12 and 6 indices start at 0, 6 and 18. A
// command of 0 indices leaves `first` where it was, so the commands around it still touch and can
// share one call.
std::vector<UiDraw> Lay(const std::vector<Command>& commands) {
    std::vector<UiDraw> draws;
    std::uint32_t first = 0;
    for (const Command& c : commands) {
        draws.push_back({c.texture, c.scissor, c.covers, first, c.indices, c.quads, c.plain});
        first += c.indices;
    }
    return draws;
}

struct PlanCase {
    std::string name;
    std::vector<Command> commands;
    std::vector<UiBatch> expected;
    friend void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }
};

class UiBatchesTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(UiBatchesTest, DrawsTheSamePixelsInFewerCalls) {
    EXPECT_EQ(PlanUiBatches(Lay(GetParam().commands)), GetParam().expected);
}

// Icon, Label and Bar lie wholly inside Screen, so Screen as their scissor cuts nothing.
const PixelBox Icon{100, 100, 120, 120};
const PixelBox Label{300, 300, 360, 320};
const PixelBox Bar{500, 50, 600, 60};
// The left half of Bar: as Bar's scissor it cuts off x from 550 to 600. Icon and Label lie wholly
// outside it.
const PixelBox HalfBar{500, 50, 550, 60};

// A call draws one unbroken index range. In the case of the clipped command the scissor is 0 wide
// (x from 10 to 10), so indices 6 to 11 must not be drawn, and the labels at 0 and 12 stay two
// calls although their state is equal. In the takeover case the first box, 505 to 510 by 52 to 58,
// lies inside HalfBar, so drawing it under that scissor changes nothing and both commands go out
// as 0+12.
INSTANTIATE_TEST_SUITE_P(
    Plan, UiBatchesTest,
    ::testing::Values(
        PlanCase{"icons whose own clip cuts nothing run on with the labels around them",
                 {{Screen, Label}, {Icon, Icon}, {Screen, Label}, {Icon, {102, 101, 118, 119}}, {Screen, Label}},
                 {{Font, std::nullopt, 0, 30}}},
        PlanCase{"a bar cut by its fill keeps its scissor and breaks the run",
                 {{Screen, Label}, {HalfBar, Bar}, {Screen, Label}},
                 {{Font, std::nullopt, 0, 6}, {Font, HalfBar, 6, 6}, {Font, std::nullopt, 12, 6}}},
        PlanCase{"commands that cut with the same scissor share one call",
                 {{HalfBar, Bar}, {HalfBar, Bar, Font, 12}},
                 {{Font, HalfBar, 0, 18}}},
        PlanCase{"what lies inside the scissor of the call before goes on in it",
                 {{HalfBar, Bar}, {Screen, {510, 52, 520, 58}}},
                 {{Font, HalfBar, 0, 12}}},
        PlanCase{"what reaches outside the scissor of the call before is never cut by it",
                 {{HalfBar, Bar}, {Screen, Label}},
                 {{Font, HalfBar, 0, 6}, {Font, std::nullopt, 6, 6}}},
        PlanCase{"a cutting command takes over a run that fits inside its scissor",
                 {{Screen, {505, 52, 510, 58}}, {HalfBar, Bar}},
                 {{Font, HalfBar, 0, 12}}},
        PlanCase{"a cutting command never joins a run that reaches outside its scissor",
                 {{Screen, Label}, {HalfBar, Bar}},
                 {{Font, std::nullopt, 0, 6}, {Font, HalfBar, 6, 6}}},
        PlanCase{"another texture starts another call",
                 {{Screen, Label}, {Screen, Icon, Picture}, {Screen, Label}},
                 {{Font, std::nullopt, 0, 6}, {Picture, std::nullopt, 6, 6}, {Font, std::nullopt, 12, 6}}},
        PlanCase{"a command clipped away is left out without its indices drawn by a neighbour",
                 {{Screen, Label}, {{10, 10, 10, 30}, Icon}, {Screen, Label}},
                 {{Font, std::nullopt, 0, 6}, {Font, std::nullopt, 12, 6}}},
        PlanCase{"empty commands are left out and do not break a run",
                 {{Screen, Label}, {Screen, {}, Font, 0}, {Screen, Label}},
                 {{Font, std::nullopt, 0, 12}}},
        PlanCase{"glyphs and shapes take calls of their own, glyphs with glyphs",
                 {{Screen, Label, Font, 12, true}, {Icon, Icon, Font, 6, true}, {Screen, Icon}, {Screen, Label, Font, 6, true}},
                 {{Font, std::nullopt, 0, 18, true}, {Font, std::nullopt, 18, 6, false}, {Font, std::nullopt, 24, 6, true}}},
        PlanCase{"filled shapes and glyphs of one texture take calls of their own, each with its own shader",
                 {{Screen, Bar, Font, 6, true, true}, {Screen, Label, Font, 6, true}, {Screen, Icon, Font, 6, true, true},
                  {Screen, Bar, Font, 6, true, true}},
                 {{Font, std::nullopt, 0, 6, true, true}, {Font, std::nullopt, 6, 6, true, false},
                  {Font, std::nullopt, 12, 12, true, true}}},
        PlanCase{"nothing to draw, no calls", {}, {}}),
    [](const auto& param) { return test::CaseName(param.param.name); });

}  // namespace
}  // namespace dw::ui
