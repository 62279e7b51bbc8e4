// What the event lines of a callback see and give back: the colours offered
// (E54, E55) and the colour returned (A94). They need no image and test
// nothing; the first Return of an event is the one that counts.
#include "ace/params.h"
#include "ace/routines.h"

KANVO_ACTION(ActReturnToCallback) {
    (void)param2;
    if (rd->callbackResultSet) return 0;
    rd->callbackResult = uint32_t(param1);
    rd->callbackResultSet = 1;
    return 0;
}

KANVO_EXPRESSION(ExpCallbackSrcCol) {
    (void)paramHandle;
    return int32_t(rd->callbackSrcColor);
}

KANVO_EXPRESSION(ExpCallbackDestCol) {
    (void)paramHandle;
    return int32_t(rd->callbackDestColor);
}
