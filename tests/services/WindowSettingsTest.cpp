/*
 * Checks that window and sound settings pass through the preference store unchanged, and that a
 * stored value outside its range or of the wrong type gives way to the default. One test saves and
 * reopens the store; the parameterized one stages values and loads them from the same store. Its
 * expected result starts as a default object that the case then adjusts, so the whole settings
 * object is compared.
 */
#include "platform/prefs/PrefsStore.h"
#include "platform/services/WindowSettings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>

namespace dw {
namespace {

TEST(WindowSettingsTest, ChangedSettingsComeBackAfterARestart) {
    test::TempDir dir;
    WindowSettings changed;
    // A silent volume has to come back as 0 and not be taken for a missing value.
    changed.musicVolume = 0;
    changed.effectsVolume = 35;
    changed.fullscreen = true;
    changed.vsync = true;
    changed.uiScale = WindowSettings::MaxUiScale;
    {
        PrefsStore prefs(dir.Path());
        // Stage only hands the values to the store; without the Save below, the reopened store
        // would give defaults.
        changed.Stage(prefs);
        prefs.Save();
    }
    PrefsStore reopened(dir.Path());
    EXPECT_EQ(WindowSettings::Load(reopened), changed);
}

// A hand-edited or foreign store must not give a UI ten times too big or a volume past full.
struct StoredCase {
    std::string name;
    std::function<void(PrefsStore&)> store;
    std::function<void(WindowSettings&)> expect;  // applied to the defaults
    // GoogleTest finds this by argument-dependent lookup and prints the case name on failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const StoredCase& c, std::ostream* out) { *out << c.name; }
};

class WindowSettingsStoredTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(WindowSettingsStoredTest, OnlyValuesInRangeAreTaken) {
    test::TempDir dir;
    PrefsStore prefs(dir.Path());
    // Staged values are readable at once, so no Save is needed before the load.
    GetParam().store(prefs);
    WindowSettings expected;
    GetParam().expect(expected);
    EXPECT_EQ(WindowSettings::Load(prefs), expected);
}

// The case names become test names, so they must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Load, WindowSettingsStoredTest,
    ::testing::Values(
        StoredCase{"NothingStored", [](PrefsStore&) {}, [](WindowSettings&) {}},
        StoredCase{"EdgesOfTheRanges",
                   [](PrefsStore& p) {
                       p.SetInt(WindowSettings::MusicVolumeKey, 100);
                       p.SetInt(WindowSettings::EffectsVolumeKey, 0);
                       p.SetInt(WindowSettings::UiScaleKey, WindowSettings::MinUiScale);
                   },
                   [](WindowSettings& s) {
                       s.musicVolume = 100;
                       s.effectsVolume = 0;
                       s.uiScale = WindowSettings::MinUiScale;
                   }},
        StoredCase{"VolumePastFull", [](PrefsStore& p) { p.SetInt(WindowSettings::MusicVolumeKey, 101); },
                   [](WindowSettings&) {}},
        StoredCase{"NegativeVolume", [](PrefsStore& p) { p.SetInt(WindowSettings::EffectsVolumeKey, -1); },
                   [](WindowSettings&) {}},
        StoredCase{"UiScaleTenTimes", [](PrefsStore& p) { p.SetInt(WindowSettings::UiScaleKey, 1000); },
                   [](WindowSettings&) {}},
        StoredCase{"SwitchNeitherOnNorOff", [](PrefsStore& p) { p.SetInt(WindowSettings::FullscreenKey, 2); },
                   [](WindowSettings&) {}},
        StoredCase{"TextWhereANumberBelongs", [](PrefsStore& p) { p.SetString(WindowSettings::VsyncKey, "yes"); },
                   [](WindowSettings&) {}},
        StoredCase{"OneBadKeyLeavesTheOthers",
                   [](PrefsStore& p) {
                       // The refused scale falls back to its default while the valid switch next
                       // to it is still taken, so the keys are judged one by one.
                       p.SetInt(WindowSettings::UiScaleKey, 5);
                       p.SetInt(WindowSettings::FullscreenKey, 1);
                   },
                   [](WindowSettings& s) { s.fullscreen = true; }}),
    [](const ::testing::TestParamInfo<StoredCase>& param) { return param.param.name; });

}  // namespace
}  // namespace dw
