#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace dw::ui {

// The UI's two faces, regular and bold, in one ImGui atlas that holds only the glyphs the texts
// need: Latin-1 and punctuation from the start, every other character once a text asks for it.
// A character the face's own file lacks is taken from the first installed font fontconfig finds
// that has it, so a name in any script that can be drawn letter by letter shows as written.
// The ImFont pointers stay the same for the set's whole life, across rebuilds.
class FontSet {
public:
    struct Face {
        std::string path;  // a TrueType or OpenType file
        float size = 18.0f;  // px
    };

    // Throws std::runtime_error when a face's file cannot be read.
    FontSet(ImFontAtlas& atlas, Face regular, Face bold);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    ImFont* Regular() const { return _regular; }
    ImFont* Bold() const { return _bold; }

    // Whether this character can be drawn: a face or an installed font has it, and it stands on
    // its own (scripts written right to left or whose letters join or stack need a shaper,
    // which the UI does not have, and so cannot be drawn letter by letter).
    bool CanDraw(char32_t c);
    // The first character of the text that cannot be drawn (an unreadable byte counts as U+FFFD).
    std::optional<char32_t> FirstUndrawable(std::string_view utf8);
    // Notes the characters a text needs; those not yet in the atlas go in at the next Rebuild.
    void Need(std::string_view utf8);
    // Builds the atlas again when texts asked for new characters; true when it did, so the
    // texture must go up again.
    bool Rebuild();
    // Whether the atlas as built holds a glyph of its own for the character, in both faces.
    bool Holds(char32_t c) const;
    // The file that draws the character, if any ("" when none).
    std::string FileFor(char32_t c);

private:
    struct Source {
        std::string path;
        int index = 0;  // face within a collection
        std::vector<unsigned char> data;
        void* charset = nullptr;  // FcCharSet*
    };
    Source* Load(const std::string& path, int index);
    // The source that draws c for the face (its own file first), or none.
    Source* SourceFor(Source& own, char32_t c);
    void Build();

    ImFontAtlas& _atlas;
    ImFont* _regular = nullptr;
    ImFont* _bold = nullptr;
    Face _regularFace, _boldFace;
    std::deque<Source> _sources;              // stable addresses
    Source* _regularSource = nullptr;
    Source* _boldSource = nullptr;
    std::map<char32_t, Source*> _fallbacks;   // a character the faces lack: who has it (none: nobody)
    std::set<char32_t> _wanted;               // every character asked for beyond the base
    std::bitset<0x10000> _settled;            // in the atlas, or known to be undrawable
    bool _dirty = false;
    std::deque<std::vector<uint16_t>> _ranges;  // kept alive while the atlas holds pointers to them
};

// The longest start of `text` that fits `width` px at `size` with an ellipsis after it, cut
// between characters (the whole text when it fits as it is).
std::string EllipsizeToWidth(ImFont& font, float size, const std::string& text, float width);

}  // namespace dw::ui
