// A frame of the host stand-in: its run header and services, its image bank,
// its objects, its events and the loop that runs them and draws the frame.
//
// Everything here runs on the thread that made the frame (the host's thread),
// except the push-event service, which any thread may call.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/events.h"
#include "host/image_bank.h"
#include "host/plugin.h"
#include "host/vocabulary.h"
#include "sdk/edit_data.h"
#include "sdk/host_header.h"
#include "sdk/host_image.h"
#include "sdk/image_filters.h"

namespace host {

struct FrameSettings {
    int32_t width = 640;
    int32_t height = 480;
    uint32_t backgroundColour = 0xFFFFFF;
    uint32_t frameWindow = 0;  // the frame window identifier; 0: a fresh one
    uint32_t randomSeed = 1;   // of the host's Random()
    // The image filter manager of the services record; null: the host's own
    // (FilterManager::Standard()). Must outlive the frame.
    ImageFilterManager* filters = nullptr;
};

// A Kanvo object as placed in the frame editor.
struct KanvoPlacement {
    std::string name;
    int32_t x = 0, y = 0;  // frame position of the top-left corner
    EditData edit = DefaultEditData();
    bool transparent = false;   // display flag 0x10000000
    bool antiAliasing = false;  // display flag 0x20000000
};

// An Active object: a picture from the image bank at a position.
struct ActivePlacement {
    std::string name;
    int32_t x = 0, y = 0;  // frame position of the hot spot
    uint16_t image = 0;    // bank handle of its picture
    int32_t hotSpotX = 0, hotSpotY = 0;
};

enum class ObjectKind : uint8_t { Kanvo, Active };

// One call of a run-time service or of a routine by the host, when tracing.
enum class Service : uint8_t {
    GenerateEvent,
    PushEvent,
    StringSpace,
    FirstExpressionParameter,
    NextExpressionParameter,
    GetParameter,
    AddBackdrop,
    ExpressionRoutine,  // the host called an expression routine: a = number, b = handle
};
struct ServiceCall {
    Service service;
    void* runData;
    int32_t a, b;
    int32_t result;
};

// The result of a condition as the host sees it.
// One call of the add-backdrop service, its arguments after the image.
struct BackdropCall {
    int32_t x, y;
    int32_t mode, modeParam;
    int32_t options;  // from the action's options parameter
    int32_t value;    // from the object's header
};

struct ConditionResult {
    int32_t routineResult = 0;  // what the routine returned
    bool truth = false;         // after the host's comparison and negation
};

class Frame {
public:
    // `vocabulary` describes the plug-in's entries (read from the editor
    // plug-in); null when none is known. Both must outlive the frame.
    Frame(const Plugin& plugin, const Vocabulary* vocabulary, FrameSettings settings = {});
    ~Frame();  // destroys every object (DestroyRunObject) before anything else
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    const Plugin& plugin() const;
    const Vocabulary* vocabulary() const;
    const FrameSettings& settings() const;

    // ---- The image bank -----------------------------------------------------------
    // Stores a copy; returns its handle (1 and up), 0 when the bank is full or
    // the image has no pixels.
    uint16_t AddBankImage(const HostImage& image);
    // Null for an unknown handle.
    const HostImage* BankImage(uint16_t handle) const;
    // The application's image bank, which the editor shares.
    ImageBank& Bank();

    // ---- The frame ------------------------------------------------------------------
    // The frame's background is an image of the frame's size, registered as
    // the frame window's image: objects blit from and onto it, and backdrops
    // are pasted into it. Setting the colour clears it to that colour.
    void SetBackgroundColour(uint32_t colour);
    // Clears the background to its colour and draws a copy of `image` at the
    // frame's origin.
    void SetBackgroundImage(const HostImage& image);
    const HostImage& Background() const;
    // How many images the add-backdrop service has pasted into the background,
    // and what each call was given.
    int32_t BackdropCount() const;
    const std::vector<BackdropCall>& Backdrops() const;
    void SetScroll(int32_t x, int32_t y);
    RunHeader& runHeader();

    // ---- Objects --------------------------------------------------------------------
    // Creates the object as the host does: a zero-filled record of the size
    // the plug-in asks for, the host header laid out, CreateRunObject with a
    // copy of the EditData. kNoObject and a reason on failure.
    ObjectId AddKanvo(const KanvoPlacement& placement, std::string* error = nullptr);
    ObjectId AddActive(const ActivePlacement& placement, std::string* error = nullptr);
    int32_t ObjectCount() const;
    ObjectKind KindOf(ObjectId object) const;
    const std::string& NameOf(ObjectId object) const;
    std::optional<ObjectId> Find(std::string_view name) const;
    // The object's record (a Kanvo object's RunData); null for an unknown id.
    void* Record(ObjectId object) const;
    // The host's copy of the object's EditData.
    const EditData* EditDataOf(ObjectId object) const;
    void SetPosition(ObjectId object, int32_t x, int32_t y);
    // How often the host fetched the object's image with GetRunObjectKanvo.
    int32_t DisplayFetches(ObjectId object) const;

    // ---- Events ---------------------------------------------------------------------
    // Checks the event against the objects and the vocabulary and keeps it.
    // False, with a reason, when it cannot run.
    bool AddEvent(Event event, std::string* error = nullptr);
    int32_t EventCount() const;

    // ---- Running ----------------------------------------------------------------------
    // One frame: pushed events, the frame's events, then each object's
    // HandleRunObject and, on a redraw request, GetRunObjectKanvo, and the
    // frame display drawn anew.
    void RunFrame();
    void Run(int32_t frames);
    // Frames run so far.
    int32_t FrameCounter() const;
    const HostImage& Display() const;

    // ---- Calling by number, exactly as an event line would ----------------------------
    ConditionResult CallCondition(ObjectId object, int32_t number,
                                  const std::vector<Param>& params = {}, bool negated = false);
    void CallAction(ObjectId object, int32_t number, const std::vector<Param>& params = {});
    OwnedValue CallExpression(ObjectId object, int32_t number, const std::vector<Expr>& args = {});
    OwnedValue Evaluate(const Expr& expression);
    // Any routine of the host's form, called with the parameters read through
    // the services as for a vocabulary routine (for checking the services).
    int32_t CallRoutine(ObjectId object, ActionRoutine routine, const std::vector<Param>& params);
    OwnedValue CallExpressionRoutine(ObjectId object, ExpressionRoutine routine,
                                     const std::vector<Expr>& args);

    // ---- Host values, output, diagnostics ------------------------------------------------
    OwnedValue Global(int32_t slot) const;
    void SetGlobal(int32_t slot, const OwnedValue& value);
    // Where Print actions write; standard output by default.
    void SetOutput(std::function<void(std::string_view line)> output);
    // Calls of the services that broke their protocol: a parameter read past
    // the last one, an unknown handle, a service called outside a routine.
    int32_t ProtocolFaults() const;
    // The host hands a routine only values of the kinds its parameters
    // take: a string's address for a string or file name, a number for a
    // number or colour, a record for an object. A value of another kind (a
    // variable's, or an expression's that the vocabulary types otherwise)
    // stops the run: the routine is not called when one of its first two
    // parameters is wrong, and reads 0 or an empty string for a later one;
    // no further condition or action runs, and RunFrame does nothing more.
    bool Stopped() const;
    // What stopped the run: the entry, the parameter, the kinds.
    const std::string& StopReason() const;
    void SetTracing(bool on);
    const std::vector<ServiceCall>& Trace() const;
    void ClearTrace();

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Host values: slots 0 to kGlobalSlots - 1.
constexpr int32_t kGlobalSlots = 256;

}  // namespace host
