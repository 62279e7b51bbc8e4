// Frame windows: the image each frame is drawn on and its redraw region, by
// frame window identifier. On Windows the window manager keeps the invalid
// region of a window; here the library keeps it for the host.
#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "mmfs2/mmfs2.h"

namespace {

// Past this many rectangles the region is kept as their bounding box: a
// repaint of a little more is cheaper than an ever-growing list.
constexpr size_t kMaxUpdateRects = 256;

struct FrameWindow {
    HostImage* image = nullptr;
    std::vector<ImageRect> updateRects;
};

struct FrameWindows {
    std::mutex lock;
    std::unordered_map<uint32_t, FrameWindow> windows;
};

FrameWindows& Windows() {
    static FrameWindows* windows = new FrameWindows;  // alive until the process ends
    return *windows;
}

ImageRect Unite(const ImageRect& a, const ImageRect& b) {
    return ImageRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
}

// The region collapsed into one rectangle that covers it and `extra`; needs
// no memory, so it also serves when the list can't grow.
void CollapseInto(std::vector<ImageRect>& rects, const ImageRect& extra) {
    ImageRect box = extra;
    for (const ImageRect& r : rects) box = Unite(box, r);
    rects.assign(1, box);
}

}  // namespace

void RegisterFrameWindow(uint32_t windowId, HostImage* frameImage) {
    if (windowId == 0) return;
    FrameWindows& all = Windows();
    std::lock_guard<std::mutex> guard(all.lock);
    all.windows[windowId].image = frameImage;
}

void UnregisterFrameWindow(uint32_t windowId) {
    FrameWindows& all = Windows();
    std::lock_guard<std::mutex> guard(all.lock);
    all.windows.erase(windowId);
}

HostImage* GetFrameImage(uint32_t windowId, int32_t surface) {
    if (surface != 0) return nullptr;
    FrameWindows& all = Windows();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.windows.find(windowId);
    return found == all.windows.end() ? nullptr : found->second.image;
}

void AddUpdateRect(uint32_t windowId, const ImageRect& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    FrameWindows& all = Windows();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.windows.find(windowId);
    if (found == all.windows.end()) return;
    std::vector<ImageRect>& rects = found->second.updateRects;
    if (rects.size() >= kMaxUpdateRects) {
        CollapseInto(rects, rect);
        return;
    }
    try {
        rects.push_back(rect);
    } catch (const std::bad_alloc&) {
        if (!rects.empty()) CollapseInto(rects, rect);
    }
}

int32_t GetUpdateRects(uint32_t windowId, ImageRect* rects, int32_t capacity) {
    FrameWindows& all = Windows();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.windows.find(windowId);
    if (found == all.windows.end()) return 0;
    const std::vector<ImageRect>& region = found->second.updateRects;
    const int32_t count = int32_t(region.size());
    if (rects && capacity > 0) std::copy_n(region.begin(), std::min(count, capacity), rects);
    return count;
}

void ClearUpdateRects(uint32_t windowId) {
    FrameWindows& all = Windows();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.windows.find(windowId);
    if (found != all.windows.end()) found->second.updateRects.clear();
}
