// The scenes kestrel-shot can draw. Each draws into the back buffer of the
// one Surface; add a scene by adding an entry to the table in scenes.cpp.
#pragma once

#include <string>
#include <vector>

namespace shot {

// args are the command line's words after the output file (without --scale).
// "" when they suit the scene, else what is wrong with them, in one line.
using CheckArgs = std::string (*)(const std::vector<std::string>& args);
// Draws the scene from args its check took; "" or what went wrong.
using DrawScene = std::string (*)(const std::vector<std::string>& args);

struct Scene {
    const char* name;
    const char* description;  // one line, for --list
    CheckArgs check;
    DrawScene draw;
};

const std::vector<Scene>& Scenes();

}  // namespace shot
