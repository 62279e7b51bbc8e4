// Compiling events, expressions and calls into the engine's running form
// (program.h).
#include <cstring>

#include "frame_state.h"

namespace host {

namespace {

// A node this deep or deeper is not compiled: it stands for its whole
// subtree and faults when it runs. AddEvent refuses such trees; trees handed
// to Frame::Evaluate and its kin are not checked before.
bool TooDeep(int32_t depth) {
    // The root is depth 0, so levels 0 to kMaxExpressionDepth - 1 are compiled and a node at
    // kMaxExpressionDepth becomes the fault.
    return depth >= kMaxExpressionDepth;
}

// Must count at least the nodes Builder::Fill will take, because the node array is sized once from
// this and Take has no bounds check. A node that is too deep counts as one here, just as Fill
// places it without its arguments.
size_t CountNodes(const Expr& e, int32_t depth) {
    if (TooDeep(depth)) return 1;
    size_t count = 1;
    for (const Expr& arg : e.args()) count += CountNodes(arg, depth + 1);
    return count;
}

// Each parameter is a tree of its own, so each starts again at depth 0.
size_t CountNodes(const std::vector<Param>& params) {
    size_t count = 0;
    for (const Param& param : params) count += CountNodes(param.value, 0);
    return count;
}

bool BinaryArithmetic(ExprOp op) {
    switch (op) {
        case ExprOp::Add:
        case ExprOp::Subtract:
        case ExprOp::Multiply:
        case ExprOp::Divide:
        case ExprOp::Modulo:
        case ExprOp::Power:
        case ExprOp::BitAnd:
        case ExprOp::BitOr:
        case ExprOp::BitXor:
        case ExprOp::ShiftLeft:
        case ExprOp::ShiftRight:
            return true;
        default:
            return false;
    }
}

// What the node's value is sure to be, from its operator and its operands':
// the host's arithmetic stays integer while neither side is a float, and
// object expressions give integers or strings.
void MarkKinds(Node& node) {
    // Reads the operands' flags, so the arguments must have been filled and marked before their
    // parent, which is the order Fill keeps.
    const Node* a = node.args;
    // With no arguments this is true, as nothing contradicts the flag.
    auto all = [&](bool Node::*flag) {
        for (uint16_t i = 0; i < node.argCount; ++i) {
            if (!(a[i].*flag)) return false;
        }
        return true;
    };
    switch (node.op) {
        case ExprOp::Constant:
            // An address constant gets neverFloat but not integerOnly, the same as a string.
            node.integerOnly = node.constant.kind == ValueKind::Int;
            node.neverFloat = node.constant.kind != ValueKind::Float;
            return;
        case ExprOp::ObjectExpression:
            // integerOnly is left alone, since the routine may turn out to return a string.
            node.neverFloat = true;
            return;
        case ExprOp::BitNot:
        case ExprOp::Equal:
        case ExprOp::NotEqual:
        case ExprOp::Less:
        case ExprOp::LessEqual:
        case ExprOp::Greater:
        case ExprOp::GreaterEqual:
            node.integerOnly = node.neverFloat = true;
            return;
        case ExprOp::Negate:
            // A string operand is enough here, as negation yields a number whatever the text: the
            // negation of an object expression is integerOnly though the object expression itself
            // is not.
            node.integerOnly = node.neverFloat = all(&Node::neverFloat);
            return;
        case ExprOp::Function:
            switch (node.function) {
                case HostFunction::RGB:
                case HostFunction::Random:
                case HostFunction::FrameCount:
                case HostFunction::Int:
                case HostFunction::Len:
                case HostFunction::Round:
                    node.integerOnly = node.neverFloat = true;
                    return;
                case HostFunction::Str:
                    node.neverFloat = true;
                    return;
                case HostFunction::Min:
                case HostFunction::Max:
                case HostFunction::Abs:
                    // These hand back one of their operands' kinds, so each flag carries over only
                    // when all the operands have it.
                    node.integerOnly = all(&Node::integerOnly);
                    node.neverFloat = all(&Node::neverFloat);
                    return;
                default:
                    return;
            }
        default:
            break;
    }
    // Power is arithmetic but gets no promise at all, even between two integers, so code reading
    // these flags must be ready for either kind of number.
    if (!BinaryArithmetic(node.op) || node.op == ExprOp::Power) return;
    // Operands that are never floats make an integer, but for "+", which
    // joins a string operand's text with the other.
    node.neverFloat = all(&Node::neverFloat);
    // Take an object expression and the constant 1. Multiplied, both sides are neverFloat and the
    // result is integerOnly; added, the object may give a string, so the sum is neverFloat but not
    // integerOnly.
    node.integerOnly = node.op == ExprOp::Add ? all(&Node::integerOnly) : node.neverFloat;
    // Set only for the binary operators that reach this line; negation and comparisons are
    // integerOnly without it.
    node.integerArithmetic = node.integerOnly;
}

// Operators and functions whose value follows from their arguments alone.
bool Pure(const Node& node) {
    // Fill folds a node when this holds and its arguments are constants. An object expression or a
    // frame count may have no arguments, which passes the argument test, so this switch alone
    // keeps them from being frozen at their value during compilation.
    switch (node.op) {
        case ExprOp::Function:
            return node.function != HostFunction::Random &&
                   node.function != HostFunction::FrameCount;
        case ExprOp::Constant:
        case ExprOp::ObjectExpression:
        case ExprOp::ObjectRecord:
        case ExprOp::Options:
        case ExprOp::Global:
            return false;
        default:
            return true;
    }
}

// Packs ParamTakes into one bit per kind, so a check at run time is a single mask test. A string
// type yields the String bit alone, a number type Int and Float, and a type ParamKindTaken does
// not name all four.
KindSet KindsTaken(uint16_t type) {
    KindSet set = 0;
    for (ValueKind kind :
         {ValueKind::Int, ValueKind::Float, ValueKind::String, ValueKind::Address}) {
        if (ParamTakes(type, kind)) set |= KindBit(kind);
    }
    return set;
}

class Builder {
public:
    // `borrow`: the trees outlive the program (a call by number), and the
    // routine gets the addresses of their own texts and options blocks, as
    // it would have had them from the trees themselves.
    Builder(Frame::State& s, Program& program, bool borrow = false)
        : s_(s), p_(program), borrow_(borrow) {}

