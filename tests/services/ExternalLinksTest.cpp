#include "platform/services/DeviceIdentifier.h"
#include "platform/services/ExternalLinks.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace dw {
namespace {

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An opener that writes how many arguments it got and each on its own line.
std::filesystem::path FakeOpener(const test::TempDir& dir) {
    const auto script = dir.Path() / "fake-open";
    std::ofstream(script) << "#!/bin/sh\nout=\"$(dirname \"$0\")/opened.txt\"\n"
                             "echo \"$#\" > \"$out.tmp\"\nfor a in \"$@\"; do echo \"$a\" >> \"$out.tmp\"; done\n"
                             "mv \"$out.tmp\" \"$out\"\n";
    chmod(script.c_str(), 0755);
    return script;
}

TEST(ExternalLinksTest, OpenerGetsTheAddressAsItsOnlyArgumentWithoutAShell) {
    test::TempDir dir;
    ExternalLinks links(FakeOpener(dir).string());
    // Characters a shell would act on, all legal in an address.
    const std::string address = "https://driftwood-game.example/a;touch${IFS}pwned&b=$(id)|`id`";
    ASSERT_TRUE(links.Open(address));
    // The opener writes its file whole with a rename, so it is complete as soon as it appears.
    // The wait is a guard against an opener that never ran, long enough for a loaded machine.
    const auto opened = dir.Path() / "opened.txt";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(opened) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Slurp(opened), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
}

TEST(ExternalLinksTest, UnsafeAddressesAreRefusedAndAMissingOpenerIsOnlyLogged) {
    ExternalLinks links("driftwood-no-such-opener");
    for (const std::string bad : {"", "file:///etc/passwd", "javascript:alert(1)", "https://x.example/a b",
                                  "https://x.example/\nrm", "-https://x.example", "https://x.example/\x7f"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(links.Open(bad));
    }
    EXPECT_TRUE(links.Opened().empty());
    EXPECT_FALSE(links.Open("https://driftwood-game.example/terms")) << "nothing installed to open it";
    EXPECT_EQ(links.Opened().size(), 1u);

    ExternalLinks headless("xdg-open", false);
    EXPECT_TRUE(headless.Open("https://driftwood-game.example/terms"));
    EXPECT_EQ(headless.Opened(), std::vector<std::string>{"https://driftwood-game.example/terms"});
}

TEST(DeviceIdentifierTest, MadeOnceAndKeptAndADamagedOneReplaced) {
    test::TempDir dir;
    const std::string first = DeviceIdentifier::Load(dir.Path());
    EXPECT_TRUE(DeviceIdentifier::IsValid(first)) << first;
    EXPECT_EQ(DeviceIdentifier::Load(dir.Path()), first);

    std::ofstream(dir.Path() / DeviceIdentifier::FileName) << "not-an-id; rm -rf /\n";
    const std::string replaced = DeviceIdentifier::Load(dir.Path());
    EXPECT_TRUE(DeviceIdentifier::IsValid(replaced));
    EXPECT_NE(replaced, first);
    EXPECT_EQ(DeviceIdentifier::Load(dir.Path()), replaced);
}


// A data directory in a shared place may hold names planted by someone else: the identifier is
// written to a file made for it alone, so a link waiting under any name beside is never followed.
TEST(DeviceIdentifierTest, ALinkPlantedBesideIsNeverFollowed) {
    test::TempDir dir, elsewhere;
    const auto victim = elsewhere.Path() / "victim";
    std::ofstream(victim) << "someone else's file\n";
    std::filesystem::create_symlink(victim, dir.Path() / (std::string(DeviceIdentifier::FileName) + ".new"));

    const std::string identifier = DeviceIdentifier::Load(dir.Path());
    EXPECT_TRUE(DeviceIdentifier::IsValid(identifier)) << identifier;
    std::ifstream in(victim);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "someone else's file\n");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.Path() / DeviceIdentifier::FileName));
    EXPECT_EQ(DeviceIdentifier::Load(dir.Path()), identifier);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 2u) << "the identifier and the planted link, nothing left over";
}

}  // namespace
}  // namespace dw
