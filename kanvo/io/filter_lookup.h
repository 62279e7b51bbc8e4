// The extension-to-filter lookup: which of the host's image filters reads
// or writes a file, by its name's extension or by an extension given as is.
// Loads, saves and the editor's object created from a dropped file use it.
#pragma once

#include <cstdint>

struct ImageFilterManager;

// The identifier of the first filter, in index order, whose extension list
// holds the extension (ASCII letters compared without case) and whose
// identifier is not 0; 0 for none. With `nameIsExtension` the name is the
// extension, used unchanged (a dot in it is kept: ".png" matches nothing);
// otherwise the extension is what follows the name's last dot, and a name
// without a dot has none.
uint32_t FindFilterForExtension(ImageFilterManager* manager, const char* name,
                                bool nameIsExtension);
