// Helpers of the statistics tests: a scratch folder, whole files, and
// entries made from a number.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "assist/stats/stats_journal.h"

namespace stats_test {

// A fresh empty folder, removed with all it holds at the end.
class ScratchFolder {
public:
    ScratchFolder();                            // under the system's temporary folder
    explicit ScratchFolder(const std::string& base);
    ~ScratchFolder();
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadWhole(const std::string& path);
void WriteWhole(const std::string& path, const std::string& bytes);
std::vector<std::string> Names(const std::string& folder);  // sorted

// A valid entry that differs for every n.
assist::DealEntry EntryNumber(uint32_t n);

inline ScratchFolder::ScratchFolder() : ScratchFolder(std::filesystem::temp_directory_path().string()) {}

inline ScratchFolder::ScratchFolder(const std::string& base) {
    // A fresh folder of its own, on any system.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::string name = base + "/kestrel-stats-" + std::to_string(random());
        if (std::filesystem::create_directory(name)) path_ = name;
    }
    if (path_.empty()) ADD_FAILURE() << "no scratch folder in " << base;
}

inline ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline assist::DealEntry EntryNumber(uint32_t n) {
    assist::DealEntry e;
    e.deal = n % 65000;
    e.ending = static_cast<assist::DealEnding>(n % 4);
    e.left = e.ending == assist::DealEnding::Cleared ? 0 : n % 36;
    e.moves = 35 - e.left + n % 17;
    e.carried = n % 3 == 0 ? 0 : n * 13;
    e.score = e.carried + n * 7;
    e.hints = n % 5;
    e.undos = n % 3 == 1 ? n % 11 : 0;  // some lines with undos, most without
    e.seconds = n % 4000;
    e.date = 1700000000 + n;
    return e;
}

}  // namespace stats_test
