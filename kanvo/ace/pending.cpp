// Routines whose behaviour is not built yet. Each is registered with its exact
// text and parameters so the numbering is complete; until it is built, it
// accepts its call and does nothing: an action or condition returns 0 without
// reading parameters, an expression consumes its parameters (the host expects
// every one read) and returns 0, or the empty string for a string expression.
// Building a routine removes its line here.
#include "ace/params.h"
#include "ace/routines.h"

namespace {

// Shared body of the expression routines below. The number is used directly as an index into the
// expression registry, with no range check, so it must be a registered one. It also decides which
// parameter list is walked: another entry's number would make the routine read too many or too few
// parameters, or ask for the wrong types.
int32_t PendingExpression(RunData* rd, int32_t paramHandle, int number) {
    const AceEntry* entry = ExpressionRegistry()[size_t(number)];
    // Reads through rd->paramReader, which must exist and hold the first-parameter form with a
    // count of 0 when this routine starts.
    ExpressionCall call(rd, paramHandle);
    // The values are dropped; the calls matter because each one makes the host consume a
    // parameter. For the types integer, string, integer, Int() goes to the first-parameter
    // service, then String() and Int() go to the next-parameter service, and the reader's count
    // ends at 3.
    for (uint16_t type : entry->paramTypes) {
        if (type == kExpParamString) {
            call.String();
        } else {
            call.Int();
        }
    }
    // A string result has to be a text address and carry the string mark. ReturnString sees to
    // both, where a plain 0 would be a null address.
    if (entry->flags & kExpressionFlagString) return ReturnString(rd, "");
    return 0;
}

}  // namespace

// The casts to void only keep the compiler from warning about unused parameters; the last operand,
// 0, is the value returned. For a condition that means no match, the same answer CndOnCallback
// gives when the names differ. The number isn't used in the body.
#define PENDING_CONDITION(name, number)                 \
    KANVO_CONDITION(name) {                             \
        return (void)rd, (void)param1, (void)param2, 0; \
    }
// Same body as the condition form, but defined through KANVO_ACTION. The host's get-parameter
// service is not called, unlike in the expression form, where the reads can't be skipped.
#define PENDING_ACTION(name, number)                    \
    KANVO_ACTION(name) {                                \
        return (void)rd, (void)param1, (void)param2, 0; \
    }
// Here the number does reach the code: PENDING_EXPRESSION(ExpRGB, 23) defines ExpRGB with the
// single statement return PendingExpression(rd, paramHandle, 23). The names rd and paramHandle
// come from KANVO_EXPRESSION, so they must match its parameters.
#define PENDING_EXPRESSION(name, number)                   \
    KANVO_EXPRESSION(name) {                               \
        return PendingExpression(rd, paramHandle, number); \
    }

