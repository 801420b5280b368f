// The players' layer as a host sees it: keyboard play, words and the like,
// implemented above the game (assist/) and registered by the program's main.
// A host only ever talks to it through this interface, from its input feed.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host.h"

namespace host {

class Companion {
public:
    virtual ~Companion() = default;

    // The input feed, when a PlayerKey reaches the front of its queue (so at
    // delivery, never when typed): the device events to deliver in its place,
    // next and paced like all input. An empty answer drops the key.
    // stylusHeld: the pointer holds the stylus down right now.
    virtual std::vector<Event> OnPlayerKey(uint32_t key, bool stylusHeld) = 0;

    // The input feed, right before the host answers "none" to the game: a
    // step runs next, and the game's record is as the last step left it.
    virtual void BetweenSteps() = 0;

    // The input feed, before it delivers anything: false while the step about
    // to run ignores input (dealing, a cleared table), so that input is held
    // for a step that reads it.
    virtual bool GameReadsInput() const = 0;
};

// The program's main, before the game starts: the companion the input feeds
// of this process talk to; null (the default) for none.
void SetCompanion(Companion* companion);
Companion* CurrentCompanion();

}  // namespace host
