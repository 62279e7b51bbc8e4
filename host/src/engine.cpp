// The event engine: conditions, actions and event lines, and the conditions
// an object raises while its own routine runs.
#include <cstring>

#include "frame_state.h"
#include "host/collision.h"

namespace host {

// ---- Building events ---------------------------------------------------------------

Param Param::Number(Expr value) {
    // Equal only fills the field: Holds reads `compare` from a closing comparison parameter and
    // from no other.
    return {std::move(value), kTypeNumber, CompareOp::Equal};
}
Param Param::Colour(Expr value) {
    return {std::move(value), kTypeColour, CompareOp::Equal};
}
Param Param::String(Expr value) {
    return {std::move(value), kTypeString, CompareOp::Equal};
}
Param Param::FileName(Expr value) {
    return {std::move(value), kTypeFileName, CompareOp::Equal};
}
Param Param::Object(ObjectId object) {
    // Becomes a constant address when compiled, so the routine receives the object's record.
    return {Expr::ObjectRecord(object), kTypeObject, CompareOp::Equal};
}
Param Param::Options(int16_t value) {
    return {Expr::Options(value), kTypeOptions, CompareOp::Equal};
}
Param Param::Comparison(CompareOp op, Expr value) {
    // Has to be the last parameter to be matched against the routine's result, as CompileEvent
    // looks only at the back of the list.
    return {std::move(value), kTypeComparison, op};
}

Condition Condition::StartOfFrame() {
    Condition c;
    c.kind = Kind::StartOfFrame;
    return c;
}
Condition Condition::Always() {
    // Relies on Always being the kind a new Condition starts with; changing that default would
    // change this condition.
    return Condition{};
}
Condition Condition::EveryFrames(Expr frames) {
    Condition c;
    c.kind = Kind::EveryFrames;
    c.value = std::move(frames);
    return c;
}
Condition Condition::FrameNumber(CompareOp op, Expr value) {
    Condition c;
    c.kind = Kind::FrameNumber;
    c.compare = op;
    c.value = std::move(value);
    return c;
}
Condition Condition::CompareValues(Expr left, CompareOp op, Expr right) {
    Condition c;
    c.kind = Kind::CompareValues;
    c.value = std::move(left);
    c.compare = op;
    c.other = std::move(right);
    return c;
}
Condition Condition::OfObject(ObjectId object, int32_t number, std::vector<Param> params) {
    Condition c;
    c.kind = Kind::Object;
    c.object = object;
    c.number = number;
    c.params = std::move(params);
    return c;
}

Condition Condition::Overlapping(ObjectId object, ObjectId other) {
    Condition c;
    c.kind = Kind::Overlapping;
    c.object = object;
    c.otherObject = other;
    return c;
}

Action Action::OfObject(ObjectId object, int32_t number, std::vector<Param> params) {
    // The kind is not set, so this relies on a new Action being of kind Object.
    Action a;
    a.object = object;
    a.number = number;
    a.params = std::move(params);
    return a;
}
// The slot is not checked here; RunAction ignores one that is out of range.
Action Action::SetGlobal(int32_t slot, Expr value) {
    Action a;
    a.kind = Kind::SetGlobal;
    a.number = slot;
    a.value = std::move(value);
    return a;
}
Action Action::SetScroll(Expr x, Expr y) {
    Action a;
    a.kind = Kind::SetScroll;
    a.value = std::move(x);
    a.other = std::move(y);
    return a;
}
Action Action::SetPosition(ObjectId object, Expr x, Expr y) {
    Action a;
    a.kind = Kind::SetPosition;
    a.object = object;
    a.value = std::move(x);
    a.other = std::move(y);
    return a;
}
Action Action::Raise(ObjectId object, int32_t condition) {
    Action a;
    a.kind = Kind::Raise;
    a.object = object;
    a.number = condition;
    return a;
}
Action Action::Print(Expr value) {
    Action a;
    a.kind = Kind::Print;
    a.value = std::move(value);
    return a;
}

// Reduces both values to -1, 0 or 1 and then applies the operator. Texts are compared byte by
// byte, and only when both sides are strings. Otherwise one float makes both sides floats, so 2
// against 2.5 gives -1, and the rest are compared as integers.
bool Compare(const Value& left, CompareOp op, const Value& right) {
    int order;
    if (left.kind == ValueKind::String && right.kind == ValueKind::String) {
        const int c = strcmp(left.s, right.s);
        order = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else if (left.kind == ValueKind::Float || right.kind == ValueKind::Float) {
        const double a = ToFloat(left), b = ToFloat(right);
        // A NaN is neither less nor greater, so it gives 0 and counts as equal.
        order = a < b ? -1 : a > b ? 1 : 0;
    } else {
        const int32_t a = ToInt(left), b = ToInt(right);
        order = a < b ? -1 : a > b ? 1 : 0;
    }
    switch (op) {
        case CompareOp::Equal:
            return order == 0;
        case CompareOp::Different:
            return order != 0;
        case CompareOp::Less:
            return order < 0;
        case CompareOp::LessEqual:
            return order <= 0;
        case CompareOp::Greater:
            return order > 0;
        case CompareOp::GreaterEqual:
            return order >= 0;
    }
    return false;
}

const char* CompareOpText(CompareOp op) {
    static const char* const kTexts[] = {"=", "<>", "<", "<=", ">", ">="};
    // Indexed by the operator's value without a range check, so the texts must keep the order of
    // CompareOp.
    return kTexts[int(op)];
}

// ---- Parameters of the wrong kind ------------------------------------------------------

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::String:
            return "a string";
        case ValueKind::Address:
            return "an address";
        default:
            return "a number";
    }
}

