/*
 * Turns the characters that texts ask for into glyphs in one ImGui atlas. A text passes through
 * Need, which notes each new drawable character and marks the set dirty; Rebuild then runs Build,
 * which shares the noted characters out among font files and bakes the atlas anew. SourceFor picks
 * the file for a character, asking fontconfig when the face's own file lacks it, and Load keeps
 * each file's bytes and coverage for both faces. Need therefore has to come before Rebuild, and
 * the texture upload after it. EllipsizeToWidth stands apart and measures with a finished font.
 */
#include "platform/ui/fonts/FontSet.h"

#include "platform/core/Log.h"
#include "platform/core/Utf8.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dw::ui {
namespace {

// In the atlas from the start: Latin-1, general punctuation (the ellipsis), arrows and shapes.
constexpr char32_t BaseRanges[][2] = {{0x0020, 0x00FF}, {0x2000, 0x206F}, {0x2190, 0x21FF}, {0x25A0, 0x25FF}};

// Both ends of a range count as inside, here and in NeedsShaping.
bool InBase(char32_t c) {
    return std::any_of(std::begin(BaseRanges), std::end(BaseRanges), [c](const auto& r) { return c >= r[0] && c <= r[1]; });
}

// Characters that cannot be drawn one glyph after another: right-to-left scripts, scripts whose
// letters join, reorder or stack, combining marks drawn over the letter before them, and
// controls. The atlas also holds only 16-bit characters (no emoji beyond the first plane).
bool NeedsShaping(char32_t c) {
    constexpr char32_t Ranges[][2] = {
        {0x0000, 0x001F}, {0x007F, 0x009F},  // controls
        {0x0300, 0x036F},                    // combining diacritics
        {0x0590, 0x08FF},                    // Hebrew, Arabic, Syriac, Thaana, N'Ko, Samaritan
        {0x0900, 0x0DFF},                    // the Indic scripts
        {0x0E00, 0x0FFF},                    // Thai, Lao, Tibetan
        {0x1000, 0x109F},                    // Myanmar
        {0x1780, 0x18AF},                    // Khmer, Mongolian
        {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F},  // more combining marks
        {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2066, 0x2069},  // zero-width and direction controls
        {0xD800, 0xDFFF},                    // surrogates
        {0xE000, 0xF8FF},                    // private use: no font means the same thing by it
        {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF},  // Hebrew and Arabic presentation forms, BOM
        {0xFFF0, 0xFFFF},                    // specials, the replacement character among them
    };
    // Tested before the table, which ends at U+FFFF: U+1F600 is refused here.
    if (c > 0xFFFF) return true;
    return std::any_of(std::begin(Ranges), std::end(Ranges), [c](const auto& r) { return c >= r[0] && c <= r[1]; });
}

// An unreadable file and an empty one both give an empty vector, which Load takes as failure.
std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Runs of consecutive characters as ImGui's zero-terminated pairs.
std::vector<uint16_t> ToRanges(const std::vector<char32_t>& sorted) {
    // Needs ascending input without duplicates. 41 42 43 50 (hex) becomes 41 43, 50 50, 0: a lone
    // character is a run whose two ends are equal. U+0000 must not be in it, since ImGui would
    // take it for the end of the list.
    std::vector<uint16_t> ranges;
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
        ranges.push_back(static_cast<uint16_t>(sorted[i]));
        ranges.push_back(static_cast<uint16_t>(sorted[j]));
        i = j + 1;
    }
    ranges.push_back(0);
    return ranges;
}

}  // namespace

// Throws if either face fails to load; otherwise the first atlas, with the base characters alone,
// is ready on return.
FontSet::FontSet(ImFontAtlas& atlas, Face regular, Face bold)
    : _atlas(atlas), _regularFace(std::move(regular)), _boldFace(std::move(bold)) {
    static_assert(sizeof(ImWchar) == sizeof(uint16_t), "the atlas's ranges are built as 16-bit characters");
    FcInit();
    _regularSource = Load(_regularFace.path, 0);
    _boldSource = Load(_boldFace.path, 0);
    if (!_regularSource || !_boldSource) {
        throw std::runtime_error("the font " + (_regularSource ? _boldFace.path : _regularFace.path) + " cannot be read");
    }
    // The two ImFont objects are made once and handed to the atlas, which deletes them with
    // itself. Build refills these same objects, so the pointers callers hold stay good.
    _regular = IM_NEW(ImFont);
    _bold = IM_NEW(ImFont);
    _atlas.Fonts.push_back(_regular);
    _atlas.Fonts.push_back(_bold);
    // Marking the base as settled makes Need pass over it, so it never enters _wanted.
    for (const auto& r : BaseRanges) {
        for (char32_t c = r[0]; c <= r[1]; ++c) _settled.set(c);
    }
    Build();
}

