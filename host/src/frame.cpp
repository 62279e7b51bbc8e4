// The frame: objects created the way the host creates them, events checked
// once when written, and the frame loop.
#include "host/frame.h"

#include <cstdio>
#include <cstring>

#include "frame_state.h"
#include "mmfs2/mmfs2.h"

namespace host {

namespace {

constexpr uint32_t kActiveIdentifier = MakeIdentifier('S', 'P', 'R', 'I');
// An Active object has no plug-in to ask for a record size, so it gets this fixed one.
constexpr int32_t kActiveRecordBytes = 1024;
constexpr int32_t kCreationBlockBytes = 64;
// Room set aside in both trigger queues at the start, so that ordinary pushes need not allocate.
constexpr size_t kCallStackReserve = 64;

// Callers may pass a null error when they do not want the text.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string Describe(AceKind kind, int32_t number) {
    const char* name = kind == AceKind::Condition ? "condition"
                       : kind == AceKind::Action  ? "action"
                                                  : "expression";
    return std::string(name) + " " + std::to_string(number);
}

// The counter is atomic so that frames built on different threads get different numbers. It starts
// above zero because a frameWindow of 0 in the settings means that none was chosen.
uint32_t FreshFrameWindow() {
    static std::atomic<uint32_t> next{0x00010001};
    return next.fetch_add(1);
}

void ClearRedrawRequest(HostObjectHeader* header) {
    auto word = reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(header) +
                                           offsetof(HostObjectHeader, redrawRequest));
    // An atomic store, so another thread using this word never meets a half-written value. Release
    // order also makes the host's earlier writes visible to a thread that reads the word with
    // acquire.
    __atomic_store_n(word, 0, __ATOMIC_RELEASE);
}

}  // namespace

// ---- State -----------------------------------------------------------------------------

Frame::State::State(const Plugin& plugin, const Vocabulary* vocabulary, FrameSettings settings)
    : plugin(plugin), vocabulary(vocabulary), settings(settings), random(settings.randomSeed) {
    run = std::make_unique<HostRunHeader>();
    memset(&run->run, 0, sizeof run->run);
    // Leads from the run header back to this State, so the State must keep its address. Frame
    // holds it through a unique_ptr for its whole life.
    run->state = this;
    backgroundColour = settings.backgroundColour;
    // The thread that builds the frame becomes the host thread; TraceCall ignores calls from all
    // others.
    hostThread = std::this_thread::get_id();
    globals.resize(kGlobalSlots);
    pushed.reserve(kCallStackReserve);
    delivering.reserve(kCallStackReserve);
    output = [](std::string_view line) {
        fwrite(line.data(), 1, line.size(), stdout);
        fputc('\n', stdout);
    };
    // The constructor parameter hides the member of the same name, so this-> is needed here. The
    // fresh number goes into the member only, which is why the registration below also reads
    // this->settings.
    if (this->settings.frameWindow == 0) this->settings.frameWindow = FreshFrameWindow();
    // Without a positive size the images stay uncreated, and RunFrame then skips drawing through
    // its IsValid tests while events and objects still run.
    if (settings.width > 0 && settings.height > 0) {
        display.Create(settings.width, settings.height, HostImage::GetPrototype(24));
        background.Create(settings.width, settings.height, HostImage::GetPrototype(24));
        background.Fill(backgroundColour);
    }
    InstallServices(*this);
    RegisterFrameWindow(this->settings.frameWindow, &background);
}

Frame::State::~State() {
    // A destructor's body runs before its members are destroyed, so the window is unregistered
    // while the background image it was registered with still exists.
    UnregisterFrameWindow(settings.frameWindow);
}

// Returns the index of the new entry, or SIZE_MAX when nothing was recorded. The trace has no
// lock, so calls from threads other than the host's are dropped. An index loses its meaning once
// ClearTrace runs.
size_t Frame::State::TraceCall(Service service, void* runData, int32_t a, int32_t b,
                               int32_t result) {
    if (std::this_thread::get_id() != hostThread) return SIZE_MAX;
    trace.push_back({service, runData, a, b, result});
    return trace.size() - 1;
}

