/*
 * Keeps one per-thread stack shared by all objects: the constructor pushes a name and the
 * destructor pops the last entry, so instances must end in reverse order of creation.
 */
#include "callbacks/raised_callbacks.h"

#include <vector>

namespace {

struct Raising {
    const RunData* rd;
    const char* name;
};
// Innermost last. Everything that raises callbacks runs on the host's thread.
std::vector<Raising>& Running() {
    static thread_local std::vector<Raising> running;
    return running;
}

}  // namespace

RaisedCallback::RaisedCallback(RunData* rd, const char* name) : rd_(rd) {
    Running().push_back({rd, name});
    rd->callbackName = name;
}

RaisedCallback::~RaisedCallback() {
    Running().pop_back();
    // Searched after the pop, so the ending name can't be found again; entries of other objects
    // are skipped.
    const char* enclosing = InnermostRaisedCallback(rd_);
    rd_->callbackName = enclosing ? enclosing : rd_->blit.blitCallback;
}

const char* InnermostRaisedCallback(const RunData* rd) {
    const std::vector<Raising>& running = Running();
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        if (it->rd == rd) return it->name;
    }
    return nullptr;
}