    // Call once, before Expression, Routine or Params. The arrays never grow afterwards, which is
    // what lets nodes, parameters and targets hold raw pointers into them. The counts must cover
    // everything built later.
    void Reserve(size_t nodes, size_t params) {
        p_.nodes.reset(new Node[nodes ? nodes : 1]);
        p_.nodeCount = nodes;
        p_.params.reset(new CompiledParam[params ? params : 1]);
        p_.paramCount = params;
    }

    // Places one root and, through Fill, its whole subtree. The pointer stays good as long as the
    // program's node array does.
    Node* Expression(const Expr& e) {
        Node* node = Take(1);
        Fill(*node, e, 0);
        return node;
    }

    // Every constant's integer form, once the nodes are placed.
    void Finish() {
        // Runs after the last Expression, Routine or Params call, since a node placed later would
        // miss its asInteger. The loop also passes over arguments left behind by folding, which
        // does no harm.
        for (size_t i = 0; i < usedNodes_; ++i) {
            Node& node = p_.nodes[i];
            if (node.op == ExprOp::Constant) node.asInteger = ToInt(node.constant);
        }
    }

    // An unknown object, one that is not a Kanvo, or a number outside the plugin's table leaves
    // the routine null. Compiling still succeeds, and Call faults if the line is ever run. The
    // entry is set in either case, so messages and raised conditions can still tell which number
    // was meant.
    RoutineTarget Routine(ObjectId id, AceKind kind, int32_t number,
                          const std::vector<Param>& params) {
        RoutineTarget target;
        target.entry = {kind, number};
        FrameObject* object = s_.Object(id);
        if (object && object->kind == ObjectKind::Kanvo && number >= 0 &&
            number < s_.plugin.Count(kind)) {
            target.routine =
                reinterpret_cast<ActionRoutine>(s_.plugin.JumpTableEntry(kind, number));
            // This is the address of the record's own storage, so the record must not be
            // reallocated while the compiled program is in use.
            target.runData = object->record.data();
        }
        Params(target, params);
        return target;
    }

