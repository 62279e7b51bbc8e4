// The convolution matrix on the editing image's locked buffer.
#include "ace/params.h"
#include "ace/routines.h"
#include "process/convolution.h"
#include "process/locked_pixels.h"

KANVO_ACTION(ActApplyConvolution) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    ConvolutionKernel kernel{};
    kernel.divisor = ReadFloat(rd);
    kernel.offset = ReadFloat(rd);
    const int32_t iterations = ReadInt(rd);
    // No pass to run: the matrix is not read.
    if (iterations < 1) return 0;
    for (auto& group : kernel.weights) {
        for (float& weight : group) weight = ReadFloat(rd);
    }
    if (kernel.divisor == 0) kernel.divisor = 1;
    LockedPixels pixels(rd->editImage);
    if (!pixels.Valid()) return 0;
    // Without memory for the passes' buffers nothing changes, and nothing
    // is to be redrawn.
    if (!Convolve(pixels.Rows(), kernel, iterations)) return 0;
    pixels.Unlock();
    RedrawIfEditingDisplayed(rd);
    return 0;
}
