// The set of HostImages that exist now, for LiveImageSerial and
// ImageDestructionCount (mmfs2.h).
//
// An image enters when it is constructed and leaves when it is destroyed;
// prototypes and lent alpha planes leave at once, since no plug-in is handed
// their address. The set is a hash table of chains threaded through the
// images' states, so entering and leaving allocate nothing (the table grows
// now and then, and stays as it is when memory runs out). One mutex guards
// it: images are made and destroyed on the host's thread and on a file
// worker's. Like the storage cache it is constant-initialised and never
// destroyed, since images are released from static destructors too.
#pragma once

#include <atomic>
#include <cstdint>

class HostImage;

namespace mmfs2 {

class ImageState;

class LiveImages {
public:
    // Enters `image`, whose state is `state`, with the next serial number.
    // False when not even the first table can be had.
    static bool Enter(const HostImage* image, ImageState& state);
    // Takes it out again; nothing for an image not in the set.
    static void Leave(ImageState& state);
    // The serial of the image at `address`; 0 for none.
    static uint64_t SerialAt(uintptr_t address);
    // How many images have left the set so far.
    static uint64_t Departures();
    static const std::atomic<uint64_t>& DepartureCounter();
    // How many are in it (for the tests).
    static uint32_t Count();
};

}  // namespace mmfs2