    // Takes the next run of slots from the shared parameter array and fills it in order, so a
    // target's parameters lie side by side between params and paramsEnd.
    void Params(RoutineTarget& target, const std::vector<Param>& params) {
        CompiledParam* compiled = p_.params.get() + usedParams_;
        usedParams_ += params.size();
        for (size_t k = 0; k < params.size(); ++k) {
            CompiledParam& c = compiled[k];
            c.value = Expression(params[k].value);
            c.type = params[k].type;
            c.compare = params[k].compare;
            c.takes = KindsTaken(c.type);
            // A constant of the wrong kind is not ready. Among the first two parameters that sends
            // the call down the evaluating path, where RefuseParameter reports it when the routine
            // is about to be called.
            c.ready = c.value->op == ExprOp::Constant && c.Takes(c.value->constant);
            if (c.ready) {
                const Value& value = c.value->constant;
                // Works out every form of a constant ahead of time: slot 0 the raw value, slots 1
                // and 2 the integer, slot 3 the bits of a single-precision float. For the integer
                // 5, slots 1 and 2 hold 5 and slot 3 holds 0x40A00000, the bits of 5.0f.
                c.inMode[0] = RawOf(value);
                c.inMode[1] = c.inMode[2] = ToInt(value);
                const float single = float(ToFloat(value));
                memcpy(&c.inMode[3], &single, sizeof single);
            }
        }
        target.params = compiled;
        target.paramsEnd = compiled + params.size();
        target.count = uint32_t(params.size());
        target.argCount = 0;
        // Counts the leading parameters passed as the routine's two arguments, stopping at a
        // comparison. Three numbers give 2, a number then a comparison gives 1, and a comparison
        // alone gives 0.
        while (target.argCount < 2 && target.argCount < target.count &&
               compiled[target.argCount].type != kTypeComparison) {
            ++target.argCount;
        }
        target.argsReady = true;
        // If all of them are ready, or there are none, Call passes args straight to the routine
        // and evaluates nothing beforehand.
        for (uint32_t k = 0; k < target.argCount; ++k) {
            target.argsReady = target.argsReady && compiled[k].ready;
            if (compiled[k].ready) target.args[k] = compiled[k].inMode[0];
        }
        // The arguments' parameters are served as they were evaluated for
        // the call.
        for (uint32_t k = target.argCount; k < target.count; ++k) {
            CompiledParam& c = compiled[k];
            // Marks a parameter whose value comes from an object's routine and which accepts an
            // integer but no string. A type that takes everything fails the last test and is left
            // unmarked.
            c.integerCall = !c.ready && c.value->op == ExprOp::ObjectExpression &&
                            c.value->routine && (c.takes & KindBit(ValueKind::Int)) &&
                            !(c.takes & KindBit(ValueKind::String));
        }
    }

private:
    // Hands out neighbouring nodes and checks no limit; staying inside the array rests on
    // CountNodes and Reserve.
    Node* Take(size_t count) {
        Node* nodes = p_.nodes.get() + usedNodes_;
        usedNodes_ += count;
        return nodes;
    }