FontSet::~FontSet() {
    for (Source& source : _sources) {
        if (source.charset) FcCharSetDestroy(static_cast<FcCharSet*>(source.charset));
    }
}

// One Source per file and face index: two faces that name the same file share its bytes even at
// different sizes. A failed load adds nothing to _sources and gives null.
FontSet::Source* FontSet::Load(const std::string& path, int index) {
    for (Source& source : _sources) {
        if (source.path == path && source.index == index) return &source;
    }
    Source source;
    source.path = path;
    source.index = index;
    source.data = ReadFile(path);
    if (source.data.empty()) return nullptr;
    int count = 0;
    FcPattern* query = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), static_cast<unsigned>(index),
                                       nullptr, &count);
    if (query) {
        FcCharSet* charset = nullptr;
        // The charset found belongs to the pattern, so a reference of its own is taken before the
        // pattern is destroyed; the destructor gives it back.
        if (FcPatternGetCharSet(query, FC_CHARSET, 0, &charset) == FcResultMatch) source.charset = FcCharSetCopy(charset);
        FcPatternDestroy(query);
    }
    if (!source.charset) return nullptr;
    _sources.push_back(std::move(source));
    return &_sources.back();
}

// The cache is keyed by character alone, which works for both faces because the fontconfig search
// does not depend on `own`. If regular has a character and bold lacks it, only bold takes the
// fallback.
FontSet::Source* FontSet::SourceFor(Source& own, char32_t c) {
    if (FcCharSetHasChar(static_cast<FcCharSet*>(own.charset), c)) return &own;
    if (const auto known = _fallbacks.find(c); known != _fallbacks.end()) return known->second;
    Source* found = nullptr;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    // Fontconfig wants both substitutions done on a pattern before it is sorted against the
    // installed fonts.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    // Goes from the best match down and stops at the first font that loads; a null font set skips
    // the loop.
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcCharSet* charset = nullptr;
        FcChar8* file = nullptr;
        FcChar8* format = nullptr;
        FcBool colour = FcFalse;
        int index = 0;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !FcCharSetHasChar(charset, c)) continue;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        // Outlines only: bitmap fonts and colour emoji pictures are no glyphs the atlas can cut.
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch) {
            const std::string kind = reinterpret_cast<const char*>(format);
            if (kind != "TrueType" && kind != "CFF") continue;
        }
        if (FcPatternGetBool(font, FC_COLOR, 0, &colour) == FcResultMatch && colour) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        found = Load(reinterpret_cast<const char*>(file), index);
        // Load queries the file afresh, so its coverage is checked again; if the character is
        // missing there, the search goes on with the next font.
        if (found && !FcCharSetHasChar(static_cast<FcCharSet*>(found->charset), c)) found = nullptr;
    }
    // `file`, `format` and `charset` point into this set, so it is released only after the loop.
    if (fonts) FcFontSetDestroy(fonts);
    FcPatternDestroy(pattern);
    // A failed search is stored too, as null, so it is not repeated for the same character.
    _fallbacks[c] = found;
    if (found) Log::Info("Fonts: U+{:04X} from {}", static_cast<uint32_t>(c), found->path);
    return found;
}

// Shaping is tested first, so U+0085 and U+200B are refused although they lie in the base ranges.
// Beyond the base, both faces need a source, or a text would lose letters when set in bold.
bool FontSet::CanDraw(char32_t c) {
    if (NeedsShaping(c)) return false;
    if (InBase(c)) return true;
    return SourceFor(*_regularSource, c) && SourceFor(*_boldSource, c);
}

std::optional<char32_t> FontSet::FirstUndrawable(std::string_view utf8) {
    for (char32_t c : DecodeUtf8(utf8)) {
        if (!CanDraw(c)) return c;
    }
    return std::nullopt;
}

