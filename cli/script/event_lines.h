// Event sections: their conditions (host conditions, and an object's own
// by display text) and actions (host actions, and an object's own), and the
// variables that `set` lines name.
#pragma once

#include <vector>

#include "compile_context.h"
#include "sections.h"

namespace kvs {

// Gives every variable a `set` line names a host value slot, in the order
// they first appear; before any event is made, since an event may read a
// variable that a later one sets.
void CollectVariables(CompileContext& context, const std::vector<Section>& sections);

// Compiles the event and hands it to the frame.
void MakeEvent(CompileContext& context, const Section& section);

}  // namespace kvs
