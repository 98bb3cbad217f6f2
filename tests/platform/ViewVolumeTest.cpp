#include "platform/render/ViewVolume.h"

#include "tests/support/CaseName.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace dw {
namespace {

// The window's camera: 29 m from its focus at the origin, 50 degrees down, 40 degrees tall at
// 16:9, near 0.3 m and far 500 m; the picture mirrored in x as the game draws it.
glm::mat4 CameraViewProjection(bool mirrored) {
    const float pitch = glm::radians(50.0f);
    const glm::vec3 eye = glm::vec3(0.0f, std::sin(pitch), -std::cos(pitch)) * 29.0f;
    const glm::mat4 view = glm::lookAt(eye, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(40.0f), 16.0f / 9.0f, 0.3f, 500.0f);
    const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(mirrored ? -1.0f : 1.0f, 1.0f, 1.0f));
    return mirror * projection * view;
}

// The sun's box: 44 m square around the origin, 160 m deep, looking straight down.
glm::mat4 SunViewProjection() {
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 80, 0), glm::vec3(0.0f), glm::vec3(0, 0, 1));
    return glm::ortho(-22.0f, 22.0f, -22.0f, 22.0f, 0.0f, 160.0f) * view;
}

// A mesh of extent 1 (every procedural mesh is one), placed at `at`, `size` m on each side.
glm::mat4 Placed(glm::vec3 at, glm::vec3 size = glm::vec3(1.0f)) {
    return glm::scale(glm::translate(glm::mat4(1.0f), at), size);
}

const MeshBounds UnitBox{glm::vec3(-0.5f), glm::vec3(0.5f)};

struct CullCase {
    std::string name;
    glm::mat4 viewProjection;
    glm::mat4 model;
    bool excluded;
};
void PrintTo(const CullCase& c, std::ostream* out) { *out << c.name; }

class ViewVolumeTest : public ::testing::TestWithParam<CullCase> {};

TEST_P(ViewVolumeTest, LeavesOutOnlyWhatLiesWhollyOutside) {
    const CullCase& c = GetParam();
    EXPECT_EQ(ViewVolume(c.viewProjection).Excludes(c.model, UnitBox), c.excluded);
}

// At its focus the camera sees 18.8 m to either side: a box 2 m wide centred 0.5 m past that
// still shows a sliver of its near side.
INSTANTIATE_TEST_SUITE_P(
    Passes, ViewVolumeTest,
    ::testing::Values(
        CullCase{"at the focus: drawn", CameraViewProjection(true), Placed({0, 0, 0}), false},
        CullCase{"far to the right: left out", CameraViewProjection(true), Placed({40, 0, 0}), true},
        CullCase{"far to the left: left out", CameraViewProjection(true), Placed({-40, 0, 0}), true},
        CullCase{"beyond the top of the picture: left out", CameraViewProjection(true), Placed({0, 0, 60}), true},
        CullCase{"below the bottom of the picture: left out", CameraViewProjection(true), Placed({0, -30, -10}), true},
        CullCase{"behind the eye: left out", CameraViewProjection(true), Placed({0, 40, -40}), true},
        CullCase{"past the far plane: left out", CameraViewProjection(true), Placed({0, -400, 400}), true},
        // Only the centre outside: a test of the centre alone, or of too small a box, drops it.
        CullCase{"straddling the right edge: drawn", CameraViewProjection(true), Placed({19.3f, 0, 0}, glm::vec3(2.0f)), false},
        CullCase{"straddling the right edge, unmirrored: drawn", CameraViewProjection(false), Placed({19.3f, 0, 0}, glm::vec3(2.0f)), false},
        CullCase{"just past the right edge: left out", CameraViewProjection(true), Placed({22.0f, 0, 0}, glm::vec3(2.0f)), true},
        CullCase{"around the eye: drawn", CameraViewProjection(true), Placed({0, 22.2f, -18.6f}, glm::vec3(2.0f)), false},
        // The deck: its centre far off but its size reaching in, which a unit box at its centre misses.
        CullCase{"a long deck reaching in from outside: drawn", CameraViewProjection(true), Placed({40, 0, 0}, {45, 0.2f, 4}), false},
        CullCase{"a long deck turned away from the picture: left out", CameraViewProjection(true),
                 glm::rotate(Placed({40, 0, 0}), glm::radians(90.0f), glm::vec3(0, 1, 0)) * Placed({}, {45, 0.2f, 4}), true},
        CullCase{"inside the sun's box: cast", SunViewProjection(), Placed({21, 0, -21}), false},
        CullCase{"outside the sun's box: left out", SunViewProjection(), Placed({24, 0, 0}), true},
        CullCase{"under the sun's box: left out", SunViewProjection(), Placed({0, -85, 0}), true},
        CullCase{"a mast through the top of the sun's box: cast", SunViewProjection(), Placed({0, 80, 0}, {0.2f, 10, 0.2f}), false}),
    [](const ::testing::TestParamInfo<CullCase>& param) { return test::CaseName(param.param.name); });

}  // namespace
}  // namespace dw