// Conditions come first, then actions, then expressions, each group in ascending number order; a
// gap is a number with no line here. Numbers are counted separately per kind, so 14 and 15 appear
// among both conditions and actions. Take care with the expression numbers above all, since they
// select the parameters read at run time.
PENDING_CONDITION(CndClipboardHasImage, 1)
PENDING_CONDITION(CndFillDataExists, 14)
PENDING_CONDITION(CndBufferIsLocked, 15)
PENDING_CONDITION(CndFileIoInProgress, 17)
PENDING_ACTION(ActBlitOntoImage, 0)
PENDING_ACTION(ActResizeImage, 13)
PENDING_ACTION(ActSaveImage, 14)
PENDING_ACTION(ActLoadImage, 15)
PENDING_ACTION(ActBlitOntoImageAlpha, 19)
PENDING_ACTION(ActReverseX, 21)
PENDING_ACTION(ActReverseY, 22)
PENDING_ACTION(ActMinimize, 23)
PENDING_ACTION(ActPerformWithColor, 26)
PENDING_ACTION(ActSetBlitTransparent, 37)
PENDING_ACTION(ActSetBlitCopyAlpha, 38)
PENDING_ACTION(ActSetBlitSemiTransparency, 39)
PENDING_ACTION(ActSetBlitMode, 40)
PENDING_ACTION(ActSetBlitDestPosition, 41)
PENDING_ACTION(ActCreateColorFill, 43)
PENDING_ACTION(ActDrawRectangleFill, 44)
PENDING_ACTION(ActCreateTiledFill, 45)
PENDING_ACTION(ActCreateLinearGradientFill, 46)
PENDING_ACTION(ActLoadFromClipboard, 47)
PENDING_ACTION(ActSaveToClipboard, 48)
PENDING_ACTION(ActBlitActiveObject, 49)
PENDING_ACTION(ActDrawEllipseFill, 50)
PENDING_ACTION(ActDrawPolygonFill, 51)
PENDING_ACTION(ActDrawText, 52)
PENDING_ACTION(ActSetTextHorizontalAlign, 53)
PENDING_ACTION(ActSetTextVerticalAlign, 54)
PENDING_ACTION(ActSetTextMultiLine, 55)
PENDING_ACTION(ActSetTextFontFace, 56)
PENDING_ACTION(ActSetTextFontSize, 57)
PENDING_ACTION(ActSetTextFontQuality, 58)
PENDING_ACTION(ActSetTextFontWeight, 59)
PENDING_ACTION(ActSetTextFontDecoration, 60)
PENDING_ACTION(ActApplyConvolution, 61)
PENDING_ACTION(ActBlitBackground, 62)
PENDING_ACTION(ActBlitImage, 63)
PENDING_ACTION(ActAddBackdrop, 64)
PENDING_ACTION(ActBlitOntoBackground, 65)
PENDING_ACTION(ActSetBlitDestSize, 66)
PENDING_ACTION(ActBlitImageAlpha, 67)
PENDING_ACTION(ActExportOverlay, 68)
PENDING_ACTION(ActDrawLineFill, 69)
PENDING_ACTION(ActBlitOverlay, 70)
PENDING_ACTION(ActBlitOntoOverlay, 71)
PENDING_ACTION(ActSetFillColor, 72)
PENDING_ACTION(ActSetFillColors, 73)
PENDING_ACTION(ActSetFillVertical, 74)
PENDING_ACTION(ActSetFillOffset, 75)
PENDING_ACTION(ActSetFillImage, 76)
PENDING_ACTION(ActDeleteFill, 77)
PENDING_ACTION(ActResizeCanvas, 78)
PENDING_ACTION(ActClearWithFill, 79)
PENDING_ACTION(ActRotateImage, 80)
PENDING_ACTION(ActSetAntiAliasing, 81)
PENDING_ACTION(ActBlitBinaryKanvo, 82)
PENDING_ACTION(ActBlitOntoBinaryKanvo, 83)
PENDING_ACTION(ActSetTextClipping, 84)
PENDING_ACTION(ActSetTextEllipsis, 85)
PENDING_ACTION(ActSetTextWordBreak, 86)
PENDING_ACTION(ActBlitWindow, 87)
PENDING_ACTION(ActBlitOntoWindow, 88)
PENDING_ACTION(ActBlitOntoKanvoImage, 89)
PENDING_ACTION(ActBlitKanvoImage, 90)
PENDING_ACTION(ActMoveChannels, 92)
PENDING_ACTION(ActScroll, 93)
PENDING_ACTION(ActReturnToCallback, 94)
PENDING_ACTION(ActLoopThroughImage, 95)
PENDING_ACTION(ActInvertImage, 98)
PENDING_ACTION(ActDrawEllipseAtSizeFill, 102)
PENDING_ACTION(ActConvertToGrayscale, 106)
PENDING_ACTION(ActCreateRadialGradientFill, 107)
PENDING_ACTION(ActLockBuffer, 112)
PENDING_ACTION(ActUnlockBuffer, 113)
PENDING_ACTION(ActSetBlitSourcePosition, 114)
PENDING_ACTION(ActSetBlitSourceSize, 115)
PENDING_ACTION(ActSetBlitStretchMode, 116)
PENDING_ACTION(ActSetBlitRegionFlag, 117)
PENDING_ACTION(ActSetTextAngle, 118)
PENDING_ACTION(ActDrawRectangleAtSizeFill, 120)
PENDING_ACTION(ActBlitActiveObjectAtPosition, 122)
PENDING_ACTION(ActPerformWithOperand, 123)
PENDING_ACTION(ActBlitAlphaOntoImageAlpha, 124)
PENDING_ACTION(ActBlitImageAlphaOntoAlpha, 125)
PENDING_ACTION(ActSetBlitModeByEffectName, 126)
PENDING_ACTION(ActWriteBytes, 128)
PENDING_ACTION(ActAddImageReference, 129)
PENDING_ACTION(ActInsertImageReference, 130)
PENDING_ACTION(ActCopyImageFromBinaryKanvo, 131)
PENDING_ACTION(ActSetImageAddress, 132)
PENDING_ACTION(ActSetReferenceState, 133)
PENDING_ACTION(ActSetThreadedFileIo, 135)
PENDING_ACTION(ActSetBlitCallback, 136)
PENDING_ACTION(ActLoopThroughArea, 137)
PENDING_EXPRESSION(ExpOvlAddress, 7)
PENDING_EXPRESSION(ExpCallbackX, 17)
PENDING_EXPRESSION(ExpCallbackY, 18)
PENDING_EXPRESSION(ExpCallbackArea, 19)
PENDING_EXPRESSION(ExpRGB, 23)
PENDING_EXPRESSION(ExpBlend, 24)
PENDING_EXPRESSION(ExpInvert, 25)
PENDING_EXPRESSION(ExpMultiply, 26)
PENDING_EXPRESSION(ExpFilterCount, 28)
PENDING_EXPRESSION(ExpFilter, 29)
PENDING_EXPRESSION(ExpFilterExt, 30)
PENDING_EXPRESSION(ExpFilterExtCount, 31)
PENDING_EXPRESSION(ExpFilterCanSave, 32)
PENDING_EXPRESSION(ExpBufferAddr, 33)
PENDING_EXPRESSION(ExpBufferPitch, 34)
PENDING_EXPRESSION(ExpFilterAllExts, 35)
PENDING_EXPRESSION(ExpFillData, 40)
PENDING_EXPRESSION(ExpFillDataCount, 41)
PENDING_EXPRESSION(ExpFillDataColor, 42)
PENDING_EXPRESSION(ExpFillDataColorA, 43)
PENDING_EXPRESSION(ExpFillDataColorB, 44)
PENDING_EXPRESSION(ExpFillDataImage, 45)
PENDING_EXPRESSION(ExpHEX2RGB, 50)
PENDING_EXPRESSION(ExpRandomColor, 51)
PENDING_EXPRESSION(ExpBinaryAddr, 52)
PENDING_EXPRESSION(ExpImgBinaryAddr, 53)
PENDING_EXPRESSION(ExpCallbackSrcCol, 54)
PENDING_EXPRESSION(ExpCallbackDestCol, 55)