// Screen rectangles follow the frame position, the scroll and the size the
// object keeps in its header.
void Frame::State::UpdateRectangles() {
    // The coordinates are computed unsigned so that extreme positions and scroll offsets wrap
    // instead of overflowing. An Active at x 100 with scroll 30, hot spot 8 and width 32 gets left
    // 62 and right 94.
    const uint32_t scrollX = uint32_t(run->run.scrollX), scrollY = uint32_t(run->run.scrollY);
    for (const auto& object : objects) {
        HostObjectHeader* header = object->record.header();
        uint32_t left = uint32_t(object->x) - scrollX;
        uint32_t top = uint32_t(object->y) - scrollY;
        if (object->kind == ObjectKind::Active) {
            left -= uint32_t(object->hotSpotX);
            top -= uint32_t(object->hotSpotY);
        }
        // Position flows from the FrameObject to the header, so a position written into the header
        // is replaced here. Size flows the other way: the header's width and height are what
        // count.
        header->positionX = object->x;
        header->positionY = object->y;
        header->objectLeft = int32_t(left);
        header->objectTop = int32_t(top);
        header->objectRight = int32_t(left + uint32_t(header->objectWidth));
        header->objectBottom = int32_t(top + uint32_t(header->objectHeight));
    }
}

// ---- Frame -------------------------------------------------------------------------------

Frame::Frame(const Plugin& plugin, const Vocabulary* vocabulary, FrameSettings settings)
    : state_(std::make_unique<State>(plugin, vocabulary, settings)) {
    state_->owner = this;
}

Frame::~Frame() {
    // Plug-in code runs below, so the frame is made active first. The State is still whole at this
    // point, since members are destroyed only after this body ends.
    ActiveFrame scope(state_.get());
    for (auto& object : state_->objects) {
        // The created flag is set only after CreateRunObject returns, so an object that did not
        // get that far is not destroyed through the plug-in.
        if (object->kind == ObjectKind::Kanvo && object->created) {
            state_->plugin.DestroyRunObject(object->record.data(), 0);
        }
    }
}

const Plugin& Frame::plugin() const {
    return state_->plugin;
}
const Vocabulary* Frame::vocabulary() const {
    return state_->vocabulary;
}
const FrameSettings& Frame::settings() const {
    return state_->settings;
}
RunHeader& Frame::runHeader() {
    return state_->run->run;
}

uint16_t Frame::AddBankImage(const HostImage& image) {
    return state_->bank.Add(image);
}

const HostImage* Frame::BankImage(uint16_t handle) const {
    return state_->bank.Find(handle);
}

ImageBank& Frame::Bank() {
    return state_->bank;
}

// Filling wipes any background image drawn earlier. The change reaches the shown copy on the next
// RunFrame, which the flag tells to copy the whole background.
void Frame::SetBackgroundColour(uint32_t colour) {
    state_->backgroundColour = colour;
    state_->background.Fill(colour);
    state_->repaintWholeBackground = true;
}

void Frame::SetBackgroundImage(const HostImage& image) {
    state_->repaintWholeBackground = true;
    // The colour goes down first so that nothing of an earlier image remains where the new one is
    // smaller or transparent.
    state_->background.Fill(state_->backgroundColour);
    CompositeImage(state_->background, image, 0, 0,
                   {0, 0, state_->background.GetWidth(), state_->background.GetHeight()}, false);
}

int32_t Frame::BackdropCount() const {
    return int32_t(state_->backdrops.size());
}

const std::vector<BackdropCall>& Frame::Backdrops() const {
    return state_->backdrops;
}

const HostImage& Frame::Background() const {
    return state_->background;
}

// Rectangles are refreshed at once, so code that reads the object headers before the next frame
// already sees the new offsets.
void Frame::SetScroll(int32_t x, int32_t y) {
    state_->run->run.scrollX = x;
    state_->run->run.scrollY = y;
    state_->UpdateRectangles();
}

// ---- Objects ----------------------------------------------------------------------------

