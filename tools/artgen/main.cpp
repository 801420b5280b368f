// kestrel-artgen OUTDIR [--preview DIR]
// Draws every picture and the move sound of the game and writes them under
// OUTDIR/kestrel/images and OUTDIR/kestrel/snd; with --preview, also PNG
// contact sheets into DIR.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/text_escape.h"
#include "tools/artgen/files.h"
#include "tools/artgen/pictures.h"
#include "tools/artgen/preview.h"
#include "tools/common/cli.h"

namespace {

// Prefix for every failure message this tool prints.
const char* const TOOL = "kestrel-artgen";
const char* const USAGE = "usage: kestrel-artgen OUTDIR [--preview DIR]";
const char* const HELP =
    "Draws the game's 68 pictures and its move sound into OUTDIR/kestrel/images and OUTDIR/kestrel/snd,\n"
    "and the four-colour deck's clubs and diamonds into OUTDIR/kestrel/images/four-colour.\n"
    "  --preview DIR  also writes PNG contact sheets of the art as the game shows it\n"
    "Exit code: 2 for a bad argument or a folder that cannot be written, 1 when writing fails midway.\n";

// previewDir stays empty when --preview is absent; outDir is always set once parsing returns.
struct Request {
    std::string outDir, previewDir;
};

// Adds a pointer to --help to each argument error.
[[noreturn]] void Fail(const std::string& what) { cli::Fail(TOOL, what + " (see kestrel-artgen --help)"); }

// Arguments are checked left to right, so a bad argument before --help fails first, while --help
// exits with 0 as soon as it is reached.
Request ParseArguments(int argc, char** argv) {
    Request request;
    bool previewGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::printf("%s\n%s", USAGE, HELP);
            std::exit(0);
        } else if (arg == "--preview") {
            if (previewGiven) Fail("--preview is given twice");
            previewGiven = true;
            // The next argument is taken as the folder even if it begins with '-'; only a missing
            // or empty one is refused.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') Fail("--preview needs a folder");
            request.previewDir = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            Fail("unknown option " + text::Quoted(arg));
        } else if (arg.empty()) {
            Fail("OUTDIR is empty");
        } else if (!request.outDir.empty()) {
            Fail("one OUTDIR only, and " + text::Quoted(arg) + " is a second");
        } else {
            request.outDir = arg;
        }
    }
    if (request.outDir.empty()) Fail("no OUTDIR given");
    return request;
}

// Every folder written to is proven writable before any picture is drawn.
void PrepareFolders(const std::initializer_list<std::string>& folders) {
    for (const std::string& folder : folders) {
        // Empty entries are skipped, which lets an absent preview folder pass through.
        if (folder.empty()) continue;
        const std::string problem = cli::PrepareOutputFolder(folder);
        if (!problem.empty()) Fail(problem);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Request request = ParseArguments(argc, argv);
    const std::filesystem::path images = std::filesystem::path(request.outDir) / "kestrel" / "images";
    const std::filesystem::path sounds = std::filesystem::path(request.outDir) / "kestrel" / "snd";
    // All folders are checked before anything is drawn, so a bad path fails with no files written.
    PrepareFolders({images.string(), (images / "four-colour").string(), sounds.string(), request.previewDir});

    std::vector<art::Picture> pictures = art::DrawAllPictures();
    // Four-colour names already start with "four-colour/", so they land in the subfolder checked
    // above.
    for (art::Picture& picture : art::DrawFourColourFaces()) pictures.push_back(std::move(picture));
    for (const art::Picture& picture : pictures) {
        const std::string path = (images / picture.file).string();
        // Exit code 1 marks a failure midway; files written before it remain.
        if (!art::WriteBmp(path, picture.canvas)) cli::Fail(TOOL, "cannot write " + text::Quoted(path), 1);
    }
    const std::string sound = (sounds / "get.wav").string();
    if (!art::WriteWav(sound, art::SynthesizeMoveSound())) cli::Fail(TOOL, "cannot write " + text::Quoted(sound), 1);

    // WritePreviews prints its own message, so only the exit code is set here.
    if (!request.previewDir.empty() && !art::WritePreviews(request.previewDir)) return 1;
    return 0;
}
