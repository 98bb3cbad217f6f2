#include "platform/json/DataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace dw {
namespace {

// The README's links lead to files of the project: a clone holds nothing outside it.
TEST(DocsTest, EveryLinkInTheReadmeLeadsToAFileOfTheProject) {
    const std::filesystem::path root = std::filesystem::path(APP_SOURCE_DATA_DIR).parent_path();
    std::ifstream in(root / "README.md");
    const std::string readme(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(readme.empty());
    // Markdown links and paths in backticks that name a document.
    const std::regex linked(R"(\]\(([^)#]+)\)|`([^`\s]+\.md)`)");
    int links = 0;
    for (std::sregex_iterator it(readme.begin(), readme.end(), linked), end; it != end; ++it) {
        const std::string target = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        if (target.find("://") != std::string::npos) continue;
        ++links;
        EXPECT_EQ(target.find(".."), std::string::npos) << target << " lies outside the project";
        EXPECT_TRUE(std::filesystem::exists(root / target)) << target << " is not in the project";
    }
    EXPECT_GT(links, 0) << "the README links the architecture notes";
}

}  // namespace
}  // namespace dw
