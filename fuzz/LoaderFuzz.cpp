// A seeded mutation loop over the loaders: saved texts (every record key and the integer keys,
// starting from real saves) through the data store, and designer data files through their
// readers. Built with the sanitizers, a crash or a sanitizer report stops it with the input
// that did it (crash-input.txt in --out); an input that takes longer than the hang limit
// stops it too. scripts/fuzz builds it and makes the saves to start from.
//
//   driftwood_fuzz --loader saves|data|all --inputs N --seed S --saves DIR [DIR...] --out DIR

#include "game/start/DataManager.h"
#include "platform/core/Log.h"
#include "platform/json/DataFile.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/DataLoaders.h"

#include <sqlite3.h>

#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define DW_HAS_SANITIZER_CALLBACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DW_HAS_SANITIZER_CALLBACK 1
#endif
#endif
#ifdef DW_HAS_SANITIZER_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

namespace dw {
namespace {

constexpr int HangSeconds = 30;  // one input taking longer than this is a hang (a busy machine stalls for seconds)

// The input being tried, written out when the process dies on it.
std::string g_currentName;
std::string g_currentInput;
std::filesystem::path g_outDir;

void WriteCurrentInput() {
    if (g_outDir.empty()) return;
    const auto file = g_outDir / "crash-input.txt";
    if (FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(g_currentName.data(), 1, g_currentName.size(), out);
        std::fputc('\n', out);
        std::fwrite(g_currentInput.data(), 1, g_currentInput.size(), out);
        std::fclose(out);
        std::fprintf(stderr, "fuzz: the input is in %s\n", file.c_str());
    }
}

void OnAlarm(int) {
    const char message[] = "fuzz: an input took longer than the hang limit\n";
    [[maybe_unused]] auto ignored = write(2, message, sizeof message - 1);
    WriteCurrentInput();
    std::_Exit(3);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Mutations of JSON texts: blind byte edits, and edits that know where numbers, texts and
// brackets stand, with the values that broke the game before.
class Mutator {
public:
    explicit Mutator(uint64_t seed) : _random(seed) {}

    std::string Mutate(std::string text, const std::vector<std::string>& corpus) {
        // Half the inputs only swap numbers, so they stay JSON and reach the range checks.
        if (Below(2) == 0) {
            const auto tokens = Tokens(text, true);
            if (!tokens.empty()) {
                for (size_t i = 0, n = 1 + Below(3); i < n; ++i) {
                    const auto found = Tokens(text, true);
                    if (found.empty()) break;
                    const auto [at, length] = found[Below(found.size())];
                    text.replace(at, length, HostileNumber());
                }
                return text;
            }
        }
        const int edits = 1 + static_cast<int>(Below(4));
        for (int i = 0; i < edits; ++i) text = MutateOnce(std::move(text), corpus);
        if (text.size() > MaxInputBytes) text.resize(MaxInputBytes);
        return text;
    }

    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(_random); }

private:
    static constexpr size_t MaxInputBytes = 1u << 20;

    const std::string& HostileNumber() {
        static const std::vector<std::string> numbers = {
            "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967298",
            "9223372036854775807", "9223372036854775808", "-9223372036854775809", "18446744073709551615",
            "18446744073709551616", "99999999999999999999", "1e12", "1e308", "-1e308", "1e309", "-0", "0.5",
            "-1", "0", "1", "3", "4", "1000000", "1e-320", "NaN", "Infinity", "-Infinity", "1E400"};
        return numbers[Below(numbers.size())];
    }

    const std::string& HostileValue() {
        static const std::vector<std::string> values = {
            "null", "true", "false", "\"\"", "\"Gold\"", "\"Fish\"", "\"WeaponBox\"", "\"\xff\xfe\"", "\"\\ud800\"",
            "\"\\u0000\"", "{}", "[]", "[[]]", "{\"list\":[]}", "[1,2,3]", "{\"itemData\":[]}", "\"" + std::string(300, 'k') + "\""};
        return values[Below(values.size())];
    }

    // Where number-like, text or bracket tokens start in the text.
    std::vector<std::pair<size_t, size_t>> Tokens(const std::string& text, bool numbers) {
        std::vector<std::pair<size_t, size_t>> found;
        for (size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (numbers && (c == '-' || (c >= '0' && c <= '9'))) {
                size_t end = i + 1;
                while (end < text.size() && std::strchr("0123456789.eE+-", text[end])) ++end;
                found.push_back({i, end - i});
                i = end;
            } else if (!numbers && c == '"') {
                size_t end = i + 1;
                while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
                found.push_back({i, std::min(end + 1, text.size()) - i});
                i = end + 1;
            } else {
                ++i;
            }
        }
        return found;
    }

    std::string MutateOnce(std::string text, const std::vector<std::string>& corpus) {
        switch (Below(12)) {
            case 0:  // flip a byte
                if (!text.empty()) text[Below(text.size())] ^= static_cast<char>(1 << Below(8));
                break;
            case 1:  // insert a random byte
                text.insert(text.begin() + static_cast<long>(Below(text.size() + 1)), static_cast<char>(Below(256)));
                break;
            case 2: {  // delete a run
                if (text.empty()) break;
                const size_t at = Below(text.size());
                text.erase(at, 1 + Below(std::min<size_t>(64, text.size() - at)));
                break;
            }
            case 3: {  // duplicate a run (grows lists)
                if (text.empty()) break;
                const size_t at = Below(text.size());
                const std::string run = text.substr(at, 1 + Below(std::min<size_t>(256, text.size() - at)));
                const size_t times = 1 + Below(Below(2) ? 4 : 200);
                std::string copies;
                for (size_t i = 0; i < times; ++i) copies += run;
                text.insert(at, copies);
                break;
            }
            case 4:
            case 5: {  // a number becomes a hostile one
                const auto tokens = Tokens(text, true);
                if (tokens.empty()) break;
                const auto [at, length] = tokens[Below(tokens.size())];
                text.replace(at, length, HostileNumber());
                break;
            }
            case 6: {  // a text becomes another value
                const auto tokens = Tokens(text, false);
                if (tokens.empty()) break;
                const auto [at, length] = tokens[Below(tokens.size())];
                text.replace(at, length, HostileValue());
                break;
            }
            case 7: {  // a number becomes another value
                const auto tokens = Tokens(text, true);
                if (tokens.empty()) break;
                const auto [at, length] = tokens[Below(tokens.size())];
                text.replace(at, length, HostileValue());
                break;
            }
            case 8: {  // deep nesting somewhere
                const size_t depth = Below(3) == 0 ? 100000 : 1 + Below(80);
                const bool arrays = Below(2);
                std::string deep(depth, arrays ? '[' : '{');
                if (!arrays) {
                    deep.clear();
                    for (size_t i = 0; i < depth; ++i) deep += "{\"a\":";
                    deep += "1" + std::string(depth, '}');
                } else {
                    deep += std::string(depth, ']');
                }
                text.insert(Below(text.size() + 1), deep);
                break;
            }
            case 9: {  // splice with another text of the corpus
                if (corpus.empty()) break;
                const std::string& other = corpus[Below(corpus.size())];
                const size_t at = Below(text.size() + 1);
                const size_t from = Below(other.size() + 1);
                text = text.substr(0, at) + other.substr(from);
                break;
            }
            case 10: {  // cut the text short
                if (!text.empty()) text.resize(Below(text.size()));
                break;
            }
            default: {  // a bracket or quote goes missing or doubles
                static const char marks[] = "[]{}\",:";
                if (text.empty()) break;
                const size_t at = Below(text.size());
                if (std::strchr(marks, text[at])) {
                    if (Below(2)) text.erase(at, 1); else text.insert(at, 1, text[at]);
                } else {
                    text.insert(at, 1, marks[Below(sizeof marks - 1)]);
                }
                break;
            }
        }
        return text;
    }

    std::mt19937_64 _random;
};

// Rows of prefs_damaged, counted on a connection of our own: reading them all back after each
// input would cost more than the input.
class DamagedRows {
public:
    explicit DamagedRows(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(_db, "SELECT count(*) FROM prefs_damaged", -1, &_count, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "fuzz: cannot count the damaged rows of %s\n", file.c_str());
            std::exit(2);
        }
    }
    ~DamagedRows() {
        sqlite3_finalize(_count);
        sqlite3_close(_db);
    }
    DamagedRows(const DamagedRows&) = delete;
    DamagedRows& operator=(const DamagedRows&) = delete;