// Null means that the type has no fixed kind; ParamTakes reads that as accepting every value.
const char* ParamKindTaken(uint16_t type) {
    switch (type) {
        case kTypeString:
            return "a string";
        case kTypeFileName:
            return "a file name (a string)";
        case kTypeObject:
            return "an object";
        case kTypeOptions:
            return "an options block";
        case kTypeNumber:
        case kTypeComparison:
            return "a number";
        case kTypeColour:
            return "a colour (a number)";
        default:
            return nullptr;
    }
}

bool ParamTakes(uint16_t type, ValueKind kind) {
    switch (type) {
        case kTypeString:
        case kTypeFileName:
            return kind == ValueKind::String;
        case kTypeObject:
        case kTypeOptions:
            return kind == ValueKind::Address;
        default:
            // For numbers and colours either numeric kind will do. Since a type without a name is
            // never refused, RefuseParameter always has a name to print.
            return !ParamKindTaken(type) || kind == ValueKind::Int || kind == ValueKind::Float;
    }
}

// Stops the run with a message and replaces `value` by a harmless one of the expected sort. Call
// it only after ParamTakes has refused the value.
void RefuseParameter(Frame::State& state, const RoutineTarget& target, uint32_t k, Value& value) {
    const uint16_t type = target.params[k].type;
    const char* kind = target.entry.kind == AceKind::Condition ? "condition" : "action";
    std::string entry = target.entry.number < 0
                            ? std::string("a routine")
                            : kind + (" " + std::to_string(target.entry.number));
    if (const AceInfo* info = state.Info(target.entry.kind, target.entry.number);
        info && info->described) {
        entry += " \"" + info->text + "\"";
    }
    // `k` counts from 0 and the message from 1, so k = 1 on action 7 reads: action 7: parameter 2
    // takes a number, not a string.
    state.Stop(entry + ": parameter " + std::to_string(k + 1) + " takes " + ParamKindTaken(type) +
               ", not " + ValueKindName(value.kind));
    // The routine still reads something of the kind it asked for.
    static const char kEmpty[] = "";
    // Zero also serves objects and options blocks, where it is a null address. The empty text is
    // static so that its pointer outlives this function.
    value = type == kTypeString || type == kTypeFileName ? Value::String(kEmpty) : Value::Int(0);
}

// ---- Running ------------------------------------------------------------------------

