// The player's choices that reach the device, kept once for every backend.
#include <atomic>
#include <cstring>

#include "host/players.h"

namespace host {

namespace {

// Move sounds start on. The four-colour deck starts off, so DeckPath gives "" until
// SetFourColourDeck turns it on.
std::atomic<bool> soundOn{true};
bool fourColour = false;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "\kestrel\images\" (either slash), the folder of the card pictures.
bool InImages(const std::string& folder) {
    static const char kImages[] = "/kestrel/images/";
    // The match is exact in length and letter case, and only the slashes may differ place by
    // place: "\kestrel/images\" passes, "/Kestrel/images/" fails.
    if (folder.size() != sizeof kImages - 1) return false;
    for (std::size_t i = 0; i < folder.size(); ++i)
        if (folder[i] != kImages[i] && !(IsSeparator(folder[i]) && IsSeparator(kImages[i]))) return false;
    return true;
}

// "1.bmp" to "52.bmp": a card's picture.
bool IsCardPicture(const std::string& name) {
    const std::size_t dot = name.find('.');
    // The dot must sit at position 1 or 2, and npos (no dot) also fails dot > 2. Everything from
    // the dot on must be exactly ".bmp", and a leading zero is refused: "07.bmp" and "1.bmp.bak"
    // fail.
    if (dot == 0 || dot > 2 || name.substr(dot) != ".bmp" || name[0] == '0') return false;
    int card = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        card = card * 10 + (name[i] - '0');
    }
    // "99.bmp" passes the digit checks but not this range.
    return card >= 1 && card <= 52;
}

}  // namespace

void SetMoveSoundOn(bool on) { soundOn = on; }
bool MoveSoundOn() { return soundOn; }

void SetFourColourDeck(bool on) { fourColour = on; }

std::string DeckPath(const char* devicePath) {
    if (!fourColour || devicePath == nullptr) return "";
    const std::string path = devicePath;
    std::size_t cut = path.size();
    while (cut > 0 && !IsSeparator(path[cut - 1])) --cut;
    const std::string folder = path.substr(0, cut), name = path.substr(cut);
    if (!InImages(folder) || !IsCardPicture(name)) return "";
    // folder.back() is the folder's own last slash, so the slash style is kept:
    // "\kestrel\images\12.bmp" gives "\kestrel\images\four-colour\12.bmp".
    return folder + "four-colour" + folder.back() + name;
}

}  // namespace host