    long long Count() {
        long long rows = sqlite3_step(_count) == SQLITE_ROW ? sqlite3_column_int64(_count, 0) : -1;
        sqlite3_reset(_count);
        return rows;
    }

private:
    sqlite3* _db = nullptr;
    sqlite3_stmt* _count = nullptr;
};

// Every key as SaveToPrefs writes it, staged only: a commit per input would cost more than the load.
void StageAsSaved(DataManager& data, PrefsStore& prefs) {
    prefs.SetInt(DataManager::SoundKey, data.sound->Value() ? 1 : 0);
    prefs.SetInt(DataManager::MusicKey, data.music->Value() ? 1 : 0);
    prefs.SetInt(DataManager::VibrationKey, data.vibration->Value() ? 1 : 0);
    prefs.SetInt(DataManager::PlayerLevelKey, data.playerLevel->Value());
    prefs.SetInt(DataManager::ClientLevelKey, data.clientLevel->Value());
    prefs.SetInt(DataManager::OnBoardingKey, data.onBoarding ? 1 : 0);
    prefs.SetInt(DataManager::DidUseTrashBinKey, data.didUsedTrashBin ? 1 : 0);
    prefs.SetInt(DataManager::PlayerGoldAmountKey, data.playerGoldAmount->Value());
    prefs.SetString(DataManager::ChapterStatusKey, ToJsonText(data.chapterStatus));
    prefs.SetString(DataManager::GroundGoldStackKey, ToJsonText(data.groundGoldStack));
    prefs.SetString(DataManager::PlayerCrewDataKey, ToJsonText(data.playerCrewData));
    prefs.SetString(DataManager::UnlockPointDataKey, ToJsonText(data.unlockPoint));
    prefs.SetString(DataManager::StoreDataKey, ToJsonText(data.store));
    prefs.SetString(DataManager::FactoryDataKey, ToJsonText(data.factory));
    prefs.SetString(DataManager::HireDataKey, ToJsonText(data.hr));
    prefs.SetString(DataManager::CrewDataKey, ToJsonText(data.crew));
    prefs.SetString(DataManager::WeaponGeneratorKey, ToJsonText(data.weaponGenerator));
    prefs.SetString(DataManager::BattleTriggerKey, ToJsonText(data.battleTrigger));
}

struct Tally {
    long long inputs = 0;
    std::map<std::string, long long> outcomes;
    double slowest = 0;  // s
    std::string slowestName;
};

// Runs one input with the hang alarm armed, keeping it for the crash report.
template <class Run>
void TryInput(Tally& tally, const std::string& name, const std::string& input, Run run) {
    g_currentName = name;
    g_currentInput = input;
    alarm(HangSeconds);
    const auto start = std::chrono::steady_clock::now();
    const std::string outcome = run();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    alarm(0);
    ++tally.inputs;
    ++tally.outcomes[outcome];
    if (took > tally.slowest) {
        tally.slowest = took;
        tally.slowestName = name;
    }
}

void Report(const char* loader, const Tally& tally, double wall) {
    std::printf("fuzz: %s loader: %lld inputs in %.1f s, no crash, no sanitizer report, no hang; slowest %.1f ms (%s);",
                loader, tally.inputs, wall, tally.slowest * 1000, tally.slowestName.c_str());
    for (const auto& [outcome, count] : tally.outcomes) std::printf(" %s %lld", outcome.c_str(), count);
    std::printf("\n");
    std::fflush(stdout);
}

const std::vector<const char*>& RecordKeys() {
    static const std::vector<const char*> keys = {
        DataManager::ChapterStatusKey, DataManager::GroundGoldStackKey, DataManager::PlayerCrewDataKey,
        DataManager::UnlockPointDataKey, DataManager::StoreDataKey,     DataManager::FactoryDataKey,
        DataManager::HireDataKey,        DataManager::CrewDataKey,      DataManager::WeaponGeneratorKey,
        DataManager::BattleTriggerKey};
    return keys;
}

const std::vector<const char*>& IntegerKeys() {
    static const std::vector<const char*> keys = {
        DataManager::SoundKey,      DataManager::MusicKey,          DataManager::VibrationKey,
        DataManager::PlayerLevelKey, DataManager::ClientLevelKey,   DataManager::OnBoardingKey,
        DataManager::DidUseTrashBinKey, DataManager::PlayerGoldAmountKey};
    return keys;
}

// Mutated texts of every record key, starting from the saves given, through the data store's
// load: parse, limits, and the damaged-text path. Integer keys get hostile values too.
int FuzzSaves(const std::vector<std::filesystem::path>& saves, long long inputs, uint64_t seed,
              const std::filesystem::path& scratch) {
    std::map<std::string, std::vector<std::string>> corpus;  // by key
    std::vector<std::string> all;
    for (const auto& dir : saves) {
        PrefsStore prefs(dir, PrefsStore::Access::ReadOnly);
        for (const char* key : RecordKeys()) {
            if (!prefs.HasKey(key)) continue;
            corpus[key].push_back(prefs.GetString(key));
            all.push_back(corpus[key].back());
        }
    }
    for (const char* key : RecordKeys()) {
        if (corpus[key].empty()) {
            std::fprintf(stderr, "fuzz: no save given holds \"%s\"\n", key);
            return 2;
        }
    }
    Mutator mutator(seed);
    Tally tally;
    const auto start = std::chrono::steady_clock::now();
    constexpr long long InputsPerStore = 500;  // damaged rows pile up and are read back: a fresh store now and then
    std::unique_ptr<DamagedRows> damagedRows;
    std::unique_ptr<PrefsStore> prefs;
    long long damagedBefore = 0;
    std::vector<long long> hostileIntegers = {0, 1, 2, -1, 2147483647, -2147483647 - 1, 1000000000, 1000000001, 10001};
    for (long long i = 0; i < inputs; ++i) {
        if (i % InputsPerStore == 0) {
            damagedRows.reset();
            prefs.reset();
            std::filesystem::remove_all(scratch / "saves");
            prefs = std::make_unique<PrefsStore>(scratch / "saves");
            damagedRows = std::make_unique<DamagedRows>(prefs->Path());
            prefs->SetInt(DataManager::LoginKey, 0);
            damagedBefore = 0;
        }
        const char* key = RecordKeys()[mutator.Below(RecordKeys().size())];
        const auto& seeds = corpus[key];
        const std::string text = mutator.Mutate(seeds[mutator.Below(seeds.size())], all);
        const char* intKey = IntegerKeys()[mutator.Below(IntegerKeys().size())];
        const int intValue = static_cast<int>(hostileIntegers[mutator.Below(hostileIntegers.size())]);
        TryInput(tally, std::string(key) + " #" + std::to_string(i), text, [&] {
            // Only the key under test holds a text; the others start fresh, so each load
            // parses what is being tried and little else.
            for (const char* other : RecordKeys()) prefs->DeleteKey(other);
            for (const char* other : IntegerKeys()) prefs->DeleteKey(other);
            prefs->SetString(key, text);
            prefs->SetInt(intKey, intValue);
            DataManager data(*prefs);
            data.Init({});
            const long long damaged = damagedRows->Count();
            // What was loaded, written as the game writes it and loaded again, must come back
            // whole, with nothing more set aside. Staged only: no commit per input.
            StageAsSaved(data, *prefs);
            DataManager again(*prefs);
            again.Init({});
            if (damagedRows->Count() != damaged) {
                std::fprintf(stderr, "fuzz: a save written after a load of \"%s\" did not load back whole\n", key);
                WriteCurrentInput();
                std::exit(4);
            }
            std::string outcome = damaged > damagedBefore ? "set-aside" : "read";
            damagedBefore = damaged;
            return outcome;
        });
        if (tally.inputs % 100000 == 0) Report("saves (so far)", tally, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    Report("saves", tally, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

// Mutated data files, each read by its loader from a scratch copy of data/.
int FuzzData(long long inputs, uint64_t seed, const std::filesystem::path& scratch) {
    const auto& loaders = test::DataLoaders();
    const auto dir = scratch / "data";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<std::string> names;
    std::map<std::string, std::string> shipped;
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(DataDirectory())) {
        std::filesystem::copy(entry.path(), dir / entry.path().filename());
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json") continue;
        if (!loaders.count(name)) {
            std::fprintf(stderr, "fuzz: %s has no loader here: add the one the game uses\n", name.c_str());
            return 2;
        }
        names.push_back(name);
        shipped[name] = ReadFile(entry.path());
        all.push_back(shipped[name]);
    }
    Mutator mutator(seed);
    Tally tally;
    const auto start = std::chrono::steady_clock::now();
    for (long long i = 0; i < inputs; ++i) {
        const std::string& name = names[mutator.Below(names.size())];
        const std::string text = mutator.Mutate(shipped[name], all);
        TryInput(tally, name + " #" + std::to_string(i), text, [&] {
            std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << text;
            std::string outcome = "loads";
            try {
                loaders.at(name)(dir);
            } catch (const DataError& error) {
                // A refusal names its file and quotes the bad value short.
                const std::string message = error.what();
                if (message.find(name) == std::string::npos || message.size() > 1000) {
                    std::fprintf(stderr, "fuzz: a data error without its file or too long: %.300s\n", message.c_str());
                    WriteCurrentInput();
                    std::exit(4);
                }
                outcome = "stops";
            }
            std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << shipped[name];
            return outcome;
        });
        if (tally.inputs % 100000 == 0) Report("data (so far)", tally, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    Report("data", tally, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: driftwood_fuzz --loader saves|data|all --inputs N --seed S --saves DIR [DIR...] --out DIR\n");
    return 2;
}

}  // namespace
}  // namespace dw

int main(int argc, char** argv) {
    using namespace dw;
    std::string loader = "all";
    long long inputs = 1000;
    uint64_t seed = 1;
    std::vector<std::filesystem::path> saves;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--loader") {
            loader = next();
        } else if (arg == "--inputs") {
            inputs = std::atoll(next().c_str());
        } else if (arg == "--seed") {
            seed = std::strtoull(next().c_str(), nullptr, 10);
        } else if (arg == "--out") {
            g_outDir = next();
        } else if (arg == "--saves") {
            while (i + 1 < argc && argv[i + 1][0] != '-') saves.emplace_back(argv[++i]);
        } else {
            return Usage();
        }
    }
    if (g_outDir.empty() || inputs <= 0 || (loader != "saves" && loader != "data" && loader != "all")) return Usage();
    if (loader != "data" && saves.empty()) return Usage();
    std::filesystem::create_directories(g_outDir);
    Log::Init();
    Log::SetLevel(spdlog::level::off);  // every damaged text is logged; millions of lines say nothing
    std::signal(SIGALRM, OnAlarm);
    // The sanitizers report a crash themselves; the callback adds the input that caused it.
#ifdef DW_HAS_SANITIZER_CALLBACK
    __sanitizer_set_death_callback(WriteCurrentInput);
#endif
    int code = 0;
    if (loader != "data") code = FuzzSaves(saves, inputs, seed, g_outDir);
    if (code == 0 && loader != "saves") code = FuzzData(inputs, seed, g_outDir);
    return code;
}
