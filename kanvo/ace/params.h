// How vocabulary routines read parameters and return results through the
// host's run-time services.
//
// Conditions and actions read their parameters in order through the host's
// get-parameter service; expressions read theirs through the ParamReader,
// which hands the first read to the first-parameter service and every later
// one to the next-parameter service.
#pragma once

#include "ace/corners.h"
#include "ace/registry.h"
#include "shell/run_data.h"

// ---- Conditions and actions ---------------------------------------------------

// The next parameter as a 32-bit integer (mode 0).
int32_t ReadInt(RunData* rd);
// The next parameter as a 32-bit float (mode 2).
float ReadFloat(RunData* rd);
// The next parameter unconverted (mode -1): a colour, or an address.
int32_t ReadRaw(RunData* rd);
inline uint32_t ReadColour(RunData* rd) {
    return uint32_t(ReadRaw(rd));
}
// A string or file name: the host's text, valid during the routine; never null.
const char* ReadString(RunData* rd);
// An object parameter: the selected object's record, or null.
void* ReadObject(RunData* rd);
// A position read as an integer and made image-relative when the object uses
// absolute coordinates.
int32_t ReadX(RunData* rd);
int32_t ReadY(RunData* rd);
// Four positions X1, Y1, X2, Y2, read in that order with ReadX and ReadY.
Corners ReadCorners(RunData* rd);

// The absolute-coordinate offsets: 0 unless the object uses frame coordinates,
// else the object's left (top) edge plus the frame's scroll.
int32_t OffsetX(const RunData* rd);
int32_t OffsetY(const RunData* rd);

// ---- Expressions --------------------------------------------------------------

using ParamReadRoutine = int32_t (*)(RunData* owner, int32_t paramHandle, int32_t readType);

struct ParamReader {
    RunData* owner;
    ParamReadRoutine routine;  // first-parameter form, then next-parameter form
    int32_t reads;             // parameters read so far by the expression being evaluated
};

ParamReader* NewParamReader(RunData* owner);
int32_t ReadFirstExpressionParam(RunData* owner, int32_t paramHandle, int32_t readType);
int32_t ReadNextExpressionParam(RunData* owner, int32_t paramHandle, int32_t readType);

// The parameters of the expression being evaluated, read in order. The
// routine macro (routines.h) starts the evaluation with the first-parameter
// form and ends it by putting the reader back as it found it, so a nested
// expression of the same object leaves the outer one's reads intact.
class ExpressionCall {
public:
    ExpressionCall(RunData* rd, int32_t paramHandle) : rd_(rd), paramHandle_(paramHandle) {}
    ExpressionCall(const ExpressionCall&) = delete;
    ExpressionCall& operator=(const ExpressionCall&) = delete;

    int32_t Int() { return Read(kReadInteger); }
    const char* String();  // never null
    // Positions of the editing image, converted like ReadX/ReadY.
    // Wrapping arithmetic, as ReadX/ReadY: any 32-bit position is accepted.
    int32_t X() { return int32_t(uint32_t(Int()) - uint32_t(OffsetX(rd_))); }
    int32_t Y() { return int32_t(uint32_t(Int()) - uint32_t(OffsetY(rd_))); }

private:
    // Through the routine in force in the reader, counting the reads.
    int32_t Read(int32_t readType) {
        ParamReader* reader = rd_->paramReader;
        const int32_t value = reader->routine(reader->owner, paramHandle_, readType);
        ++reader->reads;
        return value;
    }

    RunData* rd_;
    int32_t paramHandle_;
};

// One evaluation of an expression routine (the routine macro's part, for
// `entry`): starts the reader with the first-parameter form, runs `body` (none
// for an entry not built yet), reads whatever parameters the body left
// unread, marks a string result, and puts the reader back. When the body
// throws, the result is the refusal: 0, or the empty string. On a record whose
// creation failed the body does not run.
using ExpressionBody = int32_t (*)(RunData* rd, int32_t paramHandle);
int32_t EvaluateExpression(RunData* rd, int32_t paramHandle, const AceEntry& entry,
                           ExpressionBody body);

// ---- Results and events -------------------------------------------------------

// A string result: copies `text` into host string space and marks the result
// as a string. Returns the address to hand back (a constant empty string when
// the host gives no space).
int32_t ReturnString(RunData* rd, const char* text);
// Marks the result as a string; for routines that fill string space themselves.
void MarkStringResult(RunData* rd);
// Host string space of `bytes` (terminator included), or null.
char* StringSpace(RunData* rd, int32_t bytes);

// Raises one of the object's conditions: its event lines run before this returns.
void GenerateEvent(RunData* rd, int32_t condition);
// Raises a condition later on the host's thread; safe from the file worker.
void PushEvent(RunData* rd, int32_t condition);
