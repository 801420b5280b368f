// The settings: their file read back exactly, a damaged one set aside and
// never trusted, the command line's choices kept for one run only, a store
// that refuses said once, and the page's storage alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "assist/files/player_files.h"
#include "assist/settings/settings.h"
#include "assist/stats/stats_keyed_store.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using assist::Deck;
using assist::Settings;
using assist::SettingsKeeper;
using assist::SettingsOverrides;
using assist::files::Join;

class SettingsFolder : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, used as the settings store's folder.
    void SetUp() override { folder_ = testing_support::TempFolder("settings"); }
    // Owner permissions are put back first so remove_all can empty a folder a test left without
    // them; failures are ignored through the error code.
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }
    std::string File() const { return Join(folder_, "settings"); }
    // Binary mode lets the bytes reach the file unchanged on every system, CR LF and NUL bytes
    // included.
    void Write(const std::string& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Lists the folder's entry names in directory_iterator's order, which is unspecified. Tests
    // compare a whole list only when it holds at most one name.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        return names;
    }
    // Each call builds a new keeper over the same folder, like a fresh start of the program, and
    // collects its notices into notices_.
    SettingsKeeper Open(SettingsOverrides overrides = {}) {
        return SettingsKeeper(assist::FileSettingsStore(folder_), overrides,
                              [this](const std::string& line) { notices_.push_back(line); });
    }

    std::string folder_;
    std::vector<std::string> notices_;
};

TEST(SettingsText, EveryChoiceReadsBackExactly) {
    // All 16 combinations of the four choices, in the order winnable, deck, sound, keys seen.
    for (bool winnable : {false, true})
        for (Deck deck : {Deck::Classic, Deck::FourColour})
            for (bool sound : {false, true})
                for (bool seen : {false, true}) {
                    const Settings s{winnable, deck, sound, seen};
                    Settings back;
                    ASSERT_TRUE(assist::ParseSettings(assist::FormatSettings(s), &back)) << assist::FormatSettings(s);
                    EXPECT_EQ(back, s);
                }
    // The defaults written out: winnable off, classic deck, sound on and keys not seen, under a
    // "kestrel-settings 1" tag line.
    EXPECT_EQ(assist::FormatSettings(Settings{}),
              "kestrel-settings 1\nwinnable=off\ndeck=classic\nsound=on\nkeys-seen=no\n");
}

TEST(SettingsText, DeckNames) {
    EXPECT_EQ(assist::ParseDeck("four-colour"), Deck::FourColour);
    EXPECT_EQ(assist::ParseDeck("classic"), Deck::Classic);
    // Names must match exactly: another spelling, capitals, a trailing space or a digit are
    // refused.
    for (const char* bad : {"", "four-color", "Four-colour", "classic ", "4"}) EXPECT_FALSE(assist::ParseDeck(bad)) << bad;
}

