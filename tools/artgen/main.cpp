// kestrel-artgen OUTDIR [--preview DIR]
// Draws every picture and the move sound of the game and writes them under
// OUTDIR/kestrel/images and OUTDIR/kestrel/snd; with --preview, also PNG
// contact sheets into DIR.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/artgen/files.h"
#include "tools/artgen/pictures.h"
#include "tools/artgen/preview.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: kestrel-artgen OUTDIR [--preview DIR]\n");
    return 2;
}

bool MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) std::fprintf(stderr, "kestrel-artgen: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, previewDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--preview") == 0) {
            if (++i == argc) return Usage();
            previewDir = argv[i];
        } else if (outDir.empty() && argv[i][0] != '-') {
            outDir = argv[i];
        } else {
            return Usage();
        }
    }
    if (outDir.empty()) return Usage();

    const std::filesystem::path images = std::filesystem::path(outDir) / "kestrel" / "images";
    const std::filesystem::path sounds = std::filesystem::path(outDir) / "kestrel" / "snd";
    if (!MakeFolder(images) || !MakeFolder(sounds)) return 1;

    for (const art::Picture& picture : art::DrawAllPictures()) {
        const std::string path = (images / picture.file).string();
        if (!art::WriteBmp(path, picture.canvas)) {
            std::fprintf(stderr, "kestrel-artgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const std::string sound = (sounds / "get.wav").string();
    if (!art::WriteWav(sound, art::SynthesizeMoveSound())) {
        std::fprintf(stderr, "kestrel-artgen: cannot write %s\n", sound.c_str());
        return 1;
    }

    if (!previewDir.empty() && (!MakeFolder(previewDir) || !art::WritePreviews(previewDir))) return 1;
    return 0;
}
