#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace dw {
namespace {

std::filesystem::path SourceRoot() { return std::filesystem::path(APP_SOURCE_DATA_DIR).parent_path(); }

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The code block that follows `heading` in `notes`; empty when there is none.
std::string QuoteUnder(const std::string& notes, const std::string& heading) {
    const size_t section = notes.find(heading);
    if (section == std::string::npos) return {};
    const std::string open = "```cpp\n";
    const size_t begin = notes.find(open, section);
    const size_t nextSection = notes.find("\n## ", section + heading.size());
    if (begin == std::string::npos || begin > nextSection) return {};
    const size_t end = notes.find("```", begin + open.size());
    if (end == std::string::npos) return {};
    return notes.substr(begin + open.size(), end - begin - open.size());
}

// The notes quote code to show an order a reader must be able to trust: each quote is the code
// as it stands, word for word.
TEST(NotesTest, QuotedCodeIsTheCodeAsWritten) {
    struct Quote {
        const char* heading;
        const char* source;
    };
    const Quote quotes[] = {
        {"## The frame (`RaftGame::Frame`)", "game/content/RaftGame.cpp"},
    };
    const std::string notes = ReadText(SourceRoot() / "docs/ARCHITECTURE.md");
    ASSERT_FALSE(notes.empty());
    for (const Quote& quote : quotes) {
        const std::string code = QuoteUnder(notes, quote.heading);
        ASSERT_FALSE(code.empty()) << "docs/ARCHITECTURE.md has no code block under " << quote.heading;
        EXPECT_NE(ReadText(SourceRoot() / quote.source).find(code), std::string::npos)
            << "The notes' quote under " << quote.heading << " is no longer what " << quote.source
            << " says; quote it again:\n"
            << code;
    }
}

}  // namespace
}  // namespace dw
