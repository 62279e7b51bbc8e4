// The point list's transforms and the outlines it can grow by. Every step is
// rounded to a float where the list stores it, so a game sees the same points
// after the same actions on every machine: the build's SSE arithmetic keeps
// float steps in float and double steps in double.
#pragma once

#include "draw/point_list.h"

// pi to ten decimals: the rotation's degrees-to-radians factor.
inline constexpr double kRotationPi = 3.1415926535;
// pi to five decimals, as a float (3.1415901184...): the star's and the
// regular polygon's angular step is this divided by the count.
inline constexpr float kOutlinePi = 3.14159f;

// Every point becomes (x + dx, y + dy).
void MovePoints(PointList& list, float dx, float dy);
// Turns every point by `degrees` around (pivotX, pivotY); with y growing
// downwards a positive angle turns clockwise on screen.
void RotatePoints(PointList& list, float pivotX, float pivotY, float degrees);
// Every point becomes ((x - cx) sx + cx, (y - cy) sy + cy).
void ScalePoints(PointList& list, float centreX, float centreY, float scaleX, float scaleY);

// Appends the star outline around (0, 0): 2 spikes + 2 points alternating
// inner and outer radius, from the inner vertex on the positive x axis towards
// positive y; the last two repeat the first two up to rounding. Appends
// nothing and returns false when spikes <= 0, when 2 spikes + 1 does not fit
// in 32 bits, or when the list can't grow that far.
bool AppendStar(PointList& list, float innerRadius, float outerRadius, int32_t spikes);
// Appends the regular polygon around (0, 0): edges + 1 points from (r, 0)
// towards positive y, the last repeating the first up to rounding. Appends
// nothing and returns false when edges <= 0, when edges + 1 does not fit in
// 32 bits, or when the list can't grow that far.
bool AppendRegularPolygon(PointList& list, float radius, int32_t edges);
