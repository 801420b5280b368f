// Whole scripted games through kestrel-sim, held to what they printed and
// showed when they were recorded: every --state line and every frame. A
// change that moves one card, one pixel or one tick read shows here.
//
// When a change is meant to alter what a game shows, run the script with
// kestrel-sim on the old and the new build, look at the difference, then put
// the hashes this test prints in place of the old ones.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Recorded {
    const char* script;  // in tests/sim_scripts/
    uint32_t tick0;
    size_t steps;        // --state lines
    size_t frames;       // frame files, final.png included
    uint64_t stateHash;  // of the --state output
    uint64_t frameHash;  // of each frame's name and pixels, in name order
};

void PrintTo(const Recorded& recorded, std::ostream* out) { *out << recorded.script; }

const Recorded RECORDED[] = {
    {"play.txt", 424242u, 241, 114, 0x889b01a38b56ac00ull, 0xd5b70adca9d4dd8bull},
    {"clear.txt", 5000u, 239, 131, 0x5defc15f9ffa7b16ull, 0xc2f4cdfce7434908ull},
    {"best.txt", 5000u, 243, 171, 0xa3fc46f0df30ed0eull, 0xcb79282a58bfe6c0ull},
    {"wrap.txt", 4294967000u, 134, 68, 0x3e47556693b48080ull, 0x029f2eaac053c695ull},
    {"high.txt", 3000000000u, 142, 73, 0x7c30166536ccc756ull, 0xe0dda8d7c452c5afull},
    {"undo.txt", 5000u, 78, 39, 0x1afca14d795ecaccull, 0x075bf5269c5efd18ull},
};

// 64-bit FNV-1a.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
};

std::string Bin(const std::string& name) {
    const char* bin = std::getenv("KESTREL_BIN");
    return (bin != nullptr ? std::string(bin) : std::string("build/bin")) + "/" + name;
}

// The picture's pixels as 8-bit RGB; empty when the file is no PNG.
std::vector<unsigned char> Pixels(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return rgb;
}

struct Replay {
    int exitCode = -1;
    size_t steps = 0, frames = 0;
    Hash state, frame;
};

Replay ReplayScript(const Recorded& recorded) {
    const std::string folder = testing_support::TempFolder(std::string("golden-") + recorded.script);
    const std::string command = Bin("kestrel-sim") + " --tick0 " + std::to_string(recorded.tick0) + " --script " +
                                KESTREL_SIM_SCRIPTS + std::string("/") + recorded.script + " --state --frames " +
                                folder + "/frames";
    Replay replay;
    std::FILE* pipe = popen(command.c_str(), "r");
    char line[8192];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
        replay.state.Add(line);
        ++replay.steps;
    }
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    replay.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder + "/frames")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::vector<unsigned char> pixels = Pixels(folder + "/frames/" + name);
        EXPECT_EQ(pixels.size(), 240u * 320u * 3u) << name;
        replay.frame.Add(name);
        replay.frame.Add(pixels.data(), pixels.size());
    }
    replay.frames = names.size();
    return replay;
}

class SimGolden : public testing::TestWithParam<Recorded> {};

TEST_P(SimGolden, ReplaysAsRecorded) {
    const Recorded& recorded = GetParam();
    const Replay replay = ReplayScript(recorded);
    EXPECT_EQ(replay.exitCode, 0);
    const bool same = replay.steps == recorded.steps && replay.frames == recorded.frames &&
                      replay.state.value == recorded.stateHash && replay.frame.value == recorded.frameHash;
    std::printf("    {\"%s\", %uu, %zu, %zu, 0x%016llxull, 0x%016llxull},\n", recorded.script, recorded.tick0,
                replay.steps, replay.frames, static_cast<unsigned long long>(replay.state.value),
                static_cast<unsigned long long>(replay.frame.value));
    EXPECT_TRUE(same) << recorded.script << ": the game no longer replays as recorded";
}

std::string ScriptName(const testing::TestParamInfo<Recorded>& info) {
    const std::string file = info.param.script;
    return file.substr(0, file.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Scripts, SimGolden, testing::ValuesIn(RECORDED), ScriptName);

}  // namespace
