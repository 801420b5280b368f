// kestrel-shot SCENE OUT.png [--scale N] [ARGS...]: draws a scene into the
// back buffer and writes the 240 x 320 screen to a PNG, each pixel scaled up
// N times. kestrel-shot --list names the scenes.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/text_escape.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "tools/common/cli.h"
#include "tools/common/png_writer.h"
#include "tools/shot/scenes.h"

namespace {

const char* const TOOL = "kestrel-shot";
// Upper bound for --scale; the messages and HELP spell the same range as "1 to 16".
constexpr int MAX_SCALE = 16;
const char* const USAGE = "usage: kestrel-shot SCENE OUT.png [--scale N] [ARGS...] | kestrel-shot --list";
const char* const HELP =
    "Draws one scene with the game's own code and writes it as a PNG.\n"
    "  --scale N  each pixel N x N, N from 1 to 16 (default 1)\n"
    "  --list     names the scenes and what ARGS each takes\n"
    "  --         every word after it is an ARG, even one starting with --\n";

// What ParseArguments hands to main. scene points into the function-static table that
// shot::Scenes() returns, so it stays valid for the whole run.
struct Request {
    const shot::Scene* scene = nullptr;
    std::string out;
    int scale = 1;
    std::vector<std::string> args;
};

[[noreturn]] void Fail(const std::string& what) { cli::Fail(TOOL, what + " (see kestrel-shot --help)"); }

void ListScenes() {
    for (const shot::Scene& scene : shot::Scenes()) std::printf("%-12s %s\n", scene.name, scene.description);
}

// Names must match exactly, case included. Fail never returns, so the loop needs no return after
// it.
const shot::Scene& FindScene(const std::string& name) {
    for (const shot::Scene& scene : shot::Scenes())
        if (name == scene.name) return scene;
    Fail("unknown scene " + text::Quoted(name) + "; kestrel-shot --list names them");
}

// Takes the word after --scale and moves *i past it, so the caller's loop does not read the value
// as a SCENE. For example, "--scale 3" gives 3, while "--scale" at the end or "--scale 0" fails.
int ParseScale(int argc, char** argv, int* i) {
    if (*i + 1 >= argc) Fail("--scale needs a value from 1 to 16");
    const std::string value = argv[++*i];
    uint64_t scale = 0;
    if (!cli::ParseNumber(value, 1, MAX_SCALE, &scale))
        Fail("--scale " + text::Quoted(value) + " is not a whole number from 1 to 16");
    return static_cast<int>(scale);
}

// Options may sit anywhere among the words, so "font out.png --scale 2" and "--scale 2 font
// out.png" are the same request. Other words are positional: SCENE first, then OUT.png, then the
// scene's ARGS. A word counts as an option only if it is longer than two characters and starts
// with "--", so "-" and "-x" are ordinary words.
Request ParseArguments(int argc, char** argv) {
    Request request;
    std::vector<std::string> words;
    bool scaleGiven = false, optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool option = !optionsEnded && arg.size() > 2 && arg.compare(0, 2, "--") == 0;
        // After the first "--", every word is positional, including a second "--".
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (option && arg == "--help") {
            std::printf("%s\n%s", USAGE, HELP);
            std::exit(0);
        } else if (option && arg == "--list") {
            // --list must be the only argument, so argc is exactly 2.
            if (argc != 2) Fail("--list takes nothing else");
            ListScenes();
            std::exit(0);
        } else if (option && arg == "--scale") {
            if (scaleGiven) Fail("--scale is given twice");
            scaleGiven = true;
            request.scale = ParseScale(argc, argv, &i);
        } else if (option) {
            Fail("unknown option " + text::Quoted(arg));
        } else {
            words.push_back(arg);
        }
    }
    // The scene is looked up before OUT.png is checked, so an unknown scene is reported first.
    if (words.empty()) Fail("no SCENE given");
    request.scene = &FindScene(words[0]);
    if (words.size() < 2 || words[1].empty()) Fail("no OUT.png given after the scene");
    request.out = words[1];
    request.args.assign(words.begin() + 2, words.end());
    return request;
}

}  // namespace

int main(int argc, char** argv) {
    const Request request = ParseArguments(argc, argv);
    // Bad ARGS and an unusable output file end the run through Fail before any game state is
    // touched or drawn.
    std::string problem = request.scene->check(request.args);
    if (!problem.empty()) Fail(std::string(request.scene->name) + ": " + problem);
    problem = cli::CheckOutputFile(request.out);
    if (!problem.empty()) Fail(problem);

    // Resets the device and clears the back buffer, so each scene starts from a blank screen.
    vdev::Reset();
    surface.ClearBackBuffer();
    problem = request.scene->draw(request.args);
    // Failures from drawing exit with code 1.
    if (!problem.empty()) cli::Fail(TOOL, std::string(request.scene->name) + ": " + problem, 1);

    // A scale of N gives a picture 240N by 320N, with the back buffer read at its own pitch.
    const png::Rgb picture = png::From565(surface.backBuffer, BACK_BUFFER_PITCH, host::kScreenWidth,
                                          host::kScreenHeight, request.scale);
    if (!png::Write(request.out, picture))
        cli::Fail(TOOL, "cannot write " + text::Quoted(request.out) + ": " + std::strerror(errno), 1);
    return 0;
}