ObjectId Frame::AddKanvo(const KanvoPlacement& placement, std::string* error) {
    State& s = *state_;
    ActiveFrame scope(&s);
    auto object = std::make_unique<FrameObject>();
    object->kind = ObjectKind::Kanvo;
    object->name = placement.name;
    object->x = placement.x;
    object->y = placement.y;

    // The stored record is exactly as long as the plug-in says it is.
    const int32_t editSize = s.plugin.Infos().editDataSize;
    if (!object->edit.Allocate(editSize)) {
        SetError(error, "the plug-in reports an EditData size of " + std::to_string(editSize));
        return kNoObject;
    }
    // Copies the shorter of the two lengths, so a plug-in whose EditData is smaller than the
    // host's struct is not written past its end.
    memcpy(object->edit.data(), &placement.edit,
           std::min<size_t>(size_t(editSize), sizeof(EditData)));

    const int32_t size = s.plugin.RunDataSize(&s.run->run, object->edit.data());
    // The host itself writes the header fields at the start of the record, so a size below that of
    // the header has to be refused before anything is filled in.
    if (size < int32_t(sizeof(HostObjectHeader)) || !object->record.Allocate(size)) {
        SetError(error, "the plug-in asks for a record of " + std::to_string(size) + " bytes");
        return kNoObject;
    }
    HostObjectHeader* header = object->record.header();
    header->runHeader = &s.run->run;
    // An object's number is its index in s.objects. This is the index it will get, because it has
    // not been added yet.
    SetObjectNumber(header, ObjectId(s.objects.size()));
    header->objectWidth = placement.edit.objectWidth;
    header->objectHeight = placement.edit.objectHeight;
    header->identifier = s.plugin.Infos().identifier;
    header->displayFlags = (placement.transparent ? kDisplayTransparent : 0) |
                           (placement.antiAliasing ? kDisplayAntiAliasing : 0);
    // One list per condition number. AddEvent appends to them using the condition number as the
    // index, after checking it against the same count.
    object->eventsByFirstCondition.resize(size_t(s.plugin.Count(AceKind::Condition)));

    const ObjectId id = ObjectId(s.objects.size());
    // The object joins the list before the plug-in creates it, so that it can already be found by
    // number and has a rectangle when the plug-in's creation code runs.
    s.objects.push_back(std::move(object));
    // The reference is to the heap object, not to the vector's slot, so it stays valid even if the
    // vector grows.
    FrameObject& placed = *s.objects.back();
    s.UpdateRectangles();

    // The block starts zeroed and lives only for this call.
    uint8_t creation[kCreationBlockBytes] = {};
    s.plugin.CreateRunObject(placed.record.data(), placed.edit.data(), creation);
    placed.created = true;
    // The object may have set its size; its rectangle follows.
    s.UpdateRectangles();
    return id;
}

// Needs no plug-in call: the size comes from the bank image, which must therefore exist already.
// Nothing is added to the frame unless both the image lookup and the allocation succeed.
ObjectId Frame::AddActive(const ActivePlacement& placement, std::string* error) {
    State& s = *state_;
    const HostImage* picture = BankImage(placement.image);
    if (!picture) {
        SetError(error, "no bank image " + std::to_string(placement.image));
        return kNoObject;
    }
    auto object = std::make_unique<FrameObject>();
    object->kind = ObjectKind::Active;
    object->name = placement.name;
    object->x = placement.x;
    object->y = placement.y;
    object->image = placement.image;
    object->hotSpotX = placement.hotSpotX;
    object->hotSpotY = placement.hotSpotY;
    if (!object->record.Allocate(kActiveRecordBytes)) {
        SetError(error, "out of memory");
        return kNoObject;
    }
    HostObjectHeader* header = object->record.header();
    header->runHeader = &s.run->run;
    SetObjectNumber(header, ObjectId(s.objects.size()));
    header->identifier = kActiveIdentifier;
    header->currentImage = placement.image;
    header->hotSpotX = placement.hotSpotX;
    header->hotSpotY = placement.hotSpotY;
    header->objectWidth = picture->GetWidth();
    header->objectHeight = picture->GetHeight();
    header->displayFlags = kDisplayTransparent;
    const ObjectId id = ObjectId(s.objects.size());
    s.objects.push_back(std::move(object));
    s.UpdateRectangles();
    return id;
}

