// Where the kept deal's bytes live: a file on the desktop, a value in the
// page's storage in the browser. Each call does all it says or returns false
// and leaves what is kept as it was; Problem() then says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assist/stats/stats_keyed_store.h"

namespace assist {

class KeptStore {
public:
    virtual ~KeptStore() = default;
    enum class ReadResult { Read, Missing, TooBig, Failed };
    // Takes the kept deal for this run of the game: its bytes (at most limit).
    virtual ReadResult Take(std::size_t limit, std::vector<uint8_t>* bytes) = 0;
    // Keeps `bytes` in place of what was kept, all at once.
    virtual bool Write(const std::vector<uint8_t>& bytes) = 0;
    // Nothing is kept any more.
    virtual bool Remove() = 0;
    // What was taken is kept apart under a name with `why` in it; *kept names it.
    virtual bool SetAside(const std::string& why, std::string* kept) = 0;
    // Where it lives, for messages.
    virtual std::string Where() const = 0;
    virtual std::string Problem() const = 0;
};

// The desktop's: `folder`/deal.kept (keep_file.h), written to a new file
// and renamed over the old one.
class FileKeptStore final : public KeptStore {
public:
    explicit FileKeptStore(const std::string& folder);
    ReadResult Take(std::size_t limit, std::vector<uint8_t>* bytes) override;
    bool Write(const std::vector<uint8_t>& bytes) override;
    bool Remove() override;
    bool SetAside(const std::string& why, std::string* kept) override;
    std::string Where() const override { return path_; }
    std::string Problem() const override { return problem_; }

private:
    std::string path_;
    std::string problem_;
};

// The page's storage keys: each page writes its deal under kKeptPrefix and its
// own name; the page marks it left (kKeptLeftPrefix, the time in ms in 13
// digits, '.', its name) when it is hidden or goes.
constexpr const char* kKeptPrefix = "kestrel.kept.";
constexpr const char* kKeptLeftPrefix = "kestrel.kept-left.";
constexpr const char* kKeptAsidePrefix = "kestrel.kept-aside.";

// The browser's: the same bytes in base64 under this page's own key. Take
// moves the newest deal another page left under this page's key, so a page
// opened later finds it gone.
class KeyedKeptStore final : public KeptStore {
public:
    using Clock = std::function<int64_t()>;  // milliseconds since 1970
    KeyedKeptStore(KeyValueStorage& storage, std::string page, Clock clock);
    ReadResult Take(std::size_t limit, std::vector<uint8_t>* bytes) override;
    bool Write(const std::vector<uint8_t>& bytes) override;
    bool Remove() override;
    bool SetAside(const std::string& why, std::string* kept) override;
    std::string Where() const override { return "the page's storage"; }
    std::string Problem() const override { return problem_; }

private:
    bool Fail(const std::string& what);
    KeyValueStorage& storage_;
    std::string own_;
    Clock clock_;
    std::string problem_;
};

std::string Base64(const std::vector<uint8_t>& bytes);
// False for anything but canonical base64 (padded, no spaces).
bool FromBase64(const std::string& text, std::vector<uint8_t>* bytes);

}  // namespace assist
