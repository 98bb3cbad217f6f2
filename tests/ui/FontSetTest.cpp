// Builds the window's font atlas without a window; built only with the window's libraries.
#ifdef DRIFTWOOD_FONTS

#include "platform/core/Utf8.h"
#include "platform/ui/fonts/FontSet.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>

namespace dw {
namespace {

constexpr const char* Regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* Bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontSetTest : public ::testing::Test {
protected:
    FontSetTest() : fonts(std::make_unique<ui::FontSet>(atlas, ui::FontSet::Face{Regular, 18.0f}, ui::FontSet::Face{Bold, 40.0f})) {}

    ImFontAtlas atlas;
    std::unique_ptr<ui::FontSet> fonts;
};

// A name in each script a player may type is drawn with glyphs of its own in both faces: none
// falls back to the atlas's replacement glyph.
TEST_F(FontSetTest, EveryScriptsSampleNameIsDrawnWithoutAReplacementGlyph) {
    const struct {
        const char* script;
        const char* name;
    } samples[] = {
        {"Polish", "Łukasz Żółć"},
        {"Czech and Turkish", "Řehoř Şahin Ğ"},
        {"Greek", "Γιώργος Παπαδόπουλος"},
        {"Russian", "Дмитрий Шостакович"},
        {"Ukrainian", "Їжак Ґалаґан"},
        {"Japanese", "さくら カタカナ 桜井翔"},
        {"Chinese", "李小龙 张伟"},
        {"Korean", "김민준"},
        {"Vietnamese", "Nguyễn Thị Ánh"},
        {"Armenian and Georgian", "Արամ ნინო"},
    };
    for (const auto& sample : samples) fonts->Need(sample.name);
    ASSERT_TRUE(fonts->Rebuild()) << "new characters build the atlas again";
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.script);
        EXPECT_FALSE(fonts->FirstUndrawable(sample.name).has_value());
        for (char32_t c : DecodeUtf8(sample.name)) {
            EXPECT_TRUE(fonts->Holds(c)) << "U+" << std::hex << static_cast<uint32_t>(c) << " from '"
                                         << fonts->FileFor(c) << "'";
        }
    }
    EXPECT_FALSE(fonts->Rebuild()) << "nothing new asked for, nothing built";
}

// What no font can draw as written is told apart, so the name field can refuse it.
TEST_F(FontSetTest, CharactersNoFontDrawsAsWrittenAreUndrawable) {
    const struct {
        const char* what;
        const char* text;
        char32_t first;
    } cases[] = {
        {"an emoji past the first plane", "Ann\xF0\x9F\x98\x80", 0x1F600},
        {"Arabic, whose letters join", "\xD8\xB9\xD9\x84\xD9\x8A", 0x0639},
        {"a private-use sign", "x\xEE\x80\x80", 0xE000},
        {"a combining accent", "e\xCC\x81", 0x0301},
        {"a control character", "a\tb", 0x09},
        {"a broken byte", "ok\xFF", ReplacementCharacter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto first = fonts->FirstUndrawable(c.text);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(*first, c.first);
        fonts->Need(c.text);
    }
    EXPECT_FALSE(fonts->Rebuild()) << "undrawable characters do not grow the atlas";
}

// A name longer than its field is cut between characters and ends in an ellipsis; one that fits
// is left alone.
TEST_F(FontSetTest, LongNamesEndInAnEllipsisWithinTheirWidth) {
    const std::string forty = "Aleksandra Wiśniewska-Grzybowska Żółćęąń";
    ASSERT_EQ(CountCharacters(forty), 40u);
    fonts->Need(forty);
    fonts->Rebuild();
    ImFont& font = *fonts->Regular();
    const float width = 200.0f;
    const std::string cut = ui::EllipsizeToWidth(font, 18.0f, forty, width);
    EXPECT_LT(CountCharacters(cut), 40u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(font.CalcTextSizeA(18.0f, 1e6f, 0.0f, cut.c_str()).x, width);
    EXPECT_EQ(forty.rfind(cut.substr(0, cut.size() - 3), 0), 0u) << "a start of the name, never a broken character";
    EXPECT_EQ(ui::EllipsizeToWidth(font, 18.0f, "Ola", width), "Ola");
}

}  // namespace
}  // namespace dw

#endif
