// Scenes of the game itself, drawn by the game's own code with the build's art.
#pragma once

#include <string>
#include <vector>

namespace shot {

bool DrawDealScene(const std::vector<std::string>& args);
bool DrawMidGameScene(const std::vector<std::string>& args);
bool DrawMenuScene(const std::vector<std::string>& args);
bool DrawTitleScene(const std::vector<std::string>& args);

}  // namespace shot
