// Compares the frame a scene shows when the Linux build renders it with the
// frame the Windows build renders, pixel for pixel:
//
//   scene_diff LINUX.png WINDOWS.png MAX_PIXELS MAX_DIFFERENCE [DIFF.png]
//
// prints how many pixels differ and the largest difference of one channel,
// and fails when either is above its bound (or the pictures differ in size).
// DIFF.png, when named, shows the differing pixels white on the Linux frame
// darkened, to look at where they lie.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/png_io.h"

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        fprintf(stderr,
                "usage: scene_diff LINUX.png WINDOWS.png MAX_PIXELS MAX_DIFFERENCE [DIFF.png]\n");
        return 2;
    }
    HostImage fromLinux, fromWindows;
    std::string error;
    if (!host::ReadPng(argv[1], fromLinux, &error) ||
        !host::ReadPng(argv[2], fromWindows, &error)) {
        fprintf(stderr, "scene_diff: %s\n", error.c_str());
        return 2;
    }
    const long maxPixels = strtol(argv[3], nullptr, 10);
    const long maxDifference = strtol(argv[4], nullptr, 10);
    if (fromLinux.GetWidth() != fromWindows.GetWidth() ||
        fromLinux.GetHeight() != fromWindows.GetHeight()) {
        printf("sizes differ: %dx%d and %dx%d\n", fromLinux.GetWidth(), fromLinux.GetHeight(),
               fromWindows.GetWidth(), fromWindows.GetHeight());
        return 1;
    }
    std::unique_ptr<HostImage> picture;
    if (argc == 6) {
        picture = std::make_unique<HostImage>();
        picture->Create(fromLinux.GetWidth(), fromLinux.GetHeight(), HostImage::GetPrototype(24));
    }
    long differing = 0, largest = 0;
    for (int32_t y = 0; y < fromLinux.GetHeight(); ++y) {
        for (int32_t x = 0; x < fromLinux.GetWidth(); ++x) {
            const uint32_t a = fromLinux.GetPixel(x, y), b = fromWindows.GetPixel(x, y);
            long difference = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const long d = labs(long((a >> shift) & 0xFF) - long((b >> shift) & 0xFF));
                if (d > difference) difference = d;
            }
            if (difference) ++differing;
            if (difference > largest) largest = difference;
            if (picture) picture->SetPixel(x, y, difference ? 0xFFFFFF : (a >> 2) & 0x3F3F3F);
        }
    }
    if (picture && !host::WritePng(*picture, argv[5], &error))
        fprintf(stderr, "scene_diff: %s\n", error.c_str());
    printf("%ld pixels differ, largest difference %ld (bounds %ld, %ld)\n", differing, largest,
           maxPixels, maxDifference);
    return differing > maxPixels || largest > maxDifference ? 1 : 0;
}
