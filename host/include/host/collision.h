// Collisions between two objects of a frame, tested the way the host tests
// them: an object drawn transparently collides where its collision mask is
// solid, placed at the object's rectangle; an object drawn opaquely, and an
// Active object, over its whole rectangle. A transparent Kanvo object that
// gives no mask shows nothing and collides with nothing.
#pragma once

#include "host/frame.h"

namespace host {

// Asks each Kanvo object for its mask with `maskFlags`, as the host does for
// every collision test: the object keeps its mask between two displays.
bool ObjectsCollide(const Frame& frame, ObjectId a, ObjectId b, uint32_t maskFlags = 0);

}  // namespace host
