#include "platform/render/SceneSize.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(SceneSizeTest, SoftwareGlKeepsTheScenesPixelsOfTheUsualWindow) {
    struct Case {
        glm::ivec2 drawable;
        float renderScale;
        bool software;
        glm::ivec2 expected;
    };
    const Case cases[] = {
        {{1280, 720}, 0.6f, true, {768, 432}},    // the usual window: its scale as it is
        {{960, 540}, 0.6f, true, {576, 324}},     // smaller: never sharper than asked
        {{1920, 1080}, 0.6f, true, {768, 432}},   // larger: the usual window's pixels, none short
        {{2560, 1440}, 0.6f, true, {768, 432}},
        {{1080, 1920}, 0.6f, true, {432, 768}},   // on its side
        {{7680, 4320}, 0.6f, true, {1920, 1080}}, // no less than a quarter of each side
        {{1920, 1080}, 0.6f, false, {1152, 648}}, // a graphics card shades it at the scale asked
        {{1920, 1080}, 1.0f, false, {1920, 1080}},
        {{1280, 720}, 3.0f, true, {768, 432}},    // held to a whole side, then capped
        {{1280, 720}, 0.0f, false, {320, 180}},   // held to a quarter
        {{0, 0}, 0.6f, true, {1, 1}},             // a minimised window still has a target
    };
    for (const Case& c : cases) {
        const glm::ivec2 size = SceneSize(c.drawable, c.renderScale, c.software);
        EXPECT_EQ(size.x, c.expected.x) << c.drawable.x << "x" << c.drawable.y << " at " << c.renderScale;
        EXPECT_EQ(size.y, c.expected.y) << c.drawable.x << "x" << c.drawable.y << " at " << c.renderScale;
    }
}

}  // namespace
}  // namespace dw