void FontSet::Need(std::string_view utf8) {
    // Plain ASCII, most of what is drawn, is always there.
    if (std::all_of(utf8.begin(), utf8.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) return;
    for (char32_t c : DecodeUtf8(utf8)) {
        // The size test comes first because bitset::test throws beyond U+FFFF.
        if (c > 0xFFFF || _settled.test(c)) continue;
        // Settled before it is known to be drawable, so an undrawable character costs one lookup,
        // not one for each text that holds it.
        _settled.set(c);
        if (!CanDraw(c)) continue;
        _wanted.insert(c);
        _dirty = true;
    }
}

bool FontSet::Rebuild() {
    if (!_dirty) return false;
    Build();
    return true;
}

void FontSet::Build() {
    _dirty = false;
    // The old configs point into _ranges, so they go before it is emptied. Neither clear call
    // removes the ImFont objects.
    _atlas.ClearInputData();
    _atlas.ClearTexData();
    _ranges.clear();
    std::vector<char32_t> base;
    for (const auto& r : BaseRanges) {
        for (char32_t c = r[0]; c <= r[1]; ++c) base.push_back(c);
    }
    const auto addFace = [&](ImFont* font, const Face& face, Source& own) {
        // Each character goes to the first source that has it: the face's own file, then fallbacks.
        std::map<Source*, std::vector<char32_t>> bySource;
        // Base characters go to the face's own file unchecked; one it lacks gets no fallback
        // glyph.
        for (char32_t c : base) bySource[&own].push_back(c);
        for (char32_t c : _wanted) {
            if (Source* source = SourceFor(own, c)) bySource[source].push_back(c);
        }
        // The face's own file leads because ImGui can merge further sources only into a font that
        // already has a first one.
        std::vector<Source*> order{&own};
        for (const auto& [source, chars] : bySource) {
            if (source != &own) order.push_back(source);
        }
        for (Source* source : order) {
            auto& chars = bySource[source];
            if (chars.empty()) continue;
            // Base and wanted characters were appended one after the other, so U+0142 may follow
            // U+25FF; ToRanges needs them in order.
            std::sort(chars.begin(), chars.end());
            chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
            _ranges.push_back(ToRanges(chars));
            ImFontConfig config;
            config.FontData = source->data.data();
            config.FontDataSize = static_cast<int>(source->data.size());
            config.FontDataOwnedByAtlas = false;  // the set keeps each file once, for both faces
            config.FontNo = source->index;
            config.SizePixels = face.size;
            config.OversampleH = 2;
            // The atlas keeps this pointer, not a copy. _ranges is a deque, so later push_backs
            // leave the earlier vectors where they are.
            config.GlyphRanges = reinterpret_cast<const ImWchar*>(_ranges.back().data());
            config.MergeMode = source != &own;
            // Configs are pushed by hand with a target font, since AddFont would make a new ImFont
            // for each source that is not merged.
            config.DstFont = font;
            _atlas.ConfigData.push_back(config);
        }
    };
    addFace(_regular, _regularFace, *_regularSource);
    addFace(_bold, _boldFace, *_boldSource);
    _atlas.Build();
}

bool FontSet::Holds(char32_t c) const {
    // Without this the cast would wrap: U+10041 would be looked up as U+0041, "A".
    if (c > 0xFFFF) return false;
    const auto glyph = static_cast<ImWchar>(c);
    return _regular->FindGlyphNoFallback(glyph) && _bold->FindGlyphNoFallback(glyph);
}

// Asks for the regular face only and does not test for shaping, so a path can come back for a
// character CanDraw refuses.
std::string FontSet::FileFor(char32_t c) {
    Source* source = SourceFor(*_regularSource, c);
    return source ? source->path : std::string();
}

std::string EllipsizeToWidth(ImFont& font, float size, const std::string& text, float width) {
    const auto measure = [&](std::string_view part) {
        return font.CalcTextSizeA(size, 1e6f, 0.0f, part.data(), part.data() + part.size()).x;
    };
    if (measure(text) <= width) return text;
    static constexpr std::string_view Dots = "\xE2\x80\xA6";  // …
    const size_t count = CountCharacters(text);
    // The most characters whose width with the ellipsis still fits.
    size_t low = 0, high = count;
    // Binary search: `low` characters are known to fit (or `low` is 0), and more than `high` are
    // known not to. Rounding `mid` up is what ends it: with low 3 and high 4, rounding down would
    // try 3 again for ever.
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        if (measure(FirstCharacters(text, mid) + std::string(Dots)) <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // Trailing spaces go, so "New York" cut after four characters reads "New…". If nothing fits,
    // the ellipsis is returned alone, even when it is wider than `width`.
    std::string cut = FirstCharacters(text, low);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut + std::string(Dots);
}

}  // namespace dw::ui
