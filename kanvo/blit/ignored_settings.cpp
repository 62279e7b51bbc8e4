// "Export to OpenGL" and the blit mode named by a string (actions 105 and
// 108) share one routine: stored games may still hold them, so they are
// accepted, and there is nothing for either to do.
#include "ace/routines.h"

KANVO_ACTION(ActIgnored) {
    return (void)rd, (void)param1, (void)param2, 0;
}
