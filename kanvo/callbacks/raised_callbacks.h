// The callbacks an object is raising now: a callback blit's name or a
// loop's. Their events may start another blit or loop; while the inner one
// runs, condition 8 compares its name, and when it ends the rest of the
// outer one's event compares the outer name again.
#pragma once

#include "shell/run_data.h"

// One callback being raised, for as long as this lives: `name` (valid that
// long) becomes the record's callback name. At the end the name is the
// enclosing callback's, or, with none left, the stored blit callback.
class RaisedCallback {
public:
    RaisedCallback(RunData* rd, const char* name);
    ~RaisedCallback();
    RaisedCallback(const RaisedCallback&) = delete;
    RaisedCallback& operator=(const RaisedCallback&) = delete;

private:
    RunData* rd_;
};

// The name of the innermost callback `rd` is raising; null when none.
const char* InnermostRaisedCallback(const RunData* rd);
