/*
 * Checks how a GridController turns an item's index into a cell and the cell into an offset. An
 * index fills the columns of a row first, then the rows of a layer, then the next layer, with
 * groundSize.x columns to a row and groundSize.y rows to a layer. The table sets up a new grid for
 * each case and compares both results; a separate test gives a grid a ground size of zero and
 * expects usable cells and one reported error.
 */
#include "game/player/GridController.h"

#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace dw {
namespace {

struct GridCase {
    glm::vec2 groundSize;
    glm::vec3 space;
    QueueDirection direction;
    int index;
    glm::ivec3 cord;    // layer, row, column
    // Row times space.x, layer times space.y and column times space.z. The direction picks the
    // axes for row, layer and column: Y puts them on x, y, z; X on y, x, z; Z on x, z, y.
    glm::vec3 offset;

    // "Y 3x2 item 4": the stacking axis, the ground size and the index.
    std::string Name() const {
        const char* axis = direction == QueueDirection::X ? "X" : direction == QueueDirection::Y ? "Y" : "Z";
        // gtest accepts only letters, digits and underscores here and wants each name once.
        // `space` is not part of the name, so two cases that differ only in it would clash.
        return std::string(axis) + "_" + std::to_string(static_cast<int>(groundSize.x)) + "x" +
               std::to_string(static_cast<int>(groundSize.y)) + "_Item" + std::to_string(index);
    }
    friend void PrintTo(const GridCase& c, std::ostream* out) { *out << c.Name(); }
};

class GridControllerTest : public ::testing::Test {
protected:
    GridController& MakeGrid(const std::string& name = "Grid") {
        GameObject& object = scene.CreateObject(name);
        return object.AddComponent<GridController>();
    }
    Scene scene;
};

class GridControllerPlaceTest : public GridControllerTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridControllerPlaceTest, PlacesIndexOnLayersRowsAndColumns) {
    const GridCase& c = GetParam();
    GridController& grid = MakeGrid();
    grid.groundSize->SetValue(c.groundSize);
    grid.space->SetValue(c.space);
    grid.direction = c.direction;

    EXPECT_EQ(grid.GetCord(c.index), c.cord);
    const glm::vec3 offset = grid.GetPosition(c.index);
    // Cells are whole numbers and compare exactly, offsets do not: 3 * 0.3f rounds to the float
    // next to 0.9f.
    EXPECT_NEAR(offset.x, c.offset.x, 1e-6f);
    EXPECT_NEAR(offset.y, c.offset.y, 1e-6f);
    EXPECT_NEAR(offset.z, c.offset.z, 1e-6f);
}

constexpr glm::vec3 Unit{1.0f, 10.0f, 100.0f};  // row, layer and column steps told apart
// Three different steps, so that a swapped axis shows in the offset.
constexpr glm::vec3 Spaced{0.5f, 0.3f, 0.6f};

// Index 7 on a 2x2 ground: 7 / 4 gives layer 1 with 3 left, 3 / 2 gives row 1 with 1 left, column
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridControllerPlaceTest,
    ::testing::Values(
        // Two rows of three on layer 0, then layer 1 starts at row 0, column 0.
        GridCase{{3, 2}, Unit, QueueDirection::Y, 0, {0, 0, 0}, {0, 0, 0}},
        GridCase{{3, 2}, Unit, QueueDirection::Y, 1, {0, 0, 1}, {0, 0, 100}},
        GridCase{{3, 2}, Unit, QueueDirection::Y, 2, {0, 0, 2}, {0, 0, 200}},
        GridCase{{3, 2}, Unit, QueueDirection::Y, 3, {0, 1, 0}, {1, 0, 0}},
        GridCase{{3, 2}, Unit, QueueDirection::Y, 4, {0, 1, 1}, {1, 0, 100}},
        GridCase{{3, 2}, Unit, QueueDirection::Y, 5, {0, 1, 2}, {1, 0, 200}},
        GridCase{{3, 2}, Unit, QueueDirection::Y, 6, {1, 0, 0}, {0, 10, 0}},
        // A single column: item i sits i layers up.
        GridCase{{1, 1}, Spaced, QueueDirection::Y, 3, {3, 0, 0}, {0, 0.9f, 0}},
        GridCase{{2, 2}, Spaced, QueueDirection::Y, 5, {1, 0, 1}, {0, 0.3f, 0.6f}},
        // Layer 1, row 1, column 1 along each axis.
        GridCase{{2, 2}, Spaced, QueueDirection::Y, 7, {1, 1, 1}, {0.5f, 0.3f, 0.6f}},
        GridCase{{2, 2}, Spaced, QueueDirection::X, 7, {1, 1, 1}, {0.3f, 0.5f, 0.6f}},
        GridCase{{2, 2}, Spaced, QueueDirection::Z, 7, {1, 1, 1}, {0.5f, 0.6f, 0.3f}},
        GridCase{{2, 2}, Spaced, QueueDirection::X, 5, {1, 0, 1}, {0.3f, 0, 0.6f}},
        GridCase{{2, 2}, Spaced, QueueDirection::Z, 5, {1, 0, 1}, {0, 0.6f, 0.3f}}),
    [](const auto& testCase) { return testCase.param.Name(); });

// A zero groundSize from content must not divide by zero and take the game down.
TEST_F(GridControllerTest, BrokenGroundSizeReadsAsOneCellAndIsReported) {
    GridController& grid = MakeGrid("Ground Gold");
    grid.groundSize->SetValue({0, 0});
    grid.space->SetValue(Spaced);

    // With one cell to a layer the index is the layer, so item 2 sits at layer 2.
    EXPECT_EQ(grid.GetCord(2), glm::ivec3(2, 0, 0));
    std::vector<std::string> errors;
    grid.OnValidate(errors);
    // Both sides are zero, yet one message is expected. The assert stops the test before errors[0]
    // is read from an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Ground Gold"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace dw