TEST_F(SettingsFolder, NoFileGivesTheDefaultsAndWritesNothingUntilAChange) {
    SettingsKeeper keeper = Open();
    EXPECT_EQ(keeper.Current(), Settings{});
    EXPECT_TRUE(notices_.empty());
    EXPECT_TRUE(Names().empty());
    // The first Change writes the whole file, all four lines.
    keeper.Change({true, Deck::FourColour, false, true});
    EXPECT_EQ(Read(File()), "kestrel-settings 1\nwinnable=on\ndeck=four-colour\nsound=off\nkeys-seen=yes\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"settings"});  // the new file was renamed into place
}

TEST_F(SettingsFolder, KeptAcrossARestart) {
    // The keeper is a temporary; its Change must have reached the file before the second Open
    // reads it.
    Open().Change({true, Deck::FourColour, false, false});
    SettingsKeeper again = Open();
    EXPECT_EQ(again.Current(), (Settings{true, Deck::FourColour, false, false}));
    EXPECT_TRUE(notices_.empty());
}

// A damaged file is never trusted: the defaults hold, one line says where it was kept.
TEST_F(SettingsFolder, ADamagedFileIsSetAside) {
    // Valid text that the cases below cut, reorder or extend. The NUL case passes its length, 65,
    // so the string keeps the NUL and every byte after it.
    const std::string good = assist::FormatSettings({true, Deck::FourColour, false, true});
    const struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another tag", "kestrel-settings 2\nwinnable=on\ndeck=classic\nsound=on\nkeys-seen=no\n"},
        {"cut short", good.substr(0, good.size() - 5)},
        {"no last line end", good.substr(0, good.size() - 1)},
        {"a line missing", "kestrel-settings 1\nwinnable=on\nsound=on\nkeys-seen=no\n"},
        {"lines in another order", "kestrel-settings 1\ndeck=classic\nwinnable=on\nsound=on\nkeys-seen=no\n"},
        {"a value out of range", "kestrel-settings 1\nwinnable=yes\ndeck=classic\nsound=on\nkeys-seen=no\n"},
        {"an unknown deck", "kestrel-settings 1\nwinnable=on\ndeck=tarot\nsound=on\nkeys-seen=no\n"},
        {"a line more", good + "colour=pink\n"},
        {"CR LF line ends", "kestrel-settings 1\r\nwinnable=on\r\ndeck=classic\r\nsound=on\r\nkeys-seen=no\r\n"},
        {"a NUL byte", std::string("kestrel-settings 1\nwinnable=o\0n\ndeck=classic\nsound=on\nkeys-seen=no\n", 65)},
        {"far too long", good + std::string(5000, 'x')},
        {"binary", std::string("\x89PNG\r\n\x1a\n", 8)},
    };
    // Each case starts from an empty folder and no notices, so one case's set-aside file cannot
    // count in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        notices_.clear();
        Write(c.bytes);
        SettingsKeeper keeper = Open();
        EXPECT_EQ(keeper.Current(), Settings{});
        ASSERT_EQ(notices_.size(), 1u);
        // The suffix after ".damaged-" is not checked, only that the notice names the kept file.
        EXPECT_NE(notices_[0].find("was damaged; kept as " + File() + ".damaged-"), std::string::npos) << notices_[0];
        const std::vector<std::string> names = Names();
        ASSERT_EQ(names.size(), 1u);
        // There is a single name, starting "settings.damaged-". So the damaged file was moved, not
        // copied, and nothing was written in its place before a change.
        EXPECT_EQ(names[0].rfind("settings.damaged-", 0), 0u) << names[0];
        EXPECT_EQ(Read(Join(folder_, names[0])), c.bytes);  // kept as it was
        // A change after the damage writes a fresh settings file next to the kept one.
        keeper.Change({false, Deck::Classic, false, false});  // a fresh file beside it
        EXPECT_EQ(Names().size(), 2u);
    }
}

TEST_F(SettingsFolder, AFolderInPlaceOfTheFileIsSaidAndTheDefaultsHold) {
    // A folder with the settings file's name makes reading fail with a "cannot read" notice,
    // instead of being taken as a missing file.
    fs::create_directory(File());
    SettingsKeeper keeper = Open();
    EXPECT_EQ(keeper.Current(), Settings{});
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_NE(notices_[0].find("cannot read " + File()), std::string::npos) << notices_[0];
}

// A file where the folder should be refuses even root. At the start, POSIX
// says a part of the path is no folder; Windows finds no file there, as when
// none was ever written.
TEST_F(SettingsFolder, AFolderThatRefusesIsSaidOnceAndTheChoicesHoldForTheRun) {
#ifdef _WIN32
    constexpr std::size_t kReadNotices = 0;
#else
    constexpr std::size_t kReadNotices = 1;
#endif
    Write("not a folder");
    // The store's folder lies below a regular file, so the settings path runs through that file
    // and no write can succeed.
    const std::string below = Join(Join(File(), "kestrel"), "settings");
    SettingsKeeper keeper(assist::FileSettingsStore(Join(File(), "kestrel")), {},
                          [this](const std::string& line) { notices_.push_back(line); });
    ASSERT_EQ(notices_.size(), kReadNotices);
    if (kReadNotices == 1) {
        EXPECT_NE(notices_[0].find("cannot read " + below), std::string::npos) << notices_[0];
    }
    // The first Change tries to write and is refused with one notice. The second is not reported
    // again, yet Current still follows the latest choice.
    keeper.Change({true, Deck::Classic, true, false});
    keeper.Change({true, Deck::Classic, false, false});
    EXPECT_EQ(keeper.Current(), (Settings{true, Deck::Classic, false, false}));
    ASSERT_EQ(notices_.size(), kReadNotices + 1);  // refused at the first change; not again
    EXPECT_NE(notices_.back().find("cannot write " + below + " (cannot make its folder"), std::string::npos)
        << notices_.back();
}