int32_t Frame::ObjectCount() const {
    return int32_t(state_->objects.size());
}
// An unknown id also answers Active, so use Record, which gives null for one, to tell the two
// cases apart.
ObjectKind Frame::KindOf(ObjectId object) const {
    FrameObject* o = state_->Object(object);
    return o ? o->kind : ObjectKind::Active;
}
const std::string& Frame::NameOf(ObjectId object) const {
    // Static, so that the reference returned for an unknown object stays valid after the call.
    static const std::string kNone;
    FrameObject* o = state_->Object(object);
    return o ? o->name : kNone;
}
// Names need not be unique: the search runs in creation order and the first match wins.
std::optional<ObjectId> Frame::Find(std::string_view name) const {
    for (size_t i = 0; i < state_->objects.size(); ++i) {
        if (state_->objects[i]->name == name) return ObjectId(i);
    }
    return std::nullopt;
}
void* Frame::Record(ObjectId object) const {
    FrameObject* o = state_->Object(object);
    return o ? o->record.data() : nullptr;
}
// Only Kanvo objects have this block. Its length is the one the plug-in reported, which may differ
// from sizeof(EditData).
const EditData* Frame::EditDataOf(ObjectId object) const {
    FrameObject* o = state_->Object(object);
    return o && o->kind == ObjectKind::Kanvo ? reinterpret_cast<const EditData*>(o->edit.data())
                                             : nullptr;
}
void Frame::SetPosition(ObjectId object, int32_t x, int32_t y) {
    FrameObject* o = state_->Object(object);
    if (!o) return;
    o->x = x;
    o->y = y;
    state_->UpdateRectangles();
}
int32_t Frame::DisplayFetches(ObjectId object) const {
    FrameObject* o = state_->Object(object);
    return o ? o->fetches : 0;
}

// ---- Checking events ------------------------------------------------------------------

namespace {

// The kind of an expression's value where the tree alone tells it: a
// constant, an object's record, an options block.
std::optional<ValueKind> PlainKind(const Expr& e) {
    switch (e.op()) {
        case ExprOp::Constant:
            // A Float constant is reported as Int, so the check separates text, numbers and
            // addresses but does not tell whole numbers from real ones.
            return e.constantKind() == ValueKind::String ? ValueKind::String : ValueKind::Int;
        case ExprOp::ObjectRecord:
        case ExprOp::Options:
            return ValueKind::Address;
        // The kind is known only once the expression has been evaluated, so no early refusal is
        // possible.
        default:
            return std::nullopt;
    }
}

// Each check returns false at the first problem after writing its text, so the caller can stop at
// once and report that one reason. The State is only read here; the only thing changed is the
// parameter types in the caller's event.
struct Checker {
    const Frame::State& s;
    std::string* error;

    bool Fail(std::string text) {
        SetError(error, std::move(text));
        return false;
    }

    bool KanvoObject(ObjectId id) {
        FrameObject* object = s.Object(id);
        if (!object) return Fail("no object " + std::to_string(id));
        if (object->kind != ObjectKind::Kanvo) {
            return Fail("object \"" + object->name +
                        "\" has no conditions, actions or expressions");
        }
        return true;
    }

    bool Entry(AceKind kind, int32_t number) {
        if (number < 0 || number >= s.plugin.Count(kind)) {
            return Fail("there is no " + Describe(kind, number));
        }
        return true;
    }

    bool Expression(const Expr& e, int32_t depth) {
        // Tested before going down, so the limit also bounds this function's own recursion. The
        // root is at depth 0, which allows kMaxExpressionDepth levels.
        if (depth >= kMaxExpressionDepth) return Fail("expression nested too deeply");
        switch (e.op()) {
            case ExprOp::Function:
                // CallHostFunction reads its arguments by index without a test, so a wrong count
                // has to be stopped here.
                if (int32_t(e.args().size()) != HostFunctionArity(e.function())) {
                    return Fail("a host function has the wrong number of arguments");
                }
                break;
            case ExprOp::ObjectExpression: {
                if (!KanvoObject(e.object()) || !Entry(AceKind::Expression, e.number())) {
                    return false;
                }
                const AceInfo* info = s.Info(AceKind::Expression, e.number());
                // The count can be checked only where the vocabulary describes the entry;
                // otherwise any number of arguments passes.
                if (info && info->described && info->ParamCount() != int32_t(e.args().size())) {
                    return Fail(Describe(AceKind::Expression, e.number()) + " takes " +
                                std::to_string(info->ParamCount()) + " parameters, not " +
                                std::to_string(e.args().size()));
                }
                break;
            }
            case ExprOp::ObjectRecord:
                if (!s.Object(e.object())) return Fail("no object " + std::to_string(e.object()));
                break;
            case ExprOp::Global:
                if (e.number() < 0 || e.number() >= kGlobalSlots) {
                    return Fail("no host value " + std::to_string(e.number()));
                }
                break;
            default:
                break;
        }
        for (const Expr& arg : e.args()) {
            if (!Expression(arg, depth + 1)) return false;
        }
        return true;
    }

