// Scenes of the game itself, drawn by the game's own code with the build's art.
#pragma once

#include <string>
#include <vector>

namespace shot {

// "" for no argument or one SEED from 0 to 64999, else what is wrong.
std::string CheckSeed(const std::vector<std::string>& args);
// Each scene draws from args its check took; "" or what went wrong.
std::string DrawDealScene(const std::vector<std::string>& args);
std::string DrawFirstFrameScene(const std::vector<std::string>& args);
std::string DrawMidGameScene(const std::vector<std::string>& args);
std::string DrawMenuScene(const std::vector<std::string>& args);
std::string DrawTitleScene(const std::vector<std::string>& args);

}  // namespace shot
