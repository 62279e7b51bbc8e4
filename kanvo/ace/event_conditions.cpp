// The conditions the object raises itself. They run only when raised; their
// routine decides whether the raised event matches the event line.
#include <cstring>

#include "ace/routines.h"
#include "shell/run_data.h"

// Loading and saving failed or succeeded: raised only on that outcome.
KANVO_CONDITION(CndRaisedResult) {
    return (void)rd, (void)param1, (void)param2, 1;
}

// "On callback": matches the callback being raised, byte for byte.
KANVO_CONDITION(CndOnCallback) {
    (void)param2;
    auto name = reinterpret_cast<const char*>(param1);
    if (!name || !rd->callbackName) return 0;
    return strcmp(name, rd->callbackName) == 0 ? 1 : 0;
}
