// The buffer lock: the editing image's pixel buffer lent to the game from
// "Lock buffer" to "Unlock buffer" (or the object's destruction), its
// address and pitch handed out and written into by "Write bytes".
//
// Other code may destroy or re-create the locked image meanwhile (its owner,
// when the object locked a referenced image; another object copying into
// it). So the lock is checked wherever it is used: it holds while the image
// it was taken on lives and its buffer starts where it did, with the pitch
// and height it had. A lock that no longer holds is dropped without handing
// anything back to an image that is gone, and the object is then unlocked.
#pragma once

#include "shell/run_data.h"

// The lock holds (see above); a lock that does not is dropped first.
bool BufferLockHolds(RunData* rd);

// Destruction: the buffer handed back, when the lock still holds, before
// any image is released.
void ReleaseBufferLock(RunData* rd);
