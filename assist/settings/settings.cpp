/*
 * Reads, writes and checks the player's settings. They are kept as a strict text of one tag line
 * and four key=value lines, either in a file or in one value of a key-value storage.
 * SettingsKeeper reads its store once, in its constructor. A failed read keeps the defaults, and
 * bytes that do not parse are set aside and replaced by the defaults. Current() lays this run's
 * overrides over the kept settings. Change() stores only what the player altered and writes the
 * whole text again on every change.
 */
#include "assist/settings/settings.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <utility>

#include "assist/files/player_files.h"
#include "assist/stats/stats_keyed_store.h"

namespace assist {

namespace {

// ParseSettings compares the whole first line with this, so any other first line makes the bytes
// damaged.
constexpr const char* kTag = "kestrel-settings 1";
constexpr const char* kFileName = "settings";

const char* OnOff(bool on) { return on ? "on" : "off"; }

// Year to second in UTC, used only in set-aside names; when the conversion fails the fixed word
// stands in, so setting aside still proceeds.
std::string TimeStamp() {
    std::tm utc{};
    char text[32];
    if (!files::UtcTime(std::time(nullptr), &utc) || std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc) == 0)
        return "unknown-time";
    return text;
}

// The value of "key=value" on the next line of *bytes, which moves past it.
std::optional<std::string_view> TakeLine(std::string_view* bytes, std::string_view key) {
    // The line is consumed even when its key is wrong. A last line without '\n' gives nothing.
    // "sound=on\n" with key "sound" gives "on", and "deck=\n" gives an empty value.
    const std::size_t newline = bytes->find('\n');
    if (newline == std::string_view::npos) return std::nullopt;
    std::string_view line = bytes->substr(0, newline);
    bytes->remove_prefix(newline + 1);
    // The key must be followed by '=': "decks=x" fails for key "deck" because the fifth character
    // is 's'.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') return std::nullopt;
    return line.substr(key.size() + 1);
}

// An empty optional equals neither string, so a missing line gives nullopt as well.
std::optional<bool> ReadOnOff(std::optional<std::string_view> value) {
    if (value == std::string_view("on")) return true;
    if (value == std::string_view("off")) return false;
    return std::nullopt;
}

// Read whole up to one byte past the limit (more is damage), written to a
// new file, flushed and put in place of the old one.
class SettingsFile final : public SettingsStore {
public:
    explicit SettingsFile(std::string folder) : folder_(std::move(folder)), path_(files::Join(folder_, kFileName)) {}

    ReadResult Read(std::string* bytes) override {
        bytes->clear();
        // errno is cleared so that ENOENT can only come from this open: a missing file is no
        // failure, any other open error is.
        errno = 0;
        const int fd = files::OpenForReading(path_);
        if (fd < 0) {
            if (errno == ENOENT) return ReadResult::Missing;
            return Fail("cannot open it"), ReadResult::Failed;
        }
        // The descriptor is closed whether or not reading succeeded.
        const bool read = ReadUpToLimit(fd, bytes);
        files::Close(fd);
        return read ? ReadResult::Read : ReadResult::Failed;
    }

    bool Write(std::string_view bytes) override {
        if (!files::MakeFolders(folder_)) return Fail("cannot make its folder");
        const std::string fresh = path_ + ".new";
        const int fd = files::CreateFresh(fresh);
        if (fd < 0) return Fail("cannot make a new file");
        // Steps run in order: folder, fresh file, data flushed, close, rename over the old one. So
        // a reader sees the old bytes or the new, and any failure removes the fresh file.
        bool written = files::WriteAll(fd, bytes) && files::Sync(fd);
        if (!written) Fail("cannot write a new file");
        files::Close(fd);
        // Fail returns false, so this records why and marks the write failed in one step.
        if (written && !files::RenameOver(fresh, path_)) written = Fail("cannot put the new file in place");
        if (!written) files::Remove(fresh);
        // Flushing the folder makes the rename itself last; it runs on failure too.
        files::SyncFolder(folder_);
        return written;
    }

