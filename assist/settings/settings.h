// The player's choices, kept between runs: winnable deals only, the deck's
// colours, the move sound, and whether the keys panel was ever opened (the
// desktop stops pointing at it then). A small text file on the desktop, one
// storage value in the browser; nothing in it is trusted: a damaged one is
// set aside under a name that says so and the defaults are used.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace assist {

class KeyValueStorage;

enum class Deck { Classic, FourColour };

struct Settings {
    bool winnable = false;  // new deals only among those the solver clears from the opening
    Deck deck = Deck::Classic;
    bool sound = true;      // the move sound
    bool keysSeen = false;  // the keys panel or the controls were opened once
};

bool operator==(const Settings& a, const Settings& b);

// "classic", "four-colour": as the file and --deck spell them.
const char* DeckName(Deck deck);
std::optional<Deck> ParseDeck(std::string_view name);

// The settings as their file holds them: a tag line, then one "key=value"
// line each, in a fixed order.
std::string FormatSettings(const Settings& settings);
// True, with *settings, only for bytes exactly as FormatSettings writes them.
bool ParseSettings(std::string_view bytes, Settings* settings);

constexpr std::size_t kMaxSettingsBytes = 4096;  // a larger value is damage

// Where the settings' bytes live.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    enum class ReadResult { Read, Missing, Failed };
    virtual ReadResult Read(std::string* bytes) = 0;  // at most kMaxSettingsBytes + 1 bytes
    // Replaces the value whole: a reader sees the old bytes or the new.
    virtual bool Write(std::string_view bytes) = 0;
    // Keeps the value as it is under a name with `why` in it, and removes it; *kept names it.
    virtual bool SetAside(const std::string& why, std::string* kept) = 0;
    virtual std::string Where() const = 0;
    virtual std::string Problem() const = 0;
};

// The desktop's: `folder`/settings, written to a new file, flushed and put in
// place of the old one.
std::unique_ptr<SettingsStore> FileSettingsStore(std::string folder);
// The browser's: one value of the page's storage, kSettingsKey.
constexpr const char* kSettingsKey = "kestrel.settings";
std::unique_ptr<SettingsStore> KeyedSettingsStore(KeyValueStorage& storage);

// $XDG_CONFIG_HOME/kestrel, else $HOME/.config/kestrel; %APPDATA%\Kestrel on
// Windows; empty when the environment names none.
std::string DefaultSettingsFolder();

// What the command line asks for this run only (--winnable, --deck, --mute).
struct SettingsOverrides {
    std::optional<bool> winnable;
    std::optional<Deck> deck;
    std::optional<bool> sound;
};

// The settings of one run: read once, written whole on every change. Every
// message is one line handed to `notice`.
class SettingsKeeper {
public:
    using Notice = std::function<void(const std::string&)>;
    // A null store keeps the settings for this run only.
    SettingsKeeper(std::unique_ptr<SettingsStore> store, SettingsOverrides overrides, Notice notice);

    // The kept settings with this run's overrides on top.
    Settings Current() const;
    // The player changed something: each field that differs from Current()
    // is kept (its override, if any, ends). A store that refuses is said
    // once; the settings still hold for this run.
    void Change(const Settings& wanted);

private:
    std::unique_ptr<SettingsStore> store_;
    SettingsOverrides overrides_;
    Notice notice_;
    Settings kept_;
    bool refusalSaid_ = false;
};

}  // namespace assist
