// HostImage's blit operations: their flags and modes reach the engine as the
// contract says, and a filter routine that destroys, re-creates or resizes an
// image does not make the blit touch freed or foreign memory.
#include <gtest/gtest.h>

#include <memory>

#include "blit/blit.h"
#include "blit_reference.h"
#include "image_test_support.h"

namespace {

using namespace mmfs2::blit;
using mmfs2_test::BufferBytes;

// Draws each operation twice, once through HostImage and once through blit_reference, onto equal
// copies of one target, and compares the buffers byte for byte. The pictures are seeded noise with
// a block in the transparent colour, so a transparent blit has pixels to skip and pixels to draw.
// The second half runs FilterBlit with a routine that changes the images in mid-blit, and checks
// the result and the number of calls. The test and that routine share a Plan, which owns both
// images and reaches the routine through the user argument.
std::unique_ptr<HostImage> Picture(int32_t w, int32_t h, uint32_t seed, bool alpha) {
    auto image = std::make_unique<HostImage>();
    image->Create(w, h, HostImage::GetPrototype(24));
    mmfs2_test::Scramble(*image, seed);
    image->FillRect(2, 2, w / 2, h / 2, 0x00FF00FF);
    image->SetTransparentColor(0x00FF00FF);
    if (alpha) {
        image->CreateAlpha();
        mmfs2_test::Scramble(*image->GetAlphaImage(), seed + 1);
    }
    return image;
}

// A blit changes its target, so both sides of a comparison start from a fresh clone and the
// original stays as it was for the next case.
std::unique_ptr<HostImage> Copy(const HostImage& image) {
    auto copy = std::make_unique<HostImage>();
    copy->Clone(image);
    return copy;
}

TEST(HostImageBlit, ArgumentsReachTheEngine) {
    const auto source = Picture(23, 19, 1, true);
    const auto target = Picture(40, 30, 2, true);
    // Each row pairs a mode number with the ink the reference must use to give the same bytes.
    // Mode 7 is expected to draw like mode 0, as a plain copy.
    struct Case {
        int32_t mode, param;
        bool transparent;
        uint32_t flags;
        Ink ink;
    } cases[] = {{0, 0, true, 0, Ink::Copy},   {1, 40, false, 2, Ink::Semi},
                 {2, 0, true, 2, Ink::Invert}, {9, 0, false, 0, Ink::Add},
                 {11, 0, true, 0, Ink::Sub},   {7, 0, false, 2, Ink::Copy}};
    for (const Case& c : cases) {
        BlitOptions o;
        o.ink = c.ink;
        o.modeParam = c.param;
        o.transparent = c.transparent;
        // Here the value 2 asks for the alpha copy. The stretches below use bit 4 for it.
        o.copyAlpha = c.flags == 2;
        auto a = Copy(*target), b = Copy(*target);
        // At y = -2 the first two source rows fall above the target, so clipping at the top edge
        // is compared as well.
        ASSERT_TRUE(source->Blit(*a, 3, -2, c.transparent, c.mode, c.param, c.flags));
        blit_reference::Blit(SurfaceOf(*source), {0, 0, 23, 19}, SurfaceOf(*b), 3, -2, o);
        EXPECT_EQ(BufferBytes(*a), BufferBytes(*b)) << c.mode;
        a = Copy(*target), b = Copy(*target);
        // The transparent block of the 23 x 19 source covers columns 2 to 12 and rows 2 to 10.
        // This region starts at (5, 6) and is 10 x 9, so it holds part of the block and ordinary
        // pixels too.
        ASSERT_TRUE(
            source->BlitRegion(*a, 3, 4, 5, 6, 10, 9, c.transparent, c.mode, c.param, c.flags));
        blit_reference::Blit(SurfaceOf(*source), {5, 6, 10, 9}, SurfaceOf(*b), 3, 4, o);
        EXPECT_EQ(BufferBytes(*a), BufferBytes(*b)) << c.mode;
    }
    // Stretch flags: 1 resample, 2 opaque resample, 4 copy alpha.
    const std::pair<uint32_t, Resampling> stretches[] = {{0, Resampling::Nearest},
                                                         {1, Resampling::Smooth},
                                                         {2, Resampling::Opaque},
                                                         {5, Resampling::Smooth},
                                                         {4, Resampling::Nearest}};
    for (auto [flags, resampling] : stretches) {
        BlitOptions o;
        o.transparent = true;
        o.copyAlpha = flags & 4;
        auto a = Copy(*target), b = Copy(*target);
        // Wider but lower than the source, with three columns off the left edge: both scale
        // directions and the clipping meet in one call.
        ASSERT_TRUE(source->Stretch(*a, -3, 2, 37, 11, true, 0, 0, flags));
        blit_reference::Stretch(SurfaceOf(*source), {0, 0, 23, 19}, SurfaceOf(*b), {-3, 2, 37, 11},
                                o, resampling);
        EXPECT_EQ(BufferBytes(*a), BufferBytes(*b)) << flags;
        a = Copy(*target), b = Copy(*target);
        // The 9 x 7 region grows in both directions and lands wholly inside the 40 x 30 target, so
        // no clipping takes part here.
        ASSERT_TRUE(source->StretchRegion(*a, 1, 2, 30, 25, 4, 3, 9, 7, true, 0, 0, flags));
        blit_reference::Stretch(SurfaceOf(*source), {4, 3, 9, 7}, SurfaceOf(*b), {1, 2, 30, 25}, o,
                                resampling);
        EXPECT_EQ(BufferBytes(*a), BufferBytes(*b)) << flags;
    }
    // Nothing to blit from or to, or an empty rectangle.
    HostImage empty;
    EXPECT_FALSE(empty.Blit(*target, 0, 0, false, 0, 0, 0));
    EXPECT_FALSE(source->Blit(empty, 0, 0, false, 0, 0, 0));
    EXPECT_FALSE(source->BlitRegion(*target, 0, 0, 0, 0, 0, 5, false, 0, 0, 0));
    // A negative width counts as empty; it does not mirror the picture.
    EXPECT_FALSE(source->Stretch(*target, 0, 0, -5, 5, false, 0, 0, 1));
}

// A routine that does something to an image at its n-th call.
enum class Deed {
    // The HostImage object outlives this deed, while DestroyTarget frees the object itself.
    DeleteTarget,
    RecreateTarget,
    RecreateTargetSameSize,
    CopyOntoTarget,
    RemoveTargetsPlane,
    DestroyTarget,
    DestroySource,
    BlitAgain
};
// The routine can destroy either image because the Plan owns them. The count runs on through
// nested blits, since they are given the same Plan.
struct Plan {
    Deed deed;
    int at;
    int calls = 0;
    std::unique_ptr<HostImage> source, target;
};
uint32_t KANVO_STDCALL Meddling(uint32_t, uint32_t source, uintptr_t user) {
    Plan& p = *reinterpret_cast<Plan*>(user);
    // The count goes up before the comparison, so calls number from 1 and the deed happens once.
    // That also ends the recursion of BlitAgain: its inner calls start at 18 and cannot match 17
    // again.
    if (++p.calls == p.at) {
        switch (p.deed) {
            case Deed::DeleteTarget:
                p.target->Delete();
                break;
            case Deed::RecreateTarget:
                p.target->Create(3, 3, HostImage::GetPrototype(24));
                break;
            case Deed::RecreateTargetSameSize:
                // Width and height stay the same, so comparing sizes is not enough to notice that
                // the target was replaced.
                p.target->Create(12, 12, HostImage::GetPrototype(24));
                break;
            case Deed::CopyOntoTarget:
                // Into the buffer the target has: a new image all the same.
                p.target->Clone(*Picture(12, 12, 9, false));
                break;
            case Deed::RemoveTargetsPlane:
                p.target->RemoveAlpha();  // its pixels stay
                break;
            case Deed::DestroyTarget:
                p.target.reset();
                break;
            case Deed::DestroySource:
                p.source.reset();
                break;
            case Deed::BlitAgain:
                // A blit inside a blit, onto the same target.
                if (p.source)
                    p.source->FilterBlit(*p.target, 0, 0, 0, 0, 4, 4, false, Meddling, user);
                break;
        }
    }
    return source ^ 0x00FFFFFF;
}

TEST(HostImageBlit, FilterRoutineThatChangesTheImages) {
    for (Deed deed : {Deed::DeleteTarget, Deed::RecreateTarget, Deed::RecreateTargetSameSize,
                      Deed::CopyOntoTarget, Deed::RemoveTargetsPlane, Deed::DestroyTarget,
                      Deed::DestroySource, Deed::BlitAgain}) {
        SCOPED_TRACE(int(deed));
        Plan p{deed, 17, 0, nullptr, nullptr};
        p.source = Picture(10, 10, 3, false);
        p.target = Picture(12, 12, 4, true);
        // Plain pointers, taken before the call, because the routine may reset the owners in the
        // Plan while the blit runs.
        HostImage* source = p.source.get();
        HostImage* target = p.target.get();
        // The source may go: the blit keeps reading its copy, through a
        // pointer to an object the routine may have freed only on that path.
        const HostImage& caller = *source;
        // The 10 x 10 area fits at (1, 1) in the 12 x 12 target and nothing is transparent, so an
        // undisturbed blit calls the routine 100 times.
        const bool done = caller.FilterBlit(*target, 1, 1, 0, 0, 10, 10, false, Meddling,
                                            reinterpret_cast<uintptr_t>(&p));
        switch (deed) {
            case Deed::DeleteTarget:
            case Deed::RecreateTarget:
            case Deed::RecreateTargetSameSize:
            case Deed::CopyOntoTarget:
            case Deed::DestroyTarget:
                EXPECT_FALSE(done);
                EXPECT_EQ(p.calls, 17);  // ended where the target went away
                break;
            case Deed::DestroySource:
            case Deed::RemoveTargetsPlane:
                EXPECT_TRUE(done);
                EXPECT_EQ(p.calls, 100);
                break;
            case Deed::BlitAgain:
                EXPECT_TRUE(done);
                // The 100 calls of the outer blit and 4 x 4 = 16 of the inner one.
                EXPECT_EQ(p.calls, 116);
                break;
        }
        if (deed == Deed::RecreateTarget) {
            EXPECT_EQ(p.target->GetWidth(), 3);
        }
    }
}

}  // namespace
