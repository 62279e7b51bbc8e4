// Editor entry points that wait for host image library operations not built
// yet (blits, trimming, bitmaps from resources, image files): until then they
// answer as the run-time plug-in does.
#include "shell/entry_points.h"

KANVO_ENTRY(int32_t) UsesFile(void*, void*) {
    return 0;
}

#include "editor/edit_session.h"
// The defaults only: the file is loaded once the image filters are reached.
KANVO_ENTRY(void) CreateFromFile(EditEnvironment* env, const char*, EditData* edit) {
    if (edit) FillDefaults(env, *edit);
}
