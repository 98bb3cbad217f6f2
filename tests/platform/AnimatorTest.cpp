#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace dw {
namespace {

// A kept parameter slot must read and write exactly as SetFloat/GetFloat on the same name,
// however other parameters come and go around it.
TEST(Animator, FloatSlotActsAsSetFloat) {
    struct Step {
        const char* name;   // the parameter
        float value;
        bool throughSlot;   // written through the slot taken for that name, else by SetFloat
    };
    const std::vector<Step> steps = {
        {"speed", 0.5f, true},   {"blend", 2.0f, false}, {"a", -1.0f, false},     {"speed", -0.0f, true},
        {"zz", 3.0f, false},     {"speed", 7.0f, false}, {"speed", 1.25f, true},  {"blend", 0.0f, true},
        {"b", 9.0f, false},      {"c", 4.0f, false},     {"speed", 0.75f, true},
    };
    Scene scene;
    GameObject& object = scene.CreateObject("rig");
    Animator& kept = object.AddComponent<Animator>();
    Animator& plain = object.AddComponent<Animator>();
    // Taking a slot reads as an unset parameter.
    float& speed = kept.FloatSlot("speed");
    float& blend = kept.FloatSlot("blend");
    EXPECT_EQ(kept.GetFloat("speed"), 0.0f);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::string name = step.name;
        if (step.throughSlot) {
            (name == "speed" ? speed : blend) = step.value;
        } else {
            kept.SetFloat(name, step.value);
        }
        plain.SetFloat(name, step.value);
        for (const char* read : {"speed", "blend", "a", "b", "c", "zz"}) {
            const float a = kept.GetFloat(read);
            const float b = plain.GetFloat(read);
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << read;
        }
        EXPECT_EQ(&speed, &kept.FloatSlot("speed"));
    }
}

}  // namespace
}  // namespace dw
