// What the browser host offers the program's composition root beside the two
// contracts (host/device.h, host/players.h): the page around the picture and
// its storage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace web {

// Set once by the composition root before the game starts: called each time
// the game is about to run a step with no input waiting, after the
// companion's look (it may read the game's record then).
void OnBetweenSteps(void (*callback)());
// Set once by the composition root: called when the page goes for good
// (closed, reloaded, left without being kept for going back), between the
// game's turns; the game never runs again after it.
void OnPageLeaving(void (*callback)());
// Set once by the composition root: called when the page's settings panel
// changes a choice, between the game's turns.
void OnSettingsChanged(void (*callback)(bool winnable, bool fourColour, bool sound));
// What the page's controls show: the verdict's toggle and the settings panel's choices.
void ShowChoices(bool verdictOn, bool winnable, bool fourColour, bool sound);
// The deal on the table, shown under the picture as a link to itself; -1 for none.
void ShowDealNumber(int32_t deal);
// A notice under the picture that stays (a deal number that is none,
// statistics off); also said in the live region.
void ShowNotice(const char* text);
// One sentence for screen readers (a polite live region).
void Announce(const char* sentence);
// The game's loop has ended with exitCode: the last picture stays, dimmed,
// with "Play again" (or, for a failure, a message saying so).
void GameEnded(int exitCode);

// The page's own storage (the browser's localStorage for this site), shared
// with the site's other pages; text values by key. Each call is whole.
// Keys beginning with prefix; false when the storage cannot be read.
bool StorageKeys(const std::string& prefix, std::vector<std::string>* keys);
// False when the key is not there or the storage cannot be read.
bool StorageGet(const std::string& key, std::string* value);
// False when refused (full, or no storage for the page: private modes,
// blocked sites); *why then names the browser's error.
bool StorageSet(const std::string& key, const std::string& value, std::string* why);
bool StorageRemove(const std::string& key);
// A random name for this page among the site's pages (8 letters or digits).
std::string PageName();

}  // namespace web