    // Fills each parameter's type from the vocabulary where it describes the
    // entry, and checks the count.
    bool Params(AceKind kind, int32_t number, std::vector<Param>& params) {
        const AceInfo* info = s.Info(kind, number);
        if (info && info->described) {
            // Equal counts are what make it valid to index paramTypes by k below.
            if (info->ParamCount() != int32_t(params.size())) {
                return Fail(Describe(kind, number) + " takes " +
                            std::to_string(info->ParamCount()) + " parameters, not " +
                            std::to_string(params.size()));
            }
            for (size_t k = 0; k < params.size(); ++k) params[k].type = info->paramTypes[k];
        }
        // A value whose kind is plain now and is not the parameter's would
        // stop the run when the line runs: refuse the line instead.
        for (size_t k = 0; k < params.size(); ++k) {
            // Runs after the types were filled in, so it tests against the vocabulary's type where
            // there is one and the caller's own type elsewhere. The message counts parameters from
            // 1.
            const std::optional<ValueKind> plain = PlainKind(params[k].value);
            if (plain && !ParamTakes(params[k].type, *plain)) {
                return Fail(Describe(kind, number) + ": parameter " + std::to_string(k + 1) +
                            " takes " + ParamKindTaken(params[k].type) + ", not " +
                            ValueKindName(*plain));
            }
        }
        for (const Param& param : params) {
            if (!Expression(param.value, 0)) return false;
        }
        return true;
    }
};

}  // namespace

// Nothing in the State changes until every check has passed, so a refused event leaves the frame
// as it was. The event is taken by value because Params rewrites the types in it.
bool Frame::AddEvent(Event event, std::string* error) {
    State& s = *state_;
    Checker check{s, error};
    if (event.conditions.empty()) return check.Fail("an event needs at least one condition");
    for (size_t i = 0; i < event.conditions.size(); ++i) {
        Condition& c = event.conditions[i];
        if (c.kind == Condition::Kind::Object) {
            if (!check.KanvoObject(c.object) || !check.Entry(AceKind::Condition, c.number) ||
                !check.Params(AceKind::Condition, c.number, c.params)) {
                return false;
            }
            const AceInfo* info = s.Info(AceKind::Condition, c.number);
            // A raised condition is looked up through eventsByFirstCondition, which is keyed by
            // the first condition alone. In a later position, raising it would not find the event.
            if (i > 0 && info && info->RaisedByObject()) {
                return check.Fail(Describe(AceKind::Condition, c.number) +
                                  " is raised by the object and must start its event");
            }
        }
        if (c.kind == Condition::Kind::Overlapping &&
            (!s.Object(c.object) || !s.Object(c.otherObject))) {
            // Names whichever of the two objects is missing, and the first one if both are.
            return check.Fail("no object " +
                              std::to_string(s.Object(c.object) ? c.otherObject : c.object));
        }
        // Checked for every kind of condition. Where a kind does not use these fields, they hold
        // the default constant, which passes.
        if (!check.Expression(c.value, 0) || !check.Expression(c.other, 0)) return false;
    }
    for (Action& a : event.actions) {
        switch (a.kind) {
            case Action::Kind::Object:
                if (!check.KanvoObject(a.object) || !check.Entry(AceKind::Action, a.number) ||
                    !check.Params(AceKind::Action, a.number, a.params)) {
                    return false;
                }
                break;
            case Action::Kind::Raise:
                // Raising uses a condition's number, not an action's, so it is checked against the
                // condition count.
                if (!check.KanvoObject(a.object) || !check.Entry(AceKind::Condition, a.number)) {
                    return false;
                }
                break;
            case Action::Kind::SetPosition:
                if (!s.Object(a.object)) return check.Fail("no object " + std::to_string(a.object));
                break;
            case Action::Kind::SetGlobal:
                if (a.number < 0 || a.number >= kGlobalSlots) {
                    return check.Fail("no host value " + std::to_string(a.number));
                }
                break;
            default:
                break;
        }
        if (!check.Expression(a.value, 0) || !check.Expression(a.other, 0)) return false;
    }

    s.events.push_back(CompileEvent(s, event));
    // The events are held by unique_ptr, so this raw pointer, which the lists below keep, stays
    // valid as s.events grows.
    const CompiledEvent* compiled = s.events.back().get();
    const Condition& first = event.conditions.front();
    if (first.kind == Condition::Kind::Object) {
        // Both the object and the number were checked above, so neither the lookup nor the index
        // can miss.
        s.Object(first.object)->eventsByFirstCondition[size_t(first.number)].push_back(compiled);
    }
    // Events that wait to be raised stay out of the per-frame list. An event that starts with an
    // object's condition that is not raised lands in both lists.
    if (!compiled->conditions.front().raised) s.frameEvents.push_back(compiled);
    return true;
}