    void Fill(Node& node, const Expr& e, int32_t depth) {
        if (TooDeep(depth)) {
            node.op = ExprOp::ObjectExpression;  // with no routine: a fault
            return;
        }
        node.op = e.op();
        node.function = e.function();
        node.number = e.number();
        switch (e.op()) {
            case ExprOp::Constant:
                switch (e.constantKind()) {
                    case ValueKind::Float:
                        node.constant = Value::Float(e.floatValue());
                        break;
                    case ValueKind::String:
                        node.constant = Value::String(borrow_ ? e.stringValue().c_str()
                                                              : Keep(e.stringValue()));
                        break;
                    default:
                        // Any kind other than Float and String is read as an integer.
                        node.constant = Value::Int(e.intValue());
                        break;
                }
                MarkKinds(node);
                return;
            case ExprOp::ObjectRecord: {
                // The object is looked up once, here. An unknown one becomes a null address
                // constant, not a fault.
                FrameObject* object = s_.Object(e.object());
                node.op = ExprOp::Constant;
                node.constant = Value::Address(object ? object->record.data() : nullptr);
                MarkKinds(node);
                return;
            }
            case ExprOp::Options: {
                void* block = e.optionsBlock();
                if (!borrow_) {
                    // The node keeps the address of these bytes, so p_.blocks must be a container
                    // that leaves its elements in place as it grows.
                    Program::OptionsBlock& kept = p_.blocks.emplace_back();
                    memcpy(kept.bytes, block, sizeof kept.bytes);
                    block = kept.bytes;
                }
                node.op = ExprOp::Constant;
                node.constant = Value::Address(block);
                MarkKinds(node);
                return;
            }
            case ExprOp::ObjectExpression: {
                FrameObject* object = s_.Object(e.object());
                // If this fails the routine stays null, but the arguments below are still placed,
                // so the node count agrees with CountNodes.
                if (object && object->kind == ObjectKind::Kanvo && e.number() >= 0 &&
                    e.number() < s_.plugin.Count(AceKind::Expression)) {
                    node.routine = reinterpret_cast<ExpressionRoutine>(
                        s_.plugin.JumpTableEntry(AceKind::Expression, e.number()));
                    node.runData = object->record.data();
                }
                break;
            }
            default:
                break;
        }
        const std::vector<Expr>& args = e.args();
        node.argCount = uint16_t(args.size());
        // All the arguments are taken before any of them is filled, so siblings are adjacent and
        // grandchildren come after them. In a * (b + c) as the first tree, the product is node 0,
        // a and the sum are nodes 1 and 2, and b and c are nodes 3 and 4.
        Node* placed = Take(args.size());
        node.args = placed;
        node.argsEnd = placed + args.size();
        bool constantArgs = true;
        for (size_t i = 0; i < args.size(); ++i) {
            Fill(placed[i], args[i], depth + 1);
            // Tested after Fill, so a child that has just folded counts as a constant and folding
            // climbs the tree: (2 + 3) * 4 first becomes 5 * 4, then 20.
            constantArgs = constantArgs && placed[i].op == ExprOp::Constant;
        }
        // Folding comes first so that MarkKinds sees a constant and marks it by the value actually
        // found, which can say more than the operator does: a Power node that folds to an integer
        // becomes integerOnly.
        if (constantArgs && Pure(node)) Fold(node);
        MarkKinds(node);
    }

    // Works the node out now; it becomes a constant. A text it makes is kept
    // with the program.
    void Fold(Node& node) {
        // A text made by Evaluate may lie in the arena, so it has to be copied by Keep before the
        // arena is released to this mark.
        const StringArena::Mark mark = s_.arena.Current();
        Value value = Evaluate(s_, node);
        if (value.kind == ValueKind::String) value = Value::String(Keep(value.s));
        s_.arena.Release(mark);
        node.op = ExprOp::Constant;
        node.constant = value;
        // The old arguments stay in the node array, but nothing points to them any more, and the
        // node is a plain leaf.
        node.args = node.argsEnd = nullptr;
        node.argCount = 0;
    }

    // The pointer returned must last as long as the program. A short text can lie inside the
    // string object itself, so p_.strings must not move its elements when it grows.
    const char* Keep(std::string text) { return p_.strings.emplace_back(std::move(text)).c_str(); }

