// The scenes kestrel-shot can draw. Each draws into the back buffer of the
// one Surface; add a scene by adding an entry to the table in scenes.cpp.
#pragma once

#include <string>
#include <vector>

namespace shot {

// Draws the scene. args are the command line's words after the output file
// (without --scale); false when they do not suit the scene.
using DrawScene = bool (*)(const std::vector<std::string>& args);

struct Scene {
    const char* name;
    const char* description;  // one line, for --list
    DrawScene draw;
};

const std::vector<Scene>& Scenes();

}  // namespace shot
