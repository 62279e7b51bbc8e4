// What the processor offers beyond SSE2, the baseline every build assumes:
// the loops that need more are chosen by these, asked once.
#pragma once

bool HasSsse3();
bool HasAvx2();