// --winnable, --deck and --mute hold for one run; what the player changes is kept,
// the rest of the file as it was.
TEST_F(SettingsFolder, TheCommandLineHoldsForOneRun) {
    // The stored file has sound on and keys seen. The overrides set winnable, the four-colour deck
    // and sound off; keys seen still comes from the file.
    Open().Change({false, Deck::Classic, true, true});
    const std::string before = Read(File());
    SettingsKeeper keeper = Open({true, Deck::FourColour, false});
    EXPECT_EQ(keeper.Current(), (Settings{true, Deck::FourColour, false, true}));
    // Opening with overrides writes nothing.
    EXPECT_EQ(Read(File()), before);
    Settings wanted = keeper.Current();
    wanted.sound = true;  // the player turns the sound on again
    keeper.Change(wanted);
    EXPECT_EQ(keeper.Current(), (Settings{true, Deck::FourColour, true, true}));
    // A plain restart reads winnable off and the classic deck again. So the overridden choices
    // never reached the file, even after the player's change.
    EXPECT_EQ(Open().Current(), (Settings{false, Deck::Classic, true, true}));
}

// The page's storage: one value, set aside under a key that says so.
class MapStorage final : public assist::KeyValueStorage {
public:
    // A prefix match: rfind from position 0 finds the prefix only at the start.
    bool Keys(const std::string& prefix, std::vector<std::string>* keys) override {
        keys->clear();
        for (const auto& [key, value] : values)
            if (key.rfind(prefix, 0) == 0) keys->push_back(key);
        return true;
    }
    bool Get(const std::string& key, std::string* value) override {
        const auto found = values.find(key);
        if (found == values.end()) return false;
        *value = found->second;
        return true;
    }
    bool Set(const std::string& key, const std::string& value) override {
        if (full) return false;
        values[key] = value;
        return true;
    }
    // True only when the key was there.
    bool Remove(const std::string& key) override { return values.erase(key) > 0; }
    std::string Problem() const override { return full ? "QuotaExceededError" : ""; }
    std::map<std::string, std::string> values;
    bool full = false;
};

TEST(PageSettings, KeptAcrossAReloadAndSetAsideWhenDamaged) {
    MapStorage storage;
    std::vector<std::string> notices;
    const auto notice = [&](const std::string& line) { notices.push_back(line); };
    // A keeper over the page's storage writes the same text as the file would hold, under
    // kSettingsKey.
    SettingsKeeper(assist::KeyedSettingsStore(storage), {}, notice).Change({true, Deck::FourColour, true, false});
    EXPECT_EQ(storage.values.at(assist::kSettingsKey), assist::FormatSettings({true, Deck::FourColour, true, false}));
    EXPECT_EQ(SettingsKeeper(assist::KeyedSettingsStore(storage), {}, notice).Current(),
              (Settings{true, Deck::FourColour, true, false}));
    EXPECT_TRUE(notices.empty());

    // With damaged text the keeper falls back to the defaults. It moves the text to one other key
    // and removes the settings key, so the map holds that single entry.
    storage.values[assist::kSettingsKey] = "kestrel-settings 1\nwinnable=maybe\n";
    EXPECT_EQ(SettingsKeeper(assist::KeyedSettingsStore(storage), {}, notice).Current(), Settings{});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("the page's storage was damaged; kept as kestrel.settings-damaged-"), std::string::npos)
        << notices[0];
    EXPECT_EQ(storage.values.count(assist::kSettingsKey), 0u);
    ASSERT_EQ(storage.values.size(), 1u);
    EXPECT_EQ(storage.values.begin()->second, "kestrel-settings 1\nwinnable=maybe\n");

    // While full, every Set fails, so the Change is refused and the notice carries the storage's
    // Problem text.
    storage.full = true;
    SettingsKeeper refused(assist::KeyedSettingsStore(storage), {}, notice);
    refused.Change({false, Deck::Classic, false, false});
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_NE(notices[1].find("QuotaExceededError"), std::string::npos) << notices[1];
}

}  // namespace