int32_t Frame::EventCount() const {
    return int32_t(state_->events.size());
}

// ---- Running --------------------------------------------------------------------------------

namespace {

// The window's redraw region answered: the parts of the background it names
// (background coordinates) are shown anew, the rest stays as it was shown.
void RepaintBackground(Frame::State& s) {
    if (!s.background.IsValid()) return;
    // The first frame, or a change of the whole background, copies everything. After that only the
    // rectangles reported as changed are copied.
    if (s.repaintWholeBackground || !s.shownBackground.IsValid()) {
        CopyImage(s.shownBackground, s.background);
        s.repaintWholeBackground = false;
    } else {
        const uint32_t window = s.settings.frameWindow;
        // Asked twice: the first call, with no buffer, returns the count that sizes the vector,
        // and the second fills it.
        std::vector<ImageRect> rects(size_t(GetUpdateRects(window, nullptr, 0)));
        GetUpdateRects(window, rects.data(), int32_t(rects.size()));
        for (const ImageRect& r : rects) {
            s.background.BlitRegion(s.shownBackground, r.left, r.top, r.left, r.top,
                                    int32_t(uint32_t(r.right) - uint32_t(r.left)),
                                    int32_t(uint32_t(r.bottom) - uint32_t(r.top)), false, 0, 0, 0);
        }
    }
    // Cleared on both paths, since a full copy has covered any pending rectangles too.
    ClearUpdateRects(s.settings.frameWindow);
}

}  // namespace

// One frame in fixed order: raised conditions, per-frame events, object handling, then drawing.
// Events therefore see the objects as they were before this frame's handling, and the display
// shows the result of both.
void Frame::RunFrame() {
    State& s = *state_;
    // Tested only on entry, so after a stop every later frame does nothing, and the frame counter
    // stands still.
    if (s.stopped) return;
    ActiveFrame scope(&s);
    s.UpdateRectangles();

    // Conditions raised from other threads, now on the host's.
    {
        std::lock_guard<std::mutex> lock(s.pushMutex);
        // The queue is swapped out under the lock and delivered after it is released, so other
        // threads are not held up while events run. Conditions pushed during delivery go into the
        // emptied queue and wait for the next frame.
        s.delivering.swap(s.pushed);
    }
    for (const Trigger& trigger : s.delivering) {
        // The object may be gone; its record is then no one's.
        if (FrameObject* object = s.KanvoByRecord(trigger.runData)) {
            RaiseCondition(s, *object, trigger.condition);
        }
    }
    // Needed for the next swap: anything left here would move back into s.pushed and be delivered
    // a second time.
    s.delivering.clear();

    // Goes by index and reads the size anew each time, so an event added while another runs does
    // not invalidate the walk; it runs in the same frame.
    for (size_t i = 0; i < s.frameEvents.size(); ++i) RunEvent(s, *s.frameEvents[i], nullptr);

    for (const auto& object : s.objects) {
        if (object->kind != ObjectKind::Kanvo) continue;
        void* runData = object->record.data();
        const int32_t answer = s.plugin.HandleRunObject(runData);
        // An answer of 2 makes the host fetch the picture again. The first frame fetches whatever
        // the answer, so that the object has something to show.
        if (answer == 2 || !object->fetchedOnce) {
            HostImage* image = s.plugin.GetRunObjectKanvo(runData);
            ++object->fetches;
            object->fetchedOnce = true;
            object->shown = image && image->IsValid();
            // Keeps a copy, so frames without a fetch draw this snapshot and do not depend on the
            // plug-in's image. If the fetch gives no valid image, the object is not drawn until a
            // later fetch does.
            if (object->shown) CopyImage(object->snapshot, *image);
            // The host has redrawn the object: the request is answered.
            ClearRedrawRequest(object->record.header());
        }
    }
    // Handling may have changed an object's size or the scroll, and the drawing below reads these
    // rectangles.
    s.UpdateRectangles();

    RepaintBackground(s);
    HostImage& display = s.display;
    if (display.IsValid()) {
        const ImageRect whole{0, 0, display.GetWidth(), display.GetHeight()};
        // The background scrolls with the frame; beyond it lies its colour.
        // Wrapping negation: a game may scroll to any 32-bit offset.
        display.Fill(s.backgroundColour);
        CompositeImage(display, s.shownBackground, int32_t(0u - uint32_t(s.run->run.scrollX)),
                       int32_t(0u - uint32_t(s.run->run.scrollY)), whole, false);
        // Objects are drawn in creation order, so later ones cover earlier ones.
        for (const auto& object : s.objects) {
            const HostObjectHeader* header = object->record.header();
            if (object->kind == ObjectKind::Active) {
                // The picture is looked up by handle in each frame, and an object whose handle
                // finds nothing is passed over.
                if (const HostImage* picture = BankImage(object->image)) {
                    CompositeImage(display, *picture, header->objectLeft, header->objectTop, whole,
                                   true);
                }
                continue;
            }
            if (!object->shown) continue;
            const ImageRect rect{header->objectLeft, header->objectTop, header->objectRight,
                                 header->objectBottom};
            // Clipped to the object's own rectangle, so a snapshot larger than the size in the
            // header does not spill over its neighbours.
            CompositeImage(display, object->snapshot, header->objectLeft, header->objectTop, rect,
                           (header->displayFlags & kDisplayTransparent) != 0);
        }
    }
    // Strings made during the frame end here, so nothing may keep a pointer from TextOf into the
    // next frame.
    s.arena.Release({});
    // Raised last, so FrameCount gives the number of frames finished before the current one.
    ++s.frameCounter;
}

