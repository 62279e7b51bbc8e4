// The event engine: conditions, actions and event lines, and the conditions
// an object raises while its own routine runs.
#include <cstring>

#include "frame_state.h"
#include "host/collision.h"

namespace host {

// ---- Building events ---------------------------------------------------------------

Param Param::Number(Expr value) {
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
    return {Expr::ObjectRecord(object), kTypeObject, CompareOp::Equal};
}
Param Param::Options(int16_t value) {
    return {Expr::Options(value), kTypeOptions, CompareOp::Equal};
}
Param Param::Comparison(CompareOp op, Expr value) {
    return {std::move(value), kTypeComparison, op};
}

Condition Condition::StartOfFrame() {
    Condition c;
    c.kind = Kind::StartOfFrame;
    return c;
}
Condition Condition::Always() {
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
    Action a;
    a.object = object;
    a.number = number;
    a.params = std::move(params);
    return a;
}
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

bool Compare(const Value& left, CompareOp op, const Value& right) {
    int order;
    if (left.kind == ValueKind::String && right.kind == ValueKind::String) {
        const int c = strcmp(left.s, right.s);
        order = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else if (left.kind == ValueKind::Float || right.kind == ValueKind::Float) {
        const double a = ToFloat(left), b = ToFloat(right);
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
            return !ParamKindTaken(type) || kind == ValueKind::Int || kind == ValueKind::Float;
    }
}

bool GuardParameter(Frame::State& state, const RoutineCall& call, uint32_t k, Value& value) {
    const uint16_t type = call.params[k].type;
    if (ParamTakes(type, value.kind) && (value.kind != ValueKind::Address || value.p)) return true;
    const char* kind = call.entry.kind == AceKind::Condition ? "condition" : "action";
    std::string entry = call.entry.number < 0 ? std::string("a routine")
                                              : kind + (" " + std::to_string(call.entry.number));
    if (const AceInfo* info = state.Info(call.entry.kind, call.entry.number);
        info && info->described) {
        entry += " \"" + info->text + "\"";
    }
    state.Stop(entry + ": parameter " + std::to_string(k + 1) + " takes " + ParamKindTaken(type) +
               ", not " + ValueKindName(value.kind));
    // The routine still reads something of the kind it asked for.
    static const char kEmpty[] = "";
    value = type == kTypeString || type == kTypeFileName ? Value::String(kEmpty) : Value::Int(0);
    return false;
}

// ---- Running ------------------------------------------------------------------------

int32_t CallRoutine(Frame::State& state, FrameObject& object, ActionRoutine routine, EntryRef entry,
                    const Param* params, uint32_t count, int32_t depth) {
    void* runData = object.record.data();
    const size_t index = state.routineCalls.size();
    state.routineCalls.push_back({runData, params, count, 0, 0, depth, {}, entry});
    // The routine's two arguments are its first two parameters; a comparison
    // is the host's and never handed over. One of the wrong kind stops the
    // run before the routine is called.
    int32_t args[2] = {0, 0};
    for (uint32_t k = 0; k < 2 && k < count; ++k) {
        if (params[k].type == kTypeComparison) break;
        Value value = Evaluate(state, params[k].value, depth + 1);
        if (!GuardParameter(state, state.routineCalls[index], k, value)) {
            state.routineCalls.resize(index);
            return 0;
        }
        state.routineCalls[index].pre[k] = value;
        state.routineCalls[index].preCount = k + 1;
        args[k] = RawOf(value);
    }
    const int32_t result = routine(runData, args[0], args[1]);
    state.routineCalls.resize(index);
    return result;
}

ConditionResult EvaluateCondition(Frame::State& state, const Condition& c, const Trigger* trigger,
                                  int32_t depth) {
    ConditionResult result;
    switch (c.kind) {
        case Condition::Kind::StartOfFrame:
            result.truth = state.frameCounter == 0;
            break;
        case Condition::Kind::Always:
            result.truth = true;
            break;
        case Condition::Kind::EveryFrames: {
            const int32_t frames = ToInt(Evaluate(state, c.value, depth + 1));
            result.truth = frames > 0 && state.frameCounter % frames == 0;
            break;
        }
        case Condition::Kind::FrameNumber:
            result.truth = Compare(Value::Int(state.frameCounter), c.compare,
                                   Evaluate(state, c.value, depth + 1));
            break;
        case Condition::Kind::CompareValues: {
            Value left = Evaluate(state, c.value, depth + 1);
            result.truth = Compare(left, c.compare, Evaluate(state, c.other, depth + 1));
            break;
        }
        case Condition::Kind::Overlapping:
            result.truth = ObjectsCollide(*state.owner, c.object, c.otherObject);
            break;
        case Condition::Kind::Object: {
            FrameObject* object = state.Object(c.object);
            auto routine = object ? reinterpret_cast<ConditionRoutine>(
                                        state.plugin.JumpTableEntry(AceKind::Condition, c.number))
                                  : nullptr;
            if (!routine || c.number >= state.plugin.Count(AceKind::Condition)) {
                state.Fault();
                return result;
            }
            // A condition the object raises is only ever true while raised.
            const AceInfo* info = state.Info(AceKind::Condition, c.number);
            if (info && info->RaisedByObject() &&
                (!trigger || trigger->runData != object->record.data() ||
                 trigger->condition != c.number)) {
                return result;
            }
            result.routineResult =
                CallRoutine(state, *object, routine, {AceKind::Condition, c.number},
                            c.params.data(), uint32_t(c.params.size()), depth);
            if (!c.params.empty() && c.params.back().type == kTypeComparison) {
                const Param& comparison = c.params.back();
                result.truth = Compare(Value::Int(result.routineResult), comparison.compare,
                                       Evaluate(state, comparison.value, depth + 1));
            } else {
                result.truth = result.routineResult != 0;
            }
            break;
        }
    }
    if (c.negated) result.truth = !result.truth;
    return result;
}

void RunAction(Frame::State& state, const Action& a, int32_t depth) {
    switch (a.kind) {
        case Action::Kind::Object: {
            FrameObject* object = state.Object(a.object);
            auto routine = object ? reinterpret_cast<ActionRoutine>(
                                        state.plugin.JumpTableEntry(AceKind::Action, a.number))
                                  : nullptr;
            if (!routine || a.number >= state.plugin.Count(AceKind::Action)) {
                state.Fault();
                return;
            }
            CallRoutine(state, *object, routine, {AceKind::Action, a.number}, a.params.data(),
                        uint32_t(a.params.size()), depth);
            return;
        }
        case Action::Kind::SetGlobal: {
            if (a.number < 0 || size_t(a.number) >= state.globals.size()) return;
            Value value = Evaluate(state, a.value, depth + 1);
            GlobalSlot& slot = state.globals[size_t(a.number)];
            slot.kind = value.kind == ValueKind::Address ? ValueKind::Int : value.kind;
            slot.i = ToInt(value);
            slot.f = ToFloat(value);
            if (value.kind == ValueKind::String) slot.s.assign(value.s);
            return;
        }
        case Action::Kind::SetScroll: {
            const int32_t x = ToInt(Evaluate(state, a.value, depth + 1));
            const int32_t y = ToInt(Evaluate(state, a.other, depth + 1));
            state.run->run.scrollX = x;
            state.run->run.scrollY = y;
            state.UpdateRectangles();
            return;
        }
        case Action::Kind::SetPosition: {
            FrameObject* object = state.Object(a.object);
            if (!object) return;
            object->x = ToInt(Evaluate(state, a.value, depth + 1));
            object->y = ToInt(Evaluate(state, a.other, depth + 1));
            state.UpdateRectangles();
            return;
        }
        case Action::Kind::Raise: {
            FrameObject* object = state.Object(a.object);
            if (!object || object->kind != ObjectKind::Kanvo) return;
            // Through the service, as the object's own routine would raise it.
            RunHeader& run = state.run->run;
            run.generateEvent(object->record.data(), a.number, 0);
            return;
        }
        case Action::Kind::Print: {
            const char* text = TextOf(state, Evaluate(state, a.value, depth + 1));
            if (state.output) state.output(text);
            return;
        }
    }
}

void RunEvent(Frame::State& state, const Event& event, const Trigger* trigger, int32_t depth) {
    // Strings of this line live until it ends; a line raised inside it
    // releases only its own.
    const StringArena::Mark mark = state.arena.Current();
    // A stopped run runs nothing more, not even the rest of this line.
    bool pass = !state.stopped;
    for (const Condition& condition : event.conditions) {
        if (!pass) break;
        pass = EvaluateCondition(state, condition, trigger, depth).truth && !state.stopped;
    }
    for (const Action& action : event.actions) {
        if (!pass || state.stopped) break;
        RunAction(state, action, depth);
    }
    state.arena.Release(mark);
}

void RaiseCondition(Frame::State& state, FrameObject& object, int32_t condition) {
    if (state.stopped) return;
    if (condition < 0 || size_t(condition) >= object.eventsByFirstCondition.size()) return;
    if (state.raiseDepth >= kMaxRaiseDepth) {
        // An event line that keeps raising itself ends here, not in a stack
        // overflow.
        state.Fault();
        return;
    }
    ++state.raiseDepth;
    const Trigger trigger{object.record.data(), condition};
    const std::vector<uint32_t>& lines = object.eventsByFirstCondition[size_t(condition)];
    for (size_t i = 0; i < lines.size(); ++i) {
        RunEvent(state, state.events[lines[i]], &trigger, state.raiseDepth);
    }
    --state.raiseDepth;
}

}  // namespace host