namespace {

// The routine's two arguments are its first two parameters, evaluated once;
// get-parameter hands the same values again. One of the wrong kind stops the
// run before the routine is called.
__attribute__((noinline)) int32_t CallWithEvaluatedArguments(Frame::State& state,
                                                             const RoutineTarget& target,
                                                             RoutineCall& call) {
    // An argument the target does not have is passed as 0.
    int32_t args[2] = {0, 0};
    for (uint32_t k = 0; k < target.argCount; ++k) {
        const CompiledParam& param = target.params[k];
        const Node& node = *param.value;
        Value value;
        if (node.op == ExprOp::ObjectExpression && node.routine) {
            // An expression's call: its integer goes to the routine as it is.
            const int32_t raw = CallExpressionRaw(state, node);
            // resultIsString speaks of the call just made, so it must be read before anything else
            // is evaluated.
            if (!state.resultIsString && (param.takes & KindBit(ValueKind::Int))) [[likely]] {
                call.pre[k] = Value::Int(raw);
                // Marks how far `pre` is filled: after the first argument, preEnd stands at the
                // second parameter.
                call.preEnd = &param + 1;
                args[k] = raw;
                continue;
            }
            value = state.resultIsString
                        ? Value::String(reinterpret_cast<const char*>(uintptr_t(uint32_t(raw))))
                        : Value::Int(raw);
        } else {
            value = Evaluate(state, node);
        }
        if (!param.Takes(value)) [[unlikely]] {
            RefuseParameter(state, target, k, value);
            // The run is already stopped; the 0 merely stands for the result of a routine that was
            // not called.
            return 0;
        }
        call.pre[k] = value;
        call.preEnd = &param + 1;
        args[k] = RawOf(value);
    }
    return target.routine(target.runData, args[0], args[1]);
}

// Pushes an entry on the stack of routine calls, runs the routine and pops the entry. A missing
// routine or a full stack faults and gives 0. The highest entry used is
// routineCalls[kMaxRoutineCalls], so the array needs one more element than that limit.
inline int32_t Call(Frame::State& state, const RoutineTarget& target) {
    RoutineCall* const caller = state.callTop;
    if (!target.routine || caller == state.routineCalls + kMaxRoutineCalls) [[unlikely]] {
        state.Fault();
        return 0;
    }
    RoutineCall* const call = caller + 1;
    call->target = &target;
    call->next = target.params;
    call->end = target.paramsEnd;
    // Starts with no parameter counted as evaluated; CallWithEvaluatedArguments moves it forward,
    // and a call with ready arguments leaves it here.
    call->preEnd = target.params;
    state.callTop = call;
    const int32_t result = target.argsReady
                               ? target.routine(target.runData, target.args[0], target.args[1])
                               : CallWithEvaluatedArguments(state, target, *call);
    // Puts the caller's entry back on top, so a routine that raised a line goes on with its own
    // parameters afterwards.
    state.callTop = caller;
    return result;
}

// Whether the condition holds, before its negation; `routineResult` gets
// what an object's routine returned.
inline bool Holds(Frame::State& state, const CompiledCondition& c, const Trigger* trigger,
                  int32_t& routineResult) {
    switch (c.kind) {
        case Condition::Kind::StartOfFrame:
            return state.frameCounter == 0;
        case Condition::Kind::Always:
            return true;
        case Condition::Kind::EveryFrames: {
            const int32_t frames = ToInt(Evaluate(state, *c.value));
            // Zero and negative counts never hold, and testing them first also keeps the remainder
            // from dividing by zero. A count of 3 holds on frames 0, 3 and 6.
            return frames > 0 && state.frameCounter % frames == 0;
        }
        case Condition::Kind::FrameNumber:
            return Compare(Value::Int(state.frameCounter), c.compare, Evaluate(state, *c.value));
        case Condition::Kind::CompareValues: {
            // Kept as a statement of its own because C++ does not fix the order in which a call's
            // arguments are evaluated; this way the left side comes first.
            Value left = Evaluate(state, *c.value);
            return Compare(left, c.compare, Evaluate(state, *c.other));
        }
        case Condition::Kind::Overlapping:
            return ObjectsCollide(*state.owner, c.object, c.otherObject);
        case Condition::Kind::Object: {
            const RoutineTarget& call = c.call;
            // A condition the object raises is only ever true while raised.
            if (c.raised && (!trigger || trigger->runData != call.runData ||
                             trigger->condition != call.entry.number)) {
                // A missing object or routine still faults, even though the routine would not have
                // been called this time.
                if (!call.routine) state.Fault();
                // This is the truth before negation, so a negated raised condition passes on a
                // line run without its trigger.
                return false;
            }
            routineResult = Call(state, call);
            if (!c.comparison) return routineResult != 0;
            // The routine's result is the left side: 7 against a comparison "> 5" holds. The right
            // side is evaluated only after the routine has returned.
            const CompiledParam& comparison = call.params[call.count - 1];
            return Compare(Value::Int(routineResult), comparison.compare,
                           Evaluate(state, *comparison.value));
        }
    }
    return false;
}

}  // namespace

