// Replacing every pixel of one colour by another.
#include "ace/routines.h"

// The two colours arrive as the action's own values: old first, new second.
KANVO_ACTION(ActReplaceColor) {
    if (!EditingImageUsable(rd)) return 0;
    const uint32_t oldColour = uint32_t(param1);
    const uint32_t newColour = uint32_t(param2);
    rd->editImage->ReplaceColor(newColour, oldColour);
    // Even when old equals new: the action always counts as a change.
    RedrawIfEditingDisplayed(rd);
    return 0;
}
