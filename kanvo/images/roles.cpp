// Choosing the editing and current image, the settings that act on the roles,
// and the expressions that report the roles and their sizes.
#include "ace/params.h"
#include "ace/routines.h"
#include "images/image_list.h"

// ---- Conditions ---------------------------------------------------------------

// Chooses the editing image from an event line's condition; an image without
// pixels is chosen too and leaves the editing image unusable.
KANVO_CONDITION(CndSelectImage) {
    (void)param2;
    if (FileOperationInProgress(rd) || !rd->images->ValidIndex(param1)) return 0;
    ChooseEditingImage(rd, param1);
    return 1;
}

// The host compares the index with the line's value.
KANVO_CONDITION(CndCurrentImage) {
    return (void)param1, (void)param2, rd->currentIndex;
}

KANVO_CONDITION(CndEditingImage) {
    return (void)param1, (void)param2, rd->editIndex;
}

// ---- Actions --------------------------------------------------------------------

// An index that names no image with pixels empties the current role: the
// object then shows nothing, at its last size.
KANVO_ACTION(ActSetCurrentImage) {
    (void)param2;
    if (FileOperationInProgress(rd)) return 0;
    if (ImageWithPixelsAt(rd->images, param1)) {
        ChooseCurrentImage(rd, param1);
        return 0;
    }
    SetCurrentRole(rd, -1, nullptr);
    RequestRedraw(rd);
    return 0;
}

KANVO_ACTION(ActSetEditingImage) {
    (void)param2;
    if (FileOperationInProgress(rd) || !rd->images->ValidIndex(param1)) return 0;
    ChooseEditingImage(rd, param1);
    return 0;
}

KANVO_ACTION(ActSetDisplayEditingImage) {
    (void)param2;
    rd->displayEditingImage = param1 != 0 ? 1 : 0;
    return 0;
}

KANVO_ACTION(ActSetSelectNewImages) {
    (void)param2;
    rd->selectNewImages = param1 != 0 ? 1 : 0;
    return 0;
}

// ---- Expressions ------------------------------------------------------------------
// The count and the indices answer also while a file operation runs: they only
// read the record.

KANVO_EXPRESSION(ExpImageCount) {
    ExpressionCall call(rd, paramHandle);
    return rd->images->Count();
}

KANVO_EXPRESSION(ExpEditImage) {
    ExpressionCall call(rd, paramHandle);
    return rd->editIndex;
}

KANVO_EXPRESSION(ExpCurrentImage) {
    ExpressionCall call(rd, paramHandle);
    return rd->currentIndex;
}

KANVO_EXPRESSION(ExpLastImage) {
    ExpressionCall call(rd, paramHandle);
    return rd->lastIndex;
}

KANVO_EXPRESSION(ExpWidth) {
    ExpressionCall call(rd, paramHandle);
    return EditingImageUsable(rd) ? rd->editImage->GetWidth() : 0;
}

KANVO_EXPRESSION(ExpHeight) {
    ExpressionCall call(rd, paramHandle);
    return EditingImageUsable(rd) ? rd->editImage->GetHeight() : 0;
}

// The size the object is displayed at.
KANVO_EXPRESSION(ExpCurrentWidth) {
    ExpressionCall call(rd, paramHandle);
    return rd->header.objectWidth;
}

KANVO_EXPRESSION(ExpCurrentHeight) {
    ExpressionCall call(rd, paramHandle);
    return rd->header.objectHeight;
}

namespace {

// An image of the list by number, for the size expressions: none while a file
// operation runs, for an invalid index or for an image without pixels.
const HostImage* ImageForSize(RunData* rd, int32_t index) {
    if (FileOperationInProgress(rd)) return nullptr;
    return ImageWithPixelsAt(rd->images, index);
}

}  // namespace

KANVO_EXPRESSION(ExpImgWidth) {
    ExpressionCall call(rd, paramHandle);
    const HostImage* image = ImageForSize(rd, call.Int());
    return image ? image->GetWidth() : 0;
}

KANVO_EXPRESSION(ExpImgHeight) {
    ExpressionCall call(rd, paramHandle);
    const HostImage* image = ImageForSize(rd, call.Int());
    return image ? image->GetHeight() : 0;
}