void Frame::Run(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) RunFrame();
}

int32_t Frame::FrameCounter() const {
    return state_->frameCounter;
}

const HostImage& Frame::Display() const {
    return state_->display;
}

// ---- Calling by number ------------------------------------------------------------------------

namespace {

// Makes a result that outlives the arena by copying any string. Numeric kinds fill both number
// fields, and a null string becomes an empty one.
OwnedValue Own(const Value& value) {
    OwnedValue owned;
    owned.kind = value.kind;
    switch (value.kind) {
        case ValueKind::Int:
            owned.i = value.i;
            owned.f = value.i;
            break;
        case ValueKind::Float:
            owned.f = value.f;
            owned.i = ToInt(value);
            break;
        case ValueKind::String:
            owned.s = value.s ? value.s : "";
            break;
        case ValueKind::Address:
            owned.p = value.p;
            owned.i = ToInt(value);
            break;
    }
    return owned;
}

// Types from the vocabulary where it has them, as AddEvent fills them.
std::vector<Param> Typed(const Frame::State& s, AceKind kind, int32_t number,
                         const std::vector<Param>& params) {
    std::vector<Param> typed = params;
    const AceInfo* info = s.Info(kind, number);
    if (info && info->described) {
        // Stops at the shorter of the two lists. Unlike AddEvent this does not refuse a wrong
        // count; extra parameters keep the caller's types.
        for (size_t k = 0; k < typed.size() && k < info->paramTypes.size(); ++k) {
            typed[k].type = info->paramTypes[k];
        }
    }
    return typed;
}

}  // namespace

// Each call is compiled for itself, as AddEvent compiles a line, and run as
// a line runs.
ConditionResult Frame::CallCondition(ObjectId object, int32_t number,
                                     const std::vector<Param>& params, bool negated) {
    State& s = *state_;
    ActiveFrame scope(&s);
    Condition condition =
        Condition::OfObject(object, number, Typed(s, AceKind::Condition, number, params));
    condition.negated = negated;
    const Event event{{std::move(condition)}, {}};
    const std::unique_ptr<CompiledEvent> compiled = CompileEvent(s, event, true);
    // Releasing to this mark frees only the strings this call makes. Strings made earlier survive,
    // which matters when the call comes while a frame is running.
    const StringArena::Mark mark = s.arena.Current();
    // Called directly, a condition the object raises is taken as raised.
    FrameObject* o = s.Object(object);
    Trigger trigger{o ? o->record.data() : nullptr, number};
    ConditionResult result = EvaluateCondition(s, compiled->conditions.front(), &trigger);
    s.arena.Release(mark);
    return result;
}

void Frame::CallAction(ObjectId object, int32_t number, const std::vector<Param>& params) {
    State& s = *state_;
    ActiveFrame scope(&s);
    // Holds an action and no conditions, which AddEvent would refuse; it is compiled and run
    // directly, so that rule does not apply.
    const Event event{
        {}, {Action::OfObject(object, number, Typed(s, AceKind::Action, number, params))}};
    const std::unique_ptr<CompiledEvent> compiled = CompileEvent(s, event, true);
    const StringArena::Mark mark = s.arena.Current();
    RunAction(s, compiled->actions.front());
    s.arena.Release(mark);
}

