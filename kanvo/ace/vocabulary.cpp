// The vocabulary: every condition, action and expression, registered once in
// the order that numbers them. Stored games call entries by these numbers, so
// an entry is never moved, removed or inserted before another; the number of
// each entry stands in the comment at its left.
#include "ace/registry.h"
#include "ace/routines.h"

// Binds each routine to its display text, its parameters and, for conditions and expressions, its
// flags, in three runs that each count from 0. The initialiser of kRegisteredAtLoad makes the call
// while the library loads, and a static flag turns later calls into no-ops. One routine may serve
// several numbers: CndRaisedResult stands at 2 to 5 and ExpCallbackArea at 19 to 22, while
// ActIgnored fills 105 and 108, which keeps the numbers after them in place. In a text %0 is the
// first parameter wherever it is displayed, and action 61 counts on past %9 with %A and %B for its
// eleventh and twelfth.
void RegisterVocabulary() {
    // The initial value is a constant, so it is in place before any dynamic initialiser runs, and
    // the test below works when kRegisteredAtLoad calls in during load, whatever order the
    // library's source files are initialised in. Being static, the flag keeps its value between
    // calls; being local, it can be named only inside this function.
    static bool registered = false;
    // A second pass would go through every line again, and the repeats could not have the numbers
    // written at their left, because an entry's number is its position. The conditions take 0 to
    // 17, so a repeated CndHasAlpha would be the nineteenth condition registered, at position 18
    // instead of 0.
    if (registered) return;
    // Set before the first registration, so true means that the pass has begun, not that it has
    // finished. A call made from within the pass therefore returns at once instead of starting a
    // nested one that would register lines out of order. For the same reason, a pass cut short by
    // an exception is not taken up again by a later call.
    registered = true;

    // One entry a line, so the table reads as a table.
    // clang-format off
    // Conditions
    /*  0 */ RegisterCondition(CndHasAlpha, 0x220, "%o: Image has alpha channel", {});
    /*  1 */ RegisterCondition(CndClipboardHasImage, 0x220, "Image available in clipboard", {});
    /*  2 */ RegisterCondition(CndRaisedResult, 0, "%o: On loading failed", {});
    /*  3 */ RegisterCondition(CndRaisedResult, 0, "%o: On saving failed", {});
    /*  4 */ RegisterCondition(CndRaisedResult, 0, "%o: On loading succeeded", {});
    /*  5 */ RegisterCondition(CndRaisedResult, 0, "%o: On saving succeeded", {});
    /*  6 */ RegisterCondition(CndRgbAtEquals, 0x220, "%o: RGB at (%0,%1) = %2", {{kParamNumber, "X"}, {kParamNumber, "Y"}, {kParamColour, "Color"}});
    /*  7 */ RegisterCondition(CndSelectImage, 0x20, "%o: Select image %0", {{kParamNumber, "Image"}});
    /*  8 */ RegisterCondition(CndOnCallback, 0, "%o: On callback %0", {{kParamString, "Callback"}});
    /*  9 */ RegisterCondition(CndCurrentImage, 0x20, "%o: Current image %0", {{kParamComparison, "Image"}});
    /* 10 */ RegisterCondition(CndEditingImage, 0x20, "%o: Editing image %0", {{kParamComparison, "Image"}});
    /* 11 */ RegisterCondition(CndRedAt, 0x20, "%o: Red at (%0,%1) %2", {{kParamNumber, "X"}, {kParamNumber, "Y"}, {kParamComparison, "Red value"}});
    /* 12 */ RegisterCondition(CndGreenAt, 0x20, "%o: Green at (%0,%1) %2", {{kParamNumber, "X"}, {kParamNumber, "Y"}, {kParamComparison, "Green value"}});
    /* 13 */ RegisterCondition(CndBlueAt, 0x20, "%o: Blue at (%0,%1) %2", {{kParamNumber, "X"}, {kParamNumber, "Y"}, {kParamComparison, "Blue value"}});
    /* 14 */ RegisterCondition(CndFillDataExists, 0x22, "%o: Fill data %0 exists", {{kParamString, "Fill data name"}});
    /* 15 */ RegisterCondition(CndBufferIsLocked, 0x22, "%o: Buffer is locked", {});
    /* 16 */ RegisterCondition(CndIsInsideImage, 0x220, "%o: (%0,%1) is inside image", {{kParamNumber, "X"}, {kParamNumber, "Y"}});
    /* 17 */ RegisterCondition(CndFileIoInProgress, 0x220, "%o: File I/O is in progress", {});

    // Actions
    /*   0 */ RegisterAction(ActBlitOntoImage, "Blit onto image %0", {{kParamNumber, "Target"}});
    /*   1 */ RegisterAction(ActSetCurrentImage, "Set current image to %0", {{kParamNumber, "Image"}});
    /*   2 */ RegisterAction(ActSetPixel, "Set pixel at (%0,%1) to %2", {{kParamNumber, "X"}, {kParamNumber, "Y"}, {kParamColour, "Color"}});
    /*   3 */ RegisterAction(ActClearWithColor, "Clear with color %0", {{kParamColour, "Color"}});
    /*   4 */ RegisterAction(ActCreateAlpha, "Create alpha channel, keep transparency = %0", {{kParamNumber, "Keep transparency? (0: No, 1: Yes)"}});
    /*   5 */ RegisterAction(ActSetAlpha, "Set alpha at (%0,%1) to %2", {{kParamNumber, "X"}, {kParamNumber, "Y"}, {kParamNumber, "Alpha (0-255)"}});
    /*   6 */ RegisterAction(ActClearAlpha, "Clear alpha with %0", {{kParamNumber, "Alpha (0-255)"}});
    /*   7 */ RegisterAction(ActAlphaRectangle, "Draw rectangle (%0,%1,%2,%3) with value %4 on the alpha channel", {{kParamNumber, "X1"}, {kParamNumber, "Y1"}, {kParamNumber, "X2"}, {kParamNumber, "Y2"}, {kParamNumber, "Alpha (0-255)"}});
    /*   8 */ RegisterAction(ActDrawEllipse, "Draw ellipse (%0,%1,%2,%3) with color %4, outline %5 color %6", {{kParamNumber, "X1"}, {kParamNumber, "Y1"}, {kParamNumber, "X2"}, {kParamNumber, "Y2"}, {kParamColour, "Fill color (-1: None)"}, {kParamNumber, "Outline thickness"}, {kParamColour, "Outline color"}});
    /*   9 */ RegisterAction(ActDrawRectangle, "Draw rectangle (%0,%1,%2,%3) with color %4, outline %5 color %6", {{kParamNumber, "X1"}, {kParamNumber, "Y1"}, {kParamNumber, "X2"}, {kParamNumber, "Y2"}, {kParamColour, "Fill color (-1: None)"}, {kParamNumber, "Outline thickness"}, {kParamColour, "Outline color"}});
    /*  10 */ RegisterAction(ActDrawLine, "Draw line (%0,%1,%2,%3) with color %4 and thickness %5", {{kParamNumber, "X1"}, {kParamNumber, "Y1"}, {kParamNumber, "X2"}, {kParamNumber, "Y2"}, {kParamColour, "Color"}, {kParamNumber, "Thickness"}});
    /*  11 */ RegisterAction(ActDeleteImage, "Delete image %0", {{kParamNumber, "Image"}});
    /*  12 */ RegisterAction(ActInsertImage, "Insert image at %0 with dimensions (%1,%2)", {{kParamNumber, "Image"}, {kParamNumber, "Width"}, {kParamNumber, "Height"}});
    /*  13 */ RegisterAction(ActResizeImage, "Resize image to (%0,%1)", {{kParamNumber, "Width"}, {kParamNumber, "Height"}});
    /*  14 */ RegisterAction(ActSaveImage, "Save image to file %0, override extension = %1", {{kParamFileName, "File"}, {kParamString, "Override extension"}});
    /*  15 */ RegisterAction(ActLoadImage, "Load image from file %0, override extension = %1", {{kParamFileName, "File"}, {kParamString, "Override extension"}});
    /*  16 */ RegisterAction(ActFloodFill, "Flood fill at (%0,%1) with color %2 and tolerance %3", {{kParamNumber, "X"}, {kParamNumber, "Y"}, {kParamColour, "Color"}, {kParamNumber, "Tolerance (0-255)"}});
    /*  17 */ RegisterAction(ActAddImage, "Add image with dimensions (%0,%1)", {{kParamNumber, "Width"}, {kParamNumber, "Height"}});
    /*  18 */ RegisterAction(ActDeleteAllImages, "Delete all images", {});
    /*  19 */ RegisterAction(ActBlitOntoImageAlpha, "Blit onto image %0's alpha channel", {{kParamNumber, "Target image"}});
    /*  20 */ RegisterAction(ActReplaceColor, "Replace %0 with %1", {{kParamColour, "Old color"}, {kParamColour, "New color"}});
    /*  21 */ RegisterAction(ActReverseX, "Reverse X", {});
    /*  22 */ RegisterAction(ActReverseY, "Reverse Y", {});
    /*  23 */ RegisterAction(ActMinimize, "Minimize", {});
    /*  24 */ RegisterAction(ActSetTransparentColor, "Set transparent color to %0, replace old color = %1", {{kParamColour, "Transparent color"}, {kParamNumber, "Replace old color? (0: No, 1: Yes)"}});
    /*  25 */ RegisterAction(ActAlphaLine, "Draw line (%0,%1,%2,%3) with value %4 on the alpha channel", {{kParamNumber, "X1"}, {kParamNumber, "Y1"}, {kParamNumber, "X2"}, {kParamNumber, "Y2"}, {kParamNumber, "Alpha (0-255)"}});
    /*  26 */ RegisterAction(ActPerformWithColor, "Perform %0 with color %1", {{kParamString, "Operator (+  -  *  /  **  %%  <  >  &  |  ^  <<  >>  =)"}, {kParamColour, "Color"}});
    /*  27 */ RegisterAction(ActForceRedraw, "Force redraw", {});
    /*  28 */ RegisterAction(ActCopyImage, "Copy image %0 from %1", {{kParamNumber, "Destination image"}, {kParamNumber, "Source image"}});
    /*  29 */ RegisterAction(ActSetEditingImage, "Set editing image to %0", {{kParamNumber, "Image"}});
    /*  30 */ RegisterAction(ActDrawPolygon, "Draw polygon at (%0,%1) with color %2, outline %3 color %4", {{kParamNumber, "X"}, {kParamNumber, "Y"}, {kParamColour, "Fill color (-1: None)"}, {kParamNumber, "Outline thickness"}, {kParamColour, "Outline color"}});
    /*  31 */ RegisterAction(ActInsertPoint, "Insert point (%1,%2) at %0", {{kParamNumber, "Index (-1: Append)"}, {kParamNumber, "X"}, {kParamNumber, "Y"}});
    /*  32 */ RegisterAction(ActRemoveAllPoints, "Remove all points", {});
    /*  33 */ RegisterAction(ActAddPointsFromString, "Add points from string %0", {{kParamString, "List of points X1,Y1,X2,Y2..."}});
    /*  34 */ RegisterAction(ActMovePoints, "Move all points by (%0,%1) pixels", {{kParamNumber, "X Offset"}, {kParamNumber, "Y Offset"}});
    /*  35 */ RegisterAction(ActRotatePoints, "Rotate all points around (%0,%1) by %2 degrees", {{kParamNumber, "Pivot point X"}, {kParamNumber, "Pivot point Y"}, {kParamNumber, "Angle (Degrees)"}});
    /*  36 */ RegisterAction(ActRemovePoint, "Remove point %0", {{kParamNumber, "Point index"}});
    /*  37 */ RegisterAction(ActSetBlitTransparent, "Set blit transparent to %0", {{kParamNumber, "Use transparency? (0: No, 1: Yes)"}});
    /*  38 */ RegisterAction(ActSetBlitCopyAlpha, "Set blit copy alpha to %0", {{kParamNumber, "Copy alpha channel? (0: No, 1: Yes)"}});
    /*  39 */ RegisterAction(ActSetBlitSemiTransparency, "Set blit semi-transparency to %0", {{kParamNumber, "Semi-transparency (0-128)"}});
    /*  40 */ RegisterAction(ActSetBlitMode, "Set blit mode to %0", {{kParamNumber, "Blit mode (0: None, 1: Semi-transparency, 2: Invert, 3: XOR, 4: AND, 5: OR, 9: Add, 10: Mono, 11: Sub)"}});
    /*  41 */ RegisterAction(ActSetBlitDestPosition, "Set blit destination position to (%0,%1)", {{kParamNumber, "Destination X"}, {kParamNumber, "Destination Y"}});
    /*  42 */ RegisterAction(ActUseAbsoluteCoords, "Use absolute coords = %0", {{kParamNumber, "Use absolute coordinates? (0: No, 1: Yes)"}});
    /*  43 */ RegisterAction(ActCreateColorFill, "Create color fill data %0 with color %1", {{kParamString, "Fill data name"}, {kParamColour, "Color"}});
    /*  44 */ RegisterAction(ActDrawRectangleFill, "Draw rectangle (%0,%1,%2,%3) with fill data %4, outline %5 data %6", {{kParamNumber, "X1"}, {kParamNumber, "Y1"}, {kParamNumber, "X2"}, {kParamNumber, "Y2"}, {kParamString, "Fill data (Empty: None)"}, {kParamNumber, "Outline thickness"}, {kParamString, "Outline data (Empty: None)"}});
    /*  45 */ RegisterAction(ActCreateTiledFill, "Create tiled image fill data %0 with image %1 and offset (%2,%3)", {{kParamString, "Fill data name"}, {kParamNumber, "Image"}, {kParamNumber, "X Offset"}, {kParamNumber, "Y Offset"}});
    /*  46 */ RegisterAction(ActCreateLinearGradientFill, "Create linear gradient fill data %0 with colors (%1,%2), vertical = %3", {{kParamString, "Fill data name"}, {kParamColour, "Color A"}, {kParamColour, "Color B"}, {kParamNumber, "Vertical? (0: No, 1: Yes)"}});
    /*  47 */ RegisterAction(ActLoadFromClipboard, "Load image from the clipboard", {});
    /*  48 */ RegisterAction(ActSaveToClipboard, "Save image to the clipboard", {});
    /*  49 */ RegisterAction(ActBlitActiveObject, "Blit Active object %0", {{kParamObject, "Object"}});
    /*  50 */ RegisterAction(ActDrawEllipseFill, "Draw ellipse (%0,%1,%2,%3) with fill data %4, outline %5 data %6", {{kParamNumber, "X1"}, {kParamNumber, "Y1"}, {kParamNumber, "X2"}, {kParamNumber, "Y2"}, {kParamString, "Fill data (Empty: None)"}, {kParamNumber, "Outline thickness"}, {kParamString, "Outline data (Empty: None)"}});
    /*  51 */ RegisterAction(ActDrawPolygonFill, "Draw polygon at (%0,%1) with fill data %2, outline %3 data %4", {{kParamNumber, "X"}, {kParamNumber, "Y"}, {kParamString, "Fill data (Empty: None)"}, {kParamNumber, "Outline thickness"}, {kParamString, "Outline data (Empty: None)"}});
    /*  52 */ RegisterAction(ActDrawText, "Draw text %4 at (%0,%1,%2,%3) with color %5", {{kParamNumber, "X1"}, {kParamNumber, "Y1"}, {kParamNumber, "X2 (Leave zero to use X1)"}, {kParamNumber, "Y2 (Leave zero to use Y1)"}, {kParamString, "Text"}, {kParamColour, "Color"}});
    /*  53 */ RegisterAction(ActSetTextHorizontalAlign, "Set horizontal text align to %0", {{kParamNumber, "Text alignment (Left: 0, Center: 1, Right: 2)"}});
    /*  54 */ RegisterAction(ActSetTextVerticalAlign, "Set vertical text align to %0", {{kParamNumber, "Text alignment (Top: 0, Center: 1, Bottom: 2)"}});
    /*  55 */ RegisterAction(ActSetTextMultiLine, "Set text multi-line to %0", {{kParamNumber, "Multi-line (0: No, 1: Yes)"}});
    /*  56 */ RegisterAction(ActSetTextFontFace, "Set text font face to %0", {{kParamString, "Font"}});
    /*  57 */ RegisterAction(ActSetTextFontSize, "Set text font size to %0 pt", {{kParamNumber, "Font size (points)"}});
    /*  58 */ RegisterAction(ActSetTextFontQuality, "Set text font quality to %0", {{kParamNumber, "Font quality (0: Don't care, 1: Draft, 2: Proof, 3: Aliased, 4: Anti-aliased, 5: ClearType)"}});
    /*  59 */ RegisterAction(ActSetTextFontWeight, "Set text font weight to %0", {{kParamNumber, "Font weight (0-9, 1: Thin, 5: Medium, 7: Bold)"}});
    /*  60 */ RegisterAction(ActSetTextFontDecoration, "Set text font decoration to %0", {{kParamNumber, "Font decoration, add together (1: Italic, 2: Underline, 4: Strike-out)"}});
    /*  61 */ RegisterAction(ActApplyConvolution, "Apply convolution matrix (%3,%4,%5|%6,%7,%8|%9,%A,%B), divisor = %0, offset = %1, iterate %2 times", {{kParamNumber, "Divisor"}, {kParamNumber, "Offset"}, {kParamNumber, "Iterations"}, {kParamNumber, "X1Y1 (X__|___|___)"}, {kParamNumber, "X1Y2 (_X_|___|___)"}, {kParamNumber, "X1Y3 (__X|___|___)"}, {kParamNumber, "X2Y1 (___|X__|___)"}, {kParamNumber, "X2Y2 (___|_X_|___)"}, {kParamNumber, "X2Y3 (___|__X|___)"}, {kParamNumber, "X3Y1 (___|___|X__)"}, {kParamNumber, "X3Y2 (___|___|_X_)"}, {kParamNumber, "X3Y3 (___|___|__X)"}});
    /*  62 */ RegisterAction(ActBlitBackground, "Blit the background", {});
    /*  63 */ RegisterAction(ActBlitImage, "Blit image %0", {{kParamNumber, "Source"}});
    /*  64 */ RegisterAction(ActAddBackdrop, "Add backdrop %0", {{kParamOptions, "Options"}});
    /*  65 */ RegisterAction(ActBlitOntoBackground, "Blit onto the background", {});
    /*  66 */ RegisterAction(ActSetBlitDestSize, "Set blit destination dimensions to (%0,%1)", {{kParamNumber, "Destination width"}, {kParamNumber, "Destination height"}});
    /*  67 */ RegisterAction(ActBlitImageAlpha, "Blit image %0's alpha channel", {{kParamNumber, "Source"}});
    /*  68 */ RegisterAction(ActExportOverlay, "Export image as Overlay", {});
    /*  69 */ RegisterAction(ActDrawLineFill, "Draw line (%0,%1,%2,%3) with fill data %4 and thickness %5", {{kParamNumber, "X1"}, {kParamNumber, "Y1"}, {kParamNumber, "X2"}, {kParamNumber, "Y2"}, {kParamString, "Fill data"}, {kParamNumber, "Thickness"}});
    /*  70 */ RegisterAction(ActBlitOverlay, "Blit Overlay at %0", {{kParamNumber, "Overlay address"}});
    /*  71 */ RegisterAction(ActBlitOntoOverlay, "Blit onto Overlay at %0", {{kParamNumber, "Overlay address"}});
    /*  72 */ RegisterAction(ActSetFillColor, "Set color of fill data %0 to %1", {{kParamString, "Fill data name"}, {kParamColour, "Color"}});
    /*  73 */ RegisterAction(ActSetFillColors, "Set colors of fill data %0 to (%1,%2)", {{kParamString, "Fill data name"}, {kParamColour, "Color A"}, {kParamColour, "Color B"}});
    /*  74 */ RegisterAction(ActSetFillVertical, "Set vertical flag of fill data %0 to %1", {{kParamString, "Fill data name"}, {kParamNumber, "Vertical? (0: No, 1: Yes)"}});
    /*  75 */ RegisterAction(ActSetFillOffset, "Set offset of fill data %0 to (%1,%2)", {{kParamString, "Fill data name"}, {kParamNumber, "X Offset"}, {kParamNumber, "Y Offset"}});
    /*  76 */ RegisterAction(ActSetFillImage, "Set image of fill data %0 to %1", {{kParamString, "Fill data name"}, {kParamNumber, "Image"}});
    /*  77 */ RegisterAction(ActDeleteFill, "Delete fill data %0", {{kParamString, "Fill data name"}});
    /*  78 */ RegisterAction(ActResizeCanvas, "Resize canvas to (%0,%1,%2,%3)", {{kParamNumber, "X1"}, {kParamNumber, "Y1"}, {kParamNumber, "X2"}, {kParamNumber, "Y2"}});
    /*  79 */ RegisterAction(ActClearWithFill, "Clear with fill data %0", {{kParamString, "Fill data"}});
    /*  80 */ RegisterAction(ActRotateImage, "Rotate image by %0 degrees", {{kParamNumber, "Angle (Degrees)"}});
    /*  81 */ RegisterAction(ActSetAntiAliasing, "Anti-aliasing = %0", {{kParamNumber, "Use anti-aliasing? (0: No, 1: Yes)"}});
    /*  82 */ RegisterAction(ActBlitBinaryKanvo, "Blit binary kanvo at %0", {{kParamNumber, "Kanvo address"}});
    /*  83 */ RegisterAction(ActBlitOntoBinaryKanvo, "Blit onto binary kanvo at %0", {{kParamNumber, "Kanvo address"}});
    /*  84 */ RegisterAction(ActSetTextClipping, "Set text clipping to %0", {{kParamNumber, "Clipping (0: No, 1: Yes)"}});
    /*  85 */ RegisterAction(ActSetTextEllipsis, "Set text add ellipsis to %0", {{kParamNumber, "Add ellipsis (0: No, 1: Yes)"}});
    /*  86 */ RegisterAction(ActSetTextWordBreak, "Set text word break to %0", {{kParamNumber, "Word break (0: No, 1: Yes)"}});
    /*  87 */ RegisterAction(ActBlitWindow, "Blit window at %0", {{kParamNumber, "Window handle (0: Whole desktop)"}});
    /*  88 */ RegisterAction(ActBlitOntoWindow, "Blit onto window at %0", {{kParamNumber, "Window handle (0: Whole desktop)"}});
    /*  89 */ RegisterAction(ActBlitOntoKanvoImage, "Blit onto image %1 of Kanvo %0", {{kParamObject, "Kanvo object"}, {kParamNumber, "Image"}});
    /*  90 */ RegisterAction(ActBlitKanvoImage, "Blit image %1 of Kanvo %0", {{kParamObject, "Kanvo object"}, {kParamNumber, "Image"}});
    /*  91 */ RegisterAction(ActSwapImages, "Swap images %0 and %1", {{kParamNumber, "Image A"}, {kParamNumber, "Image B"}});
    /*  92 */ RegisterAction(ActMoveChannels, "Move channels (r,g,b,a) to (%0,%1,%2,%3)", {{kParamString, "New channel for red (r, g, b, a)"}, {kParamString, "New channel for green (r, g, b, a)"}, {kParamString, "New channel for blue (r, g, b, a)"}, {kParamString, "New channel for alpha, if any (r, g, b, a)"}});
    /*  93 */ RegisterAction(ActScroll, "Scroll (%0,%1), wrap = %2", {{kParamNumber, "X Offset"}, {kParamNumber, "Y Offset"}, {kParamNumber, "Wrap pixels? (0: No, 1: Yes)"}});
    /*  94 */ RegisterAction(ActReturnToCallback, "Return %0 to callback", {{kParamColour, "Color"}});
    /*  95 */ RegisterAction(ActLoopThroughImage, "Loop through image with callback %1 and flags %0", {{kParamNumber, "Flags, add together (1: Get color, 2: Set color, 4: Store position)"}, {kParamString, "Callback"}});
    /*  96 */ RegisterAction(ActSetClipRect, "Set image clipping rect to (%0,%1,%2,%3)", {{kParamNumber, "X1"}, {kParamNumber, "Y1"}, {kParamNumber, "X2"}, {kParamNumber, "Y2"}});
    /*  97 */ RegisterAction(ActClearClipRect, "Clear image clipping rect", {});
    /*  98 */ RegisterAction(ActInvertImage, "Invert image", {});
    /*  99 */ RegisterAction(ActAddStarPoints, "Add star to points, inner radius = %0, outer radius = %1, spikes = %2", {{kParamNumber, "Inner radius"}, {kParamNumber, "Outer radius"}, {kParamNumber, "Number of spikes"}});
    /* 100 */ RegisterAction(ActScalePoints, "Scale all points by (%2,%3) from (%0,%1)", {{kParamNumber, "Scale center X"}, {kParamNumber, "Scale center Y"}, {kParamNumber, "X scale factor (1.0: None)"}, {kParamNumber, "Y scale factor (1.0: None)"}});
    /* 101 */ RegisterAction(ActDrawEllipseAtSize, "Draw ellipse at (%0,%1) with size (%2,%3) and color %4, outline %5 color %6", {{kParamNumber, "Center X"}, {kParamNumber, "Center Y"}, {kParamNumber, "Width"}, {kParamNumber, "Height"}, {kParamColour, "Fill color (-1: None)"}, {kParamNumber, "Outline thickness"}, {kParamColour, "Outline color"}});
    /* 102 */ RegisterAction(ActDrawEllipseAtSizeFill, "Draw ellipse at (%0,%1) with size (%2,%3) and fill data %4, outline %5 data %6", {{kParamNumber, "Center X"}, {kParamNumber, "Center Y"}, {kParamNumber, "Width"}, {kParamNumber, "Height"}, {kParamString, "Fill data (Empty: None)"}, {kParamNumber, "Outline thickness"}, {kParamString, "Outline data (Empty: None)"}});
    /* 103 */ RegisterAction(ActAddRegularPolygonPoints, "Add regular polygon to points with radius = %0 and edges = %1", {{kParamNumber, "Radius"}, {kParamNumber, "Number of edges"}});
    /* 104 */ RegisterAction(ActSkipRedraw, "Skip redraw", {});
    /* 105 */ RegisterAction(ActIgnored, "Export to OpenGL", {});
    /* 106 */ RegisterAction(ActConvertToGrayscale, "Convert to grayscale", {});
    /* 107 */ RegisterAction(ActCreateRadialGradientFill, "Create radial gradient fill data %0 with colors (%1,%2)", {{kParamString, "Fill data name"}, {kParamColour, "Color A"}, {kParamColour, "Color B"}});
    /* 108 */ RegisterAction(ActIgnored, "Set blit mode to %0", {{kParamString, "Blit mode ('add', 'alpha', 'darken', 'difference', 'erase', 'hardlight', 'invert', 'layer', 'lighten', 'multiply', 'normal', 'overlay', 'screen', 'subtract')"}});
    /* 109 */ RegisterAction(ActSetDisplayEditingImage, "Set display editing image to %0", {{kParamNumber, "Display editing image? (0: No, 1: Yes)"}});
    /* 110 */ RegisterAction(ActSetSelectNewImages, "Set select new images to %0", {{kParamNumber, "Display editing image? (0: No, 1: Yes)"}});
    /* 111 */ RegisterAction(ActSetTransparentDisplay, "Set transparent to %0", {{kParamNumber, "Display transparent? (0: No, 1: Yes)"}});
    /* 112 */ RegisterAction(ActLockBuffer, "Lock buffer", {});
    /* 113 */ RegisterAction(ActUnlockBuffer, "Unlock buffer", {});
    /* 114 */ RegisterAction(ActSetBlitSourcePosition, "Set blit source position to (%0,%1)", {{kParamNumber, "Source X"}, {kParamNumber, "Source Y"}});
    /* 115 */ RegisterAction(ActSetBlitSourceSize, "Set blit source dimensions to (%0,%1)", {{kParamNumber, "Source width"}, {kParamNumber, "Source height"}});
    /* 116 */ RegisterAction(ActSetBlitStretchMode, "Set blit stretch mode to %0", {{kParamNumber, "Stretch mode (0: No stretching, 1: No resampling, 2: Resampling, 3: Opaque resampling)"}});
    /* 117 */ RegisterAction(ActSetBlitRegionFlag, "Set blit region flag to %0", {{kParamNumber, "Use width and height of source? (0: No, 1: Yes)"}});
    /* 118 */ RegisterAction(ActSetTextAngle, "Set text angle to %0", {{kParamNumber, "Angle (Degrees)"}});
    /* 119 */ RegisterAction(ActDrawRectangleAtSize, "Draw rectangle at (%0,%1) with size (%2,%3) and color %4, outline %5 color %6", {{kParamNumber, "X"}, {kParamNumber, "Y"}, {kParamNumber, "Width"}, {kParamNumber, "Height"}, {kParamColour, "Fill color (-1: None)"}, {kParamNumber, "Outline thickness"}, {kParamColour, "Outline color"}});
    /* 120 */ RegisterAction(ActDrawRectangleAtSizeFill, "Draw rectangle at (%0,%1) with size (%2,%3) and fill data %4, outline %5 data %6", {{kParamNumber, "X"}, {kParamNumber, "Y"}, {kParamNumber, "Width"}, {kParamNumber, "Height"}, {kParamString, "Fill data (Empty: None)"}, {kParamNumber, "Outline thickness"}, {kParamString, "Outline data (Empty: None)"}});
    /* 121 */ RegisterAction(ActCopyImageFromKanvo, "Copy image %0 from image %2 of Kanvo %1", {{kParamNumber, "Destination image"}, {kParamObject, "Kanvo object"}, {kParamNumber, "Source image"}});
    /* 122 */ RegisterAction(ActBlitActiveObjectAtPosition, "Blit Active object %0 at its position", {{kParamObject, "Object"}});
    /* 123 */ RegisterAction(ActPerformWithOperand, "Perform %0 with %1 for channels %2", {{kParamString, "Operator (+  -  *  /  **  %%  <  >  &  |  ^  <<  >>  =)"}, {kParamNumber, "Operand"}, {kParamString, "Channels, add together (r, g, b, a)"}});
    /* 124 */ RegisterAction(ActBlitAlphaOntoImageAlpha, "Blit alpha channel onto image %0's alpha channel", {{kParamNumber, "Target image"}});
    /* 125 */ RegisterAction(ActBlitImageAlphaOntoAlpha, "Blit image %0's alpha channel onto the alpha channel", {{kParamNumber, "Source image"}});
    /* 126 */ RegisterAction(ActSetBlitModeByEffectName, "Set blit mode to %0", {{kParamString, "Blit mode (Semi-transparency, Invert, XOR, AND, OR, Add, Mono, Sub)"}});
    /* 127 */ RegisterAction(ActRemoveAlpha, "Remove alpha channel", {});
    /* 128 */ RegisterAction(ActWriteBytes, "Write bytes at %0 with size %2 into the buffer at %1", {{kParamNumber, "Source address"}, {kParamNumber, "Buffer offset"}, {kParamNumber, "Size in bytes"}});
    /* 129 */ RegisterAction(ActAddImageReference, "Add image reference for %0", {{kParamNumber, "Binary kanvo address"}});
    /* 130 */ RegisterAction(ActInsertImageReference, "Insert image reference for %1 at %0", {{kParamNumber, "Image"}, {kParamNumber, "Binary kanvo address"}});
    /* 131 */ RegisterAction(ActCopyImageFromBinaryKanvo, "Copy image %0 from binary kanvo %1", {{kParamNumber, "Destination image"}, {kParamNumber, "Binary kanvo address"}});
    /* 132 */ RegisterAction(ActSetImageAddress, "Set address of image %0 to %1", {{kParamNumber, "Image"}, {kParamNumber, "Binary kanvo address"}});
    /* 133 */ RegisterAction(ActSetReferenceState, "Set reference state of image %0 to %1", {{kParamNumber, "Image"}, {kParamNumber, "State (0: Local image, 1: Reference)"}});
    /* 134 */ RegisterAction(ActSetKeepPoints, "Set keep points after drawing to %0", {{kParamNumber, "Keep points after drawing? (0: No, 1: Yes)"}});
    /* 135 */ RegisterAction(ActSetThreadedFileIo, "Set threaded file input/output to %0", {{kParamNumber, "Threaded file input/output? (0: No, 1: Yes)"}});
    /* 136 */ RegisterAction(ActSetBlitCallback, "Set blit callback to %0", {{kParamString, "Blit callback (Empty: None)"}});
    /* 137 */ RegisterAction(ActLoopThroughArea, "Loop through (%0,%1,%2,%3) with callback %5 and flags %4", {{kParamNumber, "X1"}, {kParamNumber, "Y1"}, {kParamNumber, "X2"}, {kParamNumber, "Y2"}, {kParamNumber, "Flags, add together (1: Get color, 2: Set color, 4: Store position)"}, {kParamString, "Callback"}});

    // Expressions
    /*  0 */ RegisterExpression(ExpImageCount, 0, "ImageCount(", {});
    /*  1 */ RegisterExpression(ExpEditImage, 0, "EditImage(", {});
    /*  2 */ RegisterExpression(ExpCurrentImage, 0, "CurrentImage(", {});
    /*  3 */ RegisterExpression(ExpRGBAt, 0, "RGBAt(", {{kExpParamInteger, "X"}, {kExpParamInteger, "Y"}});
    /*  4 */ RegisterExpression(ExpWidth, 0, "Width(", {});
    /*  5 */ RegisterExpression(ExpHeight, 0, "Height(", {});
    /*  6 */ RegisterExpression(ExpLastImage, 0, "LastImage(", {});
    /*  7 */ RegisterExpression(ExpOvlAddress, 0, "OvlAddress(", {});
    /*  8 */ RegisterExpression(ExpCurrentWidth, 0, "CurrentWidth(", {});
    /*  9 */ RegisterExpression(ExpCurrentHeight, 0, "CurrentHeight(", {});
    /* 10 */ RegisterExpression(ExpRedAt, 0, "RedAt(", {{kExpParamInteger, "X"}, {kExpParamInteger, "Y"}});
    /* 11 */ RegisterExpression(ExpGreenAt, 0, "GreenAt(", {{kExpParamInteger, "X"}, {kExpParamInteger, "Y"}});
    /* 12 */ RegisterExpression(ExpBlueAt, 0, "BlueAt(", {{kExpParamInteger, "X"}, {kExpParamInteger, "Y"}});
    /* 13 */ RegisterExpression(ExpAlphaAt, 0, "AlphaAt(", {{kExpParamInteger, "X"}, {kExpParamInteger, "Y"}});
    /* 14 */ RegisterExpression(ExpImgRGBAt, 0, "ImgRGBAt(", {{kExpParamInteger, "Image"}, {kExpParamInteger, "X"}, {kExpParamInteger, "Y"}});
    /* 15 */ RegisterExpression(ExpImgWidth, 0, "ImgWidth(", {{kExpParamInteger, "Image"}});
    /* 16 */ RegisterExpression(ExpImgHeight, 0, "ImgHeight(", {{kExpParamInteger, "Image"}});
    /* 17 */ RegisterExpression(ExpCallbackX, 0, "CallbackX(", {});
    /* 18 */ RegisterExpression(ExpCallbackY, 0, "CallbackY(", {});
    /* 19 */ RegisterExpression(ExpCallbackArea, 0, "CallbackAreaX1(", {});
    /* 20 */ RegisterExpression(ExpCallbackArea, 0, "CallbackAreaY1(", {});
    /* 21 */ RegisterExpression(ExpCallbackArea, 0, "CallbackAreaX2(", {});
    /* 22 */ RegisterExpression(ExpCallbackArea, 0, "CallbackAreaY2(", {});
    /* 23 */ RegisterExpression(ExpRGB, 0, "RGB(", {{kExpParamInteger, "R"}, {kExpParamInteger, "G"}, {kExpParamInteger, "B"}});
    /* 24 */ RegisterExpression(ExpBlend, 0, "Blend(", {{kExpParamInteger, "Color A"}, {kExpParamInteger, "Color B"}, {kExpParamInteger, "Blend (0-255)"}});
    /* 25 */ RegisterExpression(ExpInvert, 0, "Invert(", {{kExpParamInteger, "Color"}});
    /* 26 */ RegisterExpression(ExpMultiply, 0, "Multiply(", {{kExpParamInteger, "Color A"}, {kExpParamInteger, "Color B"}});
    /* 27 */ RegisterExpression(ExpTranspColor, 0, "TranspColor(", {});
    /* 28 */ RegisterExpression(ExpFilterCount, 0, "FilterCount(", {});
    /* 29 */ RegisterExpression(ExpFilter, kExpressionFlagString, "Filter$(", {{kExpParamInteger, "Index"}});
    /* 30 */ RegisterExpression(ExpFilterExt, kExpressionFlagString, "FilterExt$(", {{kExpParamInteger, "Filter index"}, {kExpParamInteger, "Extension index"}});
    /* 31 */ RegisterExpression(ExpFilterExtCount, 0, "FilterExtCount(", {{kExpParamInteger, "Index"}});
    /* 32 */ RegisterExpression(ExpFilterCanSave, 0, "FilterCanSave(", {{kExpParamInteger, "Index"}});
    /* 33 */ RegisterExpression(ExpBufferAddr, 0, "BufferAddr(", {});
    /* 34 */ RegisterExpression(ExpBufferPitch, 0, "BufferPitch(", {});
    /* 35 */ RegisterExpression(ExpFilterAllExts, kExpressionFlagString, "FilterAllExts$(", {{kExpParamInteger, "Filter index"}});
    /* 36 */ RegisterExpression(ExpFloodX1, 0, "FloodX1(", {});
    /* 37 */ RegisterExpression(ExpFloodY1, 0, "FloodY1(", {});
    /* 38 */ RegisterExpression(ExpFloodX2, 0, "FloodX2(", {});
    /* 39 */ RegisterExpression(ExpFloodY2, 0, "FloodY2(", {});
    /* 40 */ RegisterExpression(ExpFillData, kExpressionFlagString, "FillData$(", {{kExpParamInteger, "Index"}});
    /* 41 */ RegisterExpression(ExpFillDataCount, 0, "FillDataCount(", {});
    /* 42 */ RegisterExpression(ExpFillDataColor, 0, "FillDataColor(", {{kExpParamString, "Fill data"}});
    /* 43 */ RegisterExpression(ExpFillDataColorA, 0, "FillDataColorA(", {{kExpParamString, "Fill data"}});
    /* 44 */ RegisterExpression(ExpFillDataColorB, 0, "FillDataColorB(", {{kExpParamString, "Fill data"}});
    /* 45 */ RegisterExpression(ExpFillDataImage, 0, "FillDataImage(", {{kExpParamString, "Fill data"}});
    /* 46 */ RegisterExpression(ExpImgRedAt, 0, "ImgRedAt(", {{kExpParamInteger, "Image"}, {kExpParamInteger, "X"}, {kExpParamInteger, "Y"}});
    /* 47 */ RegisterExpression(ExpImgGreenAt, 0, "ImgGreenAt(", {{kExpParamInteger, "Image"}, {kExpParamInteger, "X"}, {kExpParamInteger, "Y"}});
    /* 48 */ RegisterExpression(ExpImgBlueAt, 0, "ImgBlueAt(", {{kExpParamInteger, "Image"}, {kExpParamInteger, "X"}, {kExpParamInteger, "Y"}});
    /* 49 */ RegisterExpression(ExpImgAlphaAt, 0, "ImgAlphaAt(", {{kExpParamInteger, "Image"}, {kExpParamInteger, "X"}, {kExpParamInteger, "Y"}});
    /* 50 */ RegisterExpression(ExpHEX2RGB, 0, "HEX2RGB(", {{kExpParamString, "HEX string"}});
    /* 51 */ RegisterExpression(ExpRandomColor, 0, "RandomColor(", {});
    /* 52 */ RegisterExpression(ExpBinaryAddr, 0, "BinaryAddr(", {});
    /* 53 */ RegisterExpression(ExpImgBinaryAddr, 0, "ImgBinaryAddr(", {{kExpParamInteger, "Image"}});
    /* 54 */ RegisterExpression(ExpCallbackSrcCol, 0, "CallbackSrcCol(", {});
    /* 55 */ RegisterExpression(ExpCallbackDestCol, 0, "CallbackDestCol(", {});
    // clang-format on
}

namespace {
// Static registration: the registries are complete before the library's
// start-up routine builds the tables from them.
const bool kRegisteredAtLoad = (RegisterVocabulary(), true);
}  // namespace