    bool SetAside(const std::string& why, std::string* kept) override {
        const std::string base = path_ + "." + why + "-" + TimeStamp();
        // Tries the plain name, then "-2" up to "-99", taking the first name not already present,
        // so two set-asides in the same second do not collide.
        for (int n = 1; n < 100; ++n) {
            const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
            if (files::Exists(name)) continue;
            if (!files::RenameOver(path_, name)) return Fail("cannot set it aside");
            files::SyncFolder(folder_);
            *kept = name;
            return true;
        }
        // Set directly, not through Fail, because no call failed and errno says nothing here.
        problem_ = "too many damaged settings kept already";
        return false;
    }

    std::string Where() const override { return path_; }
    std::string Problem() const override { return problem_; }

private:
    // Reads at most kMaxSettingsBytes + 1 (4097) bytes in all: each read asks only for what
    // remains to that total. A file of exactly 4097 bytes or more stops there, and ParseSettings
    // then refuses it by size.
    bool ReadUpToLimit(int fd, std::string* bytes) {
        if (!files::IsRegularFile(fd)) {
            problem_ = "it is not a regular file";
            return false;
        }
        char piece[kMaxSettingsBytes + 1];
        while (bytes->size() <= kMaxSettingsBytes) {
            const long n = files::ReadSome(fd, piece, kMaxSettingsBytes + 1 - bytes->size());
            if (n < 0) return Fail("cannot read it");
            if (n == 0) break;
            bytes->append(piece, static_cast<std::size_t>(n));
        }
        return true;
    }
    // The reason joins errno's text, so it is only meaningful right after the failing call.
    bool Fail(const char* what) {
        problem_ = std::string(what) + ": " + std::strerror(errno);
        return false;
    }
    std::string folder_;
    std::string path_;
    std::string problem_;
};

class SettingsValue final : public SettingsStore {
public:
    explicit SettingsValue(KeyValueStorage& storage) : storage_(storage) {}

    ReadResult Read(std::string* bytes) override {
        std::vector<std::string> keys;
        // No storage at all is said once by the statistics; the defaults hold quietly.
        if (!storage_.Keys(kSettingsKey, &keys)) return ReadResult::Missing;
        // Listing by prefix can also return set-aside keys such as kSettingsKey + "-damaged-...",
        // so only the exact key counts. A key that vanishes before Get reads as Missing.
        for (const std::string& key : keys)
            if (key == kSettingsKey) return storage_.Get(key, bytes) ? ReadResult::Read : ReadResult::Missing;
        return ReadResult::Missing;
    }
    // No reason is recorded here; Problem() reports the storage's own words.
    bool Write(std::string_view bytes) override { return storage_.Set(kSettingsKey, std::string(bytes)); }
    bool SetAside(const std::string& why, std::string* kept) override {
        std::string bytes;
        if (!storage_.Get(kSettingsKey, &bytes)) return false;
        // Milliseconds since 1970, as the statistics' keys have them (no calendar on the page).
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        *kept = std::string(kSettingsKey) + "-" + why + "-" +
                std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        // The copy comes first, so if it fails the value stays under kSettingsKey.
        return storage_.Set(*kept, bytes) && storage_.Remove(kSettingsKey);
    }
    std::string Where() const override { return "the page's storage"; }
    std::string Problem() const override { return storage_.Problem(); }

private:
    KeyValueStorage& storage_;
};

}  // namespace

bool operator==(const Settings& a, const Settings& b) {
    return a.winnable == b.winnable && a.deck == b.deck && a.sound == b.sound && a.keysSeen == b.keysSeen;
}

// Any value but FourColour is named "classic".
const char* DeckName(Deck deck) { return deck == Deck::FourColour ? "four-colour" : "classic"; }

std::optional<Deck> ParseDeck(std::string_view name) {
    if (name == "classic") return Deck::Classic;
    if (name == "four-colour") return Deck::FourColour;
    return std::nullopt;
}

// Default settings give the tag, then "winnable=off", "deck=classic", "sound=on", "keys-seen=no",
// each ending in '\n'. keys-seen uses yes/no, not on/off.
std::string FormatSettings(const Settings& s) {
    return std::string(kTag) + "\nwinnable=" + OnOff(s.winnable) + "\ndeck=" + DeckName(s.deck) +
           "\nsound=" + OnOff(s.sound) + "\nkeys-seen=" + (s.keysSeen ? "yes" : "no") + "\n";
}