    Frame::State& s_;
    Program& p_;
    bool borrow_;
    // Index of the next free node. It only rises, as folding gives nothing back.
    size_t usedNodes_ = 0;
    size_t usedParams_ = 0;
};

// The trees a condition or an action uses.
size_t CountNodes(const Condition& c) {
    // The kinds listed here must match those for which CompileEvent builds trees; a tree built but
    // not counted would run past the node array.
    switch (c.kind) {
        case Condition::Kind::EveryFrames:
        case Condition::Kind::FrameNumber:
            return CountNodes(c.value, 0);
        case Condition::Kind::CompareValues:
            return CountNodes(c.value, 0) + CountNodes(c.other, 0);
        case Condition::Kind::Object:
            return CountNodes(c.params);
        default:
            return 0;
    }
}

// Bound to the action switch in CompileEvent in the same way. Raise has no tree and falls to the
// default.
size_t CountNodes(const Action& a) {
    switch (a.kind) {
        case Action::Kind::Object:
            return CountNodes(a.params);
        case Action::Kind::SetGlobal:
        case Action::Kind::Print:
            return CountNodes(a.value, 0);
        case Action::Kind::SetScroll:
        case Action::Kind::SetPosition:
            return CountNodes(a.value, 0) + CountNodes(a.other, 0);
        default:
            return 0;
    }
}

}  // namespace

// Goes over the event twice: first to add up nodes and parameters for Reserve, then to build. With
// `borrow` set, the event must outlive the result.
std::unique_ptr<CompiledEvent> CompileEvent(Frame::State& s, const Event& event, bool borrow) {
    auto compiled = std::make_unique<CompiledEvent>();
    size_t nodes = 0, params = 0;
    for (const Condition& c : event.conditions) {
        nodes += CountNodes(c);
        if (c.kind == Condition::Kind::Object) params += c.params.size();
    }
    for (const Action& a : event.actions) {
        nodes += CountNodes(a);
        if (a.kind == Action::Kind::Object) params += a.params.size();
    }
    Builder build(s, compiled->program, borrow);
    build.Reserve(nodes, params);

    compiled->conditions.reserve(event.conditions.size());
    for (const Condition& c : event.conditions) {
        CompiledCondition& cc = compiled->conditions.emplace_back();
        cc.kind = c.kind;
        cc.negated = c.negated;
        cc.compare = c.compare;
        cc.object = c.object;
        cc.otherObject = c.otherObject;
        switch (c.kind) {
            case Condition::Kind::EveryFrames:
            case Condition::Kind::FrameNumber:
                cc.value = build.Expression(c.value);
                break;
            case Condition::Kind::CompareValues:
                cc.value = build.Expression(c.value);
                cc.other = build.Expression(c.other);
                break;
            case Condition::Kind::Object: {
                cc.call = build.Routine(c.object, AceKind::Condition, c.number, c.params);
                const AceInfo* info = s.Info(AceKind::Condition, c.number);
                // A number without an AceInfo counts as not raised, so running such a condition
                // reaches Call and faults there if it has no routine.
                cc.raised = info && info->RaisedByObject();
                // Only a comparison in last place is matched against the routine's result.
                cc.comparison = !c.params.empty() && c.params.back().type == kTypeComparison;
                break;
            }
            default:
                break;
        }
    }
    compiled->actions.reserve(event.actions.size());
    for (const Action& a : event.actions) {
        CompiledAction& ca = compiled->actions.emplace_back();
        ca.kind = a.kind;
        // Its meaning follows the kind: an action's number, a global's slot, or the condition to
        // raise.
        ca.number = a.number;
        switch (a.kind) {
            case Action::Kind::Object:
                ca.call = build.Routine(a.object, AceKind::Action, a.number, a.params);
                break;
            case Action::Kind::SetGlobal:
            case Action::Kind::Print:
                ca.value = build.Expression(a.value);
                break;
            case Action::Kind::SetScroll:
                ca.value = build.Expression(a.value);
                ca.other = build.Expression(a.other);
                break;
            case Action::Kind::SetPosition:
                // May be null for an unknown object; RunAction then skips the action.
                ca.object = s.Object(a.object);
                ca.value = build.Expression(a.value);
                ca.other = build.Expression(a.other);
                break;
            case Action::Kind::Raise:
                ca.object = s.Object(a.object);
                break;
        }
    }
    build.Finish();
    return compiled;
}

// Borrows its texts and options blocks, so the expression must outlive the result. A given routine
// takes the place of the one found by number.
std::unique_ptr<CompiledExpression> CompileExpression(Frame::State& s, const Expr& expression,
                                                      ExpressionRoutine routine) {
    auto compiled = std::make_unique<CompiledExpression>();
    Builder build(s, compiled->program, true);
    build.Reserve(CountNodes(expression, 0), 0);
    Node* root = build.Expression(expression);
    // Replaces only the root; object expressions below it keep the routines Fill found. The object
    // must exist, but neither its kind nor the expression's number is checked on this path.
    // Without an object the null routine makes the call a fault.
    if (routine && root->op == ExprOp::ObjectExpression) {
        FrameObject* object = s.Object(expression.object());
        root->routine = object ? routine : nullptr;
        root->runData = object ? object->record.data() : nullptr;
    }
    build.Finish();
    compiled->root = root;
    return compiled;
}

// Compiles a call to a routine the caller already holds, so no table is consulted. The parameters
// are borrowed and must outlive the result.
std::unique_ptr<CompiledCall> CompileCall(Frame::State& s, FrameObject& object,
                                          ActionRoutine routine, const std::vector<Param>& params) {
    auto compiled = std::make_unique<CompiledCall>();
    Builder build(s, compiled->program, true);
    build.Reserve(CountNodes(params), params.size());
    compiled->target.routine = routine;
    compiled->target.runData = object.record.data();
    build.Params(compiled->target, params);
    build.Finish();
    return compiled;
}

}  // namespace host
