// An object's conditions and actions, written as their display texts (the
// plug-in's own, from its vocabulary) or named by number, and their
// parameters read as the vocabulary types them.
#pragma once

#include "compile_context.h"
#include "host/events.h"

namespace kvs {

// The entry the line reads from `at` on (after "OBJECT:"), with its parameters.
host::Condition ObjectCondition(CompileContext& context, const Line& line, host::ObjectId object,
                                size_t at);
host::Action ObjectAction(CompileContext& context, const Line& line, host::ObjectId object,
                          size_t at);

}  // namespace kvs
