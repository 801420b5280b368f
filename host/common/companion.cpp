/*
 * Keeps the companion last given to SetCompanion, which is null before any call.
 */
#include "host/players.h"

namespace host {

namespace {
Companion* registered = nullptr;
}  // namespace

void SetCompanion(Companion* companion) { registered = companion; }
Companion* CurrentCompanion() { return registered; }

}  // namespace host