OwnedValue Frame::CallExpression(ObjectId object, int32_t number, const std::vector<Expr>& args) {
    return Evaluate(Expr::ObjectExpression(object, number, args));
}

OwnedValue Frame::Evaluate(const Expr& expression) {
    State& s = *state_;
    ActiveFrame scope(&s);
    const std::unique_ptr<CompiledExpression> compiled = CompileExpression(s, expression);
    const StringArena::Mark mark = s.arena.Current();
    // Own has to copy the value before the release below, since a string result may point into the
    // arena. The host:: prefix is needed because the member of the same name hides the free
    // function.
    OwnedValue result = Own(host::Evaluate(s, *compiled->root));
    s.arena.Release(mark);
    return result;
}

int32_t Frame::CallRoutine(ObjectId object, ActionRoutine routine,
                           const std::vector<Param>& params) {
    State& s = *state_;
    FrameObject* o = s.Object(object);
    // An unknown object or a null routine gives 0, which a caller cannot tell from a routine that
    // returned 0.
    if (!o || !routine) return 0;
    ActiveFrame scope(&s);
    const std::unique_ptr<CompiledCall> compiled = CompileCall(s, *o, routine, params);
    const StringArena::Mark mark = s.arena.Current();
    const int32_t result = host::CallRoutine(s, compiled->target);
    s.arena.Release(mark);
    return result;
}

OwnedValue Frame::CallExpressionRoutine(ObjectId object, ExpressionRoutine routine,
                                        const std::vector<Expr>& args) {
    State& s = *state_;
    FrameObject* o = s.Object(object);
    if (!o || !routine) return {};
    ActiveFrame scope(&s);
    // The number is -1 because the routine is passed in directly and is not looked up among the
    // plug-in's expressions.
    const Expr call = Expr::ObjectExpression(object, -1, args);
    const std::unique_ptr<CompiledExpression> compiled = CompileExpression(s, call, routine);
    const StringArena::Mark mark = s.arena.Current();
    OwnedValue result = Own(host::CallExpressionRoutine(s, *compiled->root));
    s.arena.Release(mark);
    return result;
}

// ---- Host values and diagnostics -----------------------------------------------------------

OwnedValue Frame::Global(int32_t slot) const {
    // A slot out of range reads as a default value, and SetGlobal ignores writes to one.
    if (slot < 0 || slot >= kGlobalSlots) return {};
    const GlobalSlot& g = state_->globals[size_t(slot)];
    OwnedValue value;
    value.kind = g.kind;
    value.i = g.i;
    value.f = g.f;
    value.s = g.s;
    return value;
}

void Frame::SetGlobal(int32_t slot, const OwnedValue& value) {
    if (slot < 0 || slot >= kGlobalSlots) return;
    GlobalSlot& g = state_->globals[size_t(slot)];
    // A slot never holds an address: it is stored as an Int using the integer value, which Own
    // fills in for addresses.
    g.kind = value.kind == ValueKind::Address ? ValueKind::Int : value.kind;
    // Both number fields are set, so a Float also leaves its integer form and an Int its real
    // form. EvaluateTree reads only the field that matches the kind.
    g.i = value.kind == ValueKind::Float ? value.AsInt() : value.i;
    g.f = value.kind == ValueKind::Float ? value.f : double(value.i);
    g.s = value.s;
}

void Frame::SetOutput(std::function<void(std::string_view)> output) {
    state_->output = std::move(output);
}
int32_t Frame::ProtocolFaults() const {
    return state_->protocolFaults;
}
bool Frame::Stopped() const {
    return state_->stopped;
}
const std::string& Frame::StopReason() const {
    return state_->stopReason;
}
void Frame::SetTracing(bool on) {
    state_->tracing.store(on, std::memory_order_relaxed);
    state_->untracedExpressionCalls = on ? 0 : kMaxExpressionCalls;
    // Comes after the flag and the call limit are set, so that the services are installed for the
    // new setting. Both turning tracing on and turning it off need this step.
    InstallParameterServices(*state_);
}
// A reference to the live list, which grows as calls are traced; copy it to keep a fixed picture.
const std::vector<ServiceCall>& Frame::Trace() const {
    return state_->trace;
}
void Frame::ClearTrace() {
    state_->trace.clear();
}

}  // namespace host
