// The refusal every drawing action starts with.
#pragma once

#include "shell/run_data.h"

// No file operation runs and the editing image can be drawn on.
inline bool CanDrawOnEditingImage(const RunData* rd) {
    return EditingImageUsable(rd) && rd->editImage != nullptr;
}