// Strict, so ParseSettings(FormatSettings(s)) gives back s and nothing else is taken. Keys must
// come in order because each TakeLine consumes a line, a missing last newline fails, and any
// trailing bytes fail.
bool ParseSettings(std::string_view bytes, Settings* settings) {
    if (bytes.size() > kMaxSettingsBytes) return false;
    std::string_view rest = bytes;
    const std::size_t newline = rest.find('\n');
    if (newline == std::string_view::npos || rest.substr(0, newline) != kTag) return false;
    rest.remove_prefix(newline + 1);
    const std::optional<bool> winnable = ReadOnOff(TakeLine(&rest, "winnable"));
    const std::optional<std::string_view> deckName = TakeLine(&rest, "deck");
    const std::optional<Deck> deck = deckName ? ParseDeck(*deckName) : std::nullopt;
    const std::optional<bool> sound = ReadOnOff(TakeLine(&rest, "sound"));
    const std::optional<std::string_view> seen = TakeLine(&rest, "keys-seen");
    // *settings is written only on success, all four fields at once.
    if (!winnable || !deck || !sound || !seen || (*seen != "yes" && *seen != "no") || !rest.empty()) return false;
    *settings = Settings{*winnable, *deck, *sound, *seen == "yes"};
    return true;
}

std::unique_ptr<SettingsStore> FileSettingsStore(std::string folder) {
    return std::make_unique<SettingsFile>(std::move(folder));
}

std::unique_ptr<SettingsStore> KeyedSettingsStore(KeyValueStorage& storage) {
    return std::make_unique<SettingsValue>(storage);
}

std::string DefaultSettingsFolder() {
    std::string missing;
    // The reason for a missing folder is dropped here.
    return files::ConfigFolder(&missing);
}

SettingsKeeper::SettingsKeeper(std::unique_ptr<SettingsStore> store, SettingsOverrides overrides, Notice notice)
    : store_(std::move(store)), overrides_(overrides), notice_(std::move(notice)) {
    // With no store nothing is read and the defaults hold.
    if (store_ == nullptr) return;
    std::string bytes;
    switch (store_->Read(&bytes)) {
        case SettingsStore::ReadResult::Missing: return;
        // A read failure is reported but nothing is set aside, since the bytes were never judged.
        case SettingsStore::ReadResult::Failed:
            notice_("settings: cannot read " + store_->Where() + " (" + store_->Problem() + "); the defaults are used");
            return;
        case SettingsStore::ReadResult::Read: break;
    }
    if (ParseSettings(bytes, &kept_)) return;
    // Makes the defaults hold for this run, whatever parsing left in kept_.
    kept_ = Settings{};
    std::string kept;
    if (store_->SetAside("damaged", &kept))
        notice_("settings: " + store_->Where() + " was damaged; kept as " + kept + ", the defaults are used");
    else
        notice_("settings: " + store_->Where() + " is damaged and cannot be set aside (" + store_->Problem() +
                "); the defaults are used");
}

Settings SettingsKeeper::Current() const {
    Settings now = kept_;
    // Overrides are laid on a copy, so kept_, and thus what gets written, never holds them.
    if (overrides_.winnable) now.winnable = *overrides_.winnable;
    if (overrides_.deck) now.deck = *overrides_.deck;
    if (overrides_.sound) now.sound = *overrides_.sound;
    return now;
}

void SettingsKeeper::Change(const Settings& wanted) {
    const Settings now = Current();
    if (wanted == now) return;
    // Example: kept deck Classic, override FourColour. Choosing Classic differs from Current, so
    // kept_ takes Classic and the override ends. Leaving the deck alone matches Current, so kept_
    // stays Classic and the override is never written.
    if (wanted.winnable != now.winnable) kept_.winnable = wanted.winnable, overrides_.winnable.reset();
    if (wanted.deck != now.deck) kept_.deck = wanted.deck, overrides_.deck.reset();
    if (wanted.sound != now.sound) kept_.sound = wanted.sound, overrides_.sound.reset();
    // keysSeen has no override and is copied as wanted.
    kept_.keysSeen = wanted.keysSeen;
    // Every change writes the whole text, and only the first refused write is reported for this
    // keeper.
    if (store_ == nullptr || store_->Write(FormatSettings(kept_)) || refusalSaid_) return;
    refusalSaid_ = true;
    notice_("settings: cannot write " + store_->Where() + " (" + store_->Problem() + "); they hold for this run only");
}

}  // namespace assist