int32_t CallRoutine(Frame::State& state, const RoutineTarget& target) {
    return Call(state, target);
}

ConditionResult EvaluateCondition(Frame::State& state, const CompiledCondition& c,
                                  const Trigger* trigger) {
    ConditionResult result;
    // Comparing with `negated` flips the truth when it is set and leaves it alone otherwise.
    result.truth = Holds(state, c, trigger, result.routineResult) != c.negated;
    return result;
}

void RunAction(Frame::State& state, const CompiledAction& a) {
    switch (a.kind) {
        case Action::Kind::Object:
            Call(state, a.call);
            return;
        case Action::Kind::SetGlobal: {
            // Returns before the value is evaluated, so calls within it do not happen either.
            if (a.number < 0 || size_t(a.number) >= state.globals.size()) return;
            Value value = Evaluate(state, *a.value);
            GlobalSlot& slot = state.globals[size_t(a.number)];
            // The slot keeps the integer and float forms beside the kind, and an address is stored
            // as a plain integer.
            slot.kind = value.kind == ValueKind::Address ? ValueKind::Int : value.kind;
            slot.i = ToInt(value);
            slot.f = ToFloat(value);
            // Copied, because a text in the arena is released when the line ends. A number leaves
            // the slot's old text behind, so `kind` decides which field counts.
            if (value.kind == ValueKind::String) slot.s.assign(value.s);
            return;
        }
        case Action::Kind::SetScroll: {
            // Both values are worked out before either is stored, so the expression for y still
            // sees the old scroll position.
            const int32_t x = ToInt(Evaluate(state, *a.value));
            const int32_t y = ToInt(Evaluate(state, *a.other));
            state.run->run.scrollX = x;
            state.run->run.scrollY = y;
            state.UpdateRectangles();
            return;
        }
        case Action::Kind::SetPosition: {
            if (!a.object) return;
            // Unlike the scroll, x is stored before the expression for y is evaluated.
            a.object->x = ToInt(Evaluate(state, *a.value));
            a.object->y = ToInt(Evaluate(state, *a.other));
            state.UpdateRectangles();
            return;
        }
        case Action::Kind::Raise: {
            if (!a.object || a.object->kind != ObjectKind::Kanvo) return;
            // Through the service, as the object's own routine would raise it.
            RunHeader& run = state.run->run;
            run.generateEvent(a.object->record.data(), a.number, 0);
            return;
        }
        case Action::Kind::Print: {
            // The value is evaluated even when there is no output, so object expressions in it
            // still run.
            const char* text = TextOf(state, Evaluate(state, *a.value));
            if (state.output) state.output(text);
            return;
        }
    }
}

// Runs one line: the conditions in order, then the actions if all of them passed. `trigger` names
// the condition being raised, or is null on an ordinary run.
void RunEvent(Frame::State& state, const CompiledEvent& event, const Trigger* trigger) {
    // Strings of this line live until it ends; a line raised inside it
    // releases only its own.
    const StringArena::Mark mark = state.arena.Current();
    // A stopped run runs nothing more, not even the rest of this line.
    bool pass = !state.stopped;
    for (const CompiledCondition& condition : event.conditions) {
        // The first condition that fails ends the test, so routines of later conditions are not
        // called.
        if (!pass) break;
        int32_t routineResult = 0;
        // A condition that stops the run fails the line even if it came out true.
        pass =
            Holds(state, condition, trigger, routineResult) != condition.negated && !state.stopped;
    }
    for (const CompiledAction& action : event.actions) {
        // Checked before each action, since the one before may have stopped the run.
        if (!pass || state.stopped) break;
        if (action.kind == Action::Kind::Object) {
            Call(state, action.call);
        } else {
            RunAction(state, action);
        }
    }
    // Both loops leave by break and not by return, so the release happens on every path.
    state.arena.Release(mark);
}

}  // namespace host
