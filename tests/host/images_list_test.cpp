// The image list through the host: roles across insert, delete, swap and
// copy, choosing the editing and current image, and the count, index and
// size expressions. Image i of a numbered list is (10 + i) pixels wide, so a
// width names the image a role holds.
#include "images_support.h"

namespace {

using namespace images_test;

// Images are recognised here in two ways: by object pointer, which shows whether the object itself
// stayed, and by width, which shows what the routines answer for it. A copy needs both, since the
// object stays while its width changes.
class ImagesList : public ImagesTest {
protected:
    // The image object at each position before an operation.
    std::vector<HostImage*> Snapshot() {
        // These are plain pointers that keep nothing alive. Once an image has been deleted, its
        // entry may be compared but not followed.
        std::vector<HostImage*> images;
        for (int32_t i = 0; i < Count(); ++i) images.push_back(Image(i));
        return images;
    }
    // Width of the editing image: which numbered image the role holds.
    int32_t EditingImageWidth() { return Exp(exp::kWidth); }
};

// ---- Insert -----------------------------------------------------------------------------

struct InsertCase {
    // -1 stands for a role that no image holds. The first table row reads: editing 2, current 0,
    // insert at 1, after which editing is 3 and current still 0.
    int32_t edit, current, at;
    int32_t editAfter, currentAfter;
};
// GoogleTest finds this function through the argument's namespace and prints the case with it in
// failure messages, so it has to stay beside the struct.
void PrintTo(const InsertCase& c, std::ostream* out) {
    *out << "edit" << c.edit << "_current" << c.current << "_insertAt" << c.at;
}

class ImagesInsertRoles : public ImagesList, public ::testing::WithParamInterface<InsertCase> {};

// A role at or after the insert position moves up by one, and a role before it stays. With both
// roles on 1, an insert at 1 gives 2 and an insert at 2 leaves 1.
TEST_P(ImagesInsertRoles, RolesKeepNamingTheirImages) {
    const InsertCase c = GetParam();
    AddNumberedImages(3, c.edit, c.current);
    const std::vector<HostImage*> before = Snapshot();
    // The numbered images are 10, 11 and 12 wide, so width 7 can only be the new one.
    Act(act::kInsertImage, {N(c.at), N(7), N(7)});
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(Edit(), c.editAfter);
    EXPECT_EQ(Current(), c.currentAfter);
    // The last index names the position of the insert, not the end of the list.
    EXPECT_EQ(Last(), c.at);
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({c.at})), 7);
    // A role of -1 has no entry in the snapshot, and as a size_t it would index far past the
    // vector's end.
    if (c.edit >= 0) {
        // The pointer shows that the list moved the entry to the new index. The width asks the
        // editing role itself, which must still hold the same image.
        EXPECT_EQ(Image(c.editAfter), before[size_t(c.edit)]);
        EXPECT_EQ(EditingImageWidth(), 10 + c.edit);
    }
    if (c.current >= 0) {
        EXPECT_EQ(Displayed(), before[size_t(c.current)]);
    }
    // With current 2 and an insert at 1 the current index becomes 3, yet no redraw is asked for. A
    // deletion that shifts the current index does ask for one.
    EXPECT_FALSE(Redraw()) << "the displayed image did not change";
}

// Position 3 equals the count and is still accepted: the new image goes to the end. In the last
// row both roles are -1, which lies before position 0, so they stay empty.
INSTANTIATE_TEST_SUITE_P(Table, ImagesInsertRoles,
                         ::testing::Values(InsertCase{2, 0, 1, 3, 0}, InsertCase{0, 2, 1, 0, 3},
                                           InsertCase{1, 1, 1, 2, 2}, InsertCase{1, 1, 2, 1, 1},
                                           InsertCase{2, 0, 0, 3, 1}, InsertCase{1, 2, 3, 1, 2},
                                           InsertCase{-1, -1, 0, -1, -1}));

TEST_F(ImagesList, InsertOutsidePositionsDoesNothing) {
    AddNumberedImages(3, 1, 2);
    // Three images allow positions 0 to 3, so 4 is the first one refused at the upper end and -1
    // at the lower.
    for (int32_t at : {-1, 4, 5, INT32_MIN, INT32_MAX}) {
        frame->SetTracing(true);
        Act(act::kInsertImage, {N(at), N(4), N(4)});
        int32_t reads = 0;
        for (const host::ServiceCall& call : frame->Trace()) {
            reads += call.service == host::Service::GetParameter;
        }
        frame->SetTracing(false);
        // The trace is emptied once its calls are counted, so the next position starts again from
        // zero reads.
        frame->ClearTrace();
        EXPECT_EQ(reads, 1) << at << ": only the position is read";
        EXPECT_EQ(Count(), 3) << at;
        EXPECT_EQ(Edit(), 1);
        EXPECT_EQ(Current(), 2);
        EXPECT_EQ(Last(), 2);
        EXPECT_FALSE(Redraw());
    }
}

// Choosing the new image overrides the usual shift: the editing role was on 2 and would have gone
// to 3, but goes to the new image at 1. The current role takes no part in the choice and stays on
// 0.
TEST_F(ImagesList, InsertWithSelectNewImagesChoosesTheNewImage) {
    AddNumberedImages(3, 2, 0);
    Act(act::kSetSelectNewImages, {N(1)});
    Act(act::kInsertImage, {N(1), N(30), N(4)});
    EXPECT_EQ(Edit(), 1);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(EditingImageWidth(), 30);
    EXPECT_TRUE(Redraw());
    // A size-less image is chosen too, and leaves the editing image unusable.
    ClearRedraw();
    Act(act::kInsertImage, {N(0), N(0), N(4)});
    EXPECT_EQ(Edit(), 0);
    EXPECT_EQ(EditingImageWidth(), 0);
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({0})), 0);
    EXPECT_TRUE(Redraw());
    EXPECT_EQ(Current(), 1) << "the current image moved up with its image";
}

// ---- Add ----------------------------------------------------------------------------------

TEST_F(ImagesList, AddAppendsAndSetsTheLastIndex) {
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Last(), -1);
    AddImage(12, 6);
    AddImage(0, 6);  // no pixels
    AddImage(-5, 6);
    // A zero or negative size still adds an entry, so the later indices count it.
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Last(), 2);
    EXPECT_EQ(Edit(), -1) << "select new images is off";
    EXPECT_FALSE(Redraw());
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({0})), 12);
    EXPECT_EQ(Exp(exp::kImgHeight, Ints({0})), 6);
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({1})), 0);
    EXPECT_EQ(Exp(exp::kImgHeight, Ints({2})), 0);
    // An entry without pixels is a real object that reports itself invalid. A null check alone
    // therefore does not tell whether an image can be drawn on.
    ASSERT_NE(Image(1), nullptr);
    EXPECT_FALSE(Image(1)->IsValid());
}

TEST_F(ImagesList, AddWithSelectNewImagesChoosesTheNewImage) {
    Act(act::kSetSelectNewImages, {N(1)});
    AddImage(21, 4);
    EXPECT_EQ(Edit(), 0);
    EXPECT_EQ(Exp(exp::kWidth), 21);
    EXPECT_EQ(Exp(exp::kHeight), 4);
    EXPECT_TRUE(Redraw());
    Act(act::kSetSelectNewImages, {N(0)});
    ClearRedraw();
    AddImage(22, 4);
    EXPECT_EQ(Edit(), 0);
    EXPECT_FALSE(Redraw());
}

TEST_F(ImagesList, SizesTooLargeToHaveGiveAnImageWithoutPixels) {
    // A pixel count worked out in 32 bits would mislead: 100000 × 100000 wraps to 1410065408, and
    // INT32_MAX squared wraps to 1. Both look like usable sizes, so the limit has to be checked
    // without such a wrap.
    for (auto [w, h] : {std::pair{100000, 100000}, std::pair{INT32_MAX, 2}, std::pair{2, INT32_MAX},
                        std::pair{INT32_MAX, INT32_MAX}, std::pair{INT32_MIN, 5}}) {
        AddImage(w, h);
        EXPECT_EQ(Exp(exp::kImgWidth, Ints({Last()})), 0) << w << "x" << h;
    }
    EXPECT_EQ(Count(), 5);
}

// ---- Delete -------------------------------------------------------------------------------

struct DeleteCase {
    int32_t edit, current, removed;
    int32_t editAfter, currentAfter;
    // The index alone cannot show which image is held. With both roles on 0 and image 0 deleted,
    // the index stays 0 while the width goes from 10 to 11.
    int32_t editWidthAfter;  // which image the editing role holds: 10 + its number
    int32_t currentWidth;    // width of the displayed image, 0: none
    // True when the current role's index or its image changes. A change to the editing role alone,
    // as with editing 2, current 0 and image 1 deleted, asks for nothing.
    bool redraw;
};
void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << "edit" << c.edit << "_current" << c.current << "_delete" << c.removed;
}

class ImagesDeleteRoles : public ImagesList, public ::testing::WithParamInterface<DeleteCase> {};

// A role above the removed position drops by one. A role on that position keeps its index and
// takes the image that moves in, unless it was the last position, in which case it drops to the
// one below.
TEST_P(ImagesDeleteRoles, RolesFollowTheRule) {
    const DeleteCase c = GetParam();
    AddNumberedImages(3, c.edit, c.current);
    Act(act::kDeleteImage, {N(c.removed)});
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Edit(), c.editAfter);
    EXPECT_EQ(Current(), c.currentAfter);
    // Two images remain, at 0 and 1, so after a deletion the last index may name a position that
    // no longer exists.
    EXPECT_EQ(Last(), 2) << "the last index is left as it was";
    EXPECT_EQ(EditingImageWidth(), c.editWidthAfter);
    EXPECT_EQ(Redraw(), c.redraw);
    HostImage* shown = Displayed();
    EXPECT_EQ(shown ? shown->GetWidth() : 0, c.currentWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImagesDeleteRoles,
    ::testing::Values(
        // The last image, current and editing: both move down to image 1.
        DeleteCase{2, 2, 2, 1, 1, 11, 11, true},
        // Image 0 while editing 0: the index stays, the former image 1 takes its place.
        DeleteCase{0, 0, 0, 0, 0, 11, 11, true},
        // Below both roles: unchanged, no redraw.
        DeleteCase{0, 1, 2, 0, 1, 10, 11, false},
        // Above the editing role: it moves down, still on image 2.
        DeleteCase{2, 0, 1, 1, 0, 12, 10, false},
        // Above the current role: its index changes, so the object redraws.
        DeleteCase{1, 2, 0, 0, 1, 11, 12, true}));

TEST_F(ImagesList, DeleteTheOnlyImageEmptiesEveryRole) {
    AddNumberedImages(1, 0, 0);
    Act(act::kDeleteImage, {N(0)});
    EXPECT_EQ(Count(), 0);
    // The rule for a deleted last position gives 0 - 1 = -1, which is also the value for no image.
    EXPECT_EQ(Edit(), -1);
    EXPECT_EQ(Current(), -1);
    // Emptying the list resets the last index, unlike a deletion that leaves images behind.
    EXPECT_EQ(Last(), -1);
    EXPECT_TRUE(Redraw());
    EXPECT_EQ(Displayed(), nullptr);
}

TEST_F(ImagesList, DeleteRefusesInvalidIndicesAndImagesWithoutPixels) {
    AddNumberedImages(3, 1, 2);
    AddImage(0, 0);  // image 3, without pixels
    ClearRedraw();
    // Index 3 exists but has no pixels, and 4 equals the count. An index cut to 16 bits would turn
    // 65536 into 0 and delete a good image.
    for (int32_t index : {5, 4, 3, -1, INT32_MIN, INT32_MAX, 32768, 65536}) {
        Act(act::kDeleteImage, {N(index)});
        EXPECT_EQ(Count(), 4) << index;
    }
    EXPECT_EQ(Edit(), 1);
    EXPECT_EQ(Current(), 2);
    EXPECT_FALSE(Redraw());
}

// After a swap a role holds its image at the other position; deleting that
// position destroys the image, and the role must not keep it.
TEST_F(ImagesList, DeletingASwappedRoleImageLeavesNoDanglingRole) {
    AddNumberedImages(3, 0, 0);
    Act(act::kSwapImages, {N(0), N(1)});
    EXPECT_EQ(EditingImageWidth(), 10) << "the role still holds image 0, now at position 1";
    ClearRedraw();
    // The swap leaves widths 11, 10, 12 with both role indices at 0, while the roles hold the
    // image at position 1. Deleting that position does not shift index 0, so comparing indices is
    // not enough: the held image is gone and has to be taken anew from index 0, width 11.
    Act(act::kDeleteImage, {N(1)});
    EXPECT_EQ(Edit(), 0);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(EditingImageWidth(), 11) << "the image the index names";
    EXPECT_EQ(Displayed(), Image(0));
    EXPECT_TRUE(Redraw());
    Act(act::kClearWithColor, {C(kRed)});  // draws on a live image (ASan watches)
    EXPECT_EQ(Image(0)->GetPixel(0, 0), kRed);
}

// A deletion can move the editing role onto an image without pixels (the
// next one taking the deleted one's place, or the one below the deleted last
// image): the role is then not usable, as if that image had been chosen, so
// a transparent colour set next waits for the next image made with a size
// instead of going to an image that cannot hold it.
TEST_F(ImagesList, DeleteMovingTheEditingRoleOntoAnImageWithoutPixelsMakesItUnusable) {
    const struct {
        const char* name;
        bool pixelsFirst;  // image 0 has pixels and image 1 none, or the other way
        int32_t edit, removed;
    } cases[] = {
        {"the next image takes the place", true, 0, 0},
        {"the last image goes", false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds start from an empty list, so that the table's indices 0 and 1 name the two
        // images added next.
        Act(act::kDeleteAllImages);
        AddImage(c.pixelsFirst ? 8 : 0, c.pixelsFirst ? 6 : 0);
        AddImage(c.pixelsFirst ? 0 : 8, c.pixelsFirst ? 0 : 6);
        Act(act::kSetEditingImage, {N(c.edit)});
        // The role has to be usable beforehand, or the 0 found after the deletion would prove
        // nothing.
        ASSERT_EQ(host_test::EditReadyOf(rd), 1);
        Act(act::kDeleteImage, {N(c.removed)});
        EXPECT_EQ(Count(), 1);
        EXPECT_EQ(Edit(), 0);
        EXPECT_EQ(host_test::EditReadyOf(rd), 0);
        EXPECT_EQ(Exp(exp::kWidth), 0);
        Act(act::kSetTransparentColor, {C(kRed), N(0)});
        // The list holds one image by now, so this one gets index 1. Pixel (2, 1) is its far
        // corner, which shows that the colour filled the whole 3 × 2 area.
        AddImage(3, 2);
        EXPECT_EQ(Image(1)->GetPixel(2, 1), kRed) << "the colour waited for the new image";
        EXPECT_EQ(Image(1)->GetTransparentColor(), kRed);
    }
}

TEST_F(ImagesList, DeleteAllEmptiesTheListAndEveryRole) {
    AddNumberedImages(3, 1, 2);
    Act(act::kDeleteAllImages);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Edit(), -1);
    EXPECT_EQ(Current(), -1);
    EXPECT_EQ(Last(), -1);
    EXPECT_TRUE(Redraw());
    EXPECT_EQ(Exp(exp::kWidth), 0);
    // The flag is cleared so that the second deletion has to raise it by itself.
    ClearRedraw();
    Act(act::kDeleteAllImages);  // on an empty list too
    EXPECT_TRUE(Redraw());
}

// ---- Swap ------------------------------------------------------------------------------------

struct SwapCase {
    int32_t a, b, current;
    // True when the current index is one of the two swapped, even if both are the same: swapping 1
    // with 1 while 1 is current still asks for a redraw.
    bool redraw;
};
void PrintTo(const SwapCase& c, std::ostream* out) {
    *out << "swap" << c.a << "and" << c.b << "_current" << c.current;
}

class ImagesSwap : public ImagesList, public ::testing::WithParamInterface<SwapCase> {};

// After a swap a role's index and its image part company. Swapping 0 and 2 with current 0 leaves
// the index at 0, where the 12 wide image now stands, while the role still holds and shows the 10
// wide one.
TEST_P(ImagesSwap, EntriesChangePlacesRolesStayOnTheirImages) {
    const SwapCase c = GetParam();
    AddNumberedImages(3, c.current, c.current);
    const std::vector<HostImage*> before = Snapshot();
    Act(act::kSwapImages, {N(c.a), N(c.b)});
    EXPECT_EQ(Image(c.a), before[size_t(c.b)]);
    EXPECT_EQ(Image(c.b), before[size_t(c.a)]);
    EXPECT_EQ(Edit(), c.current);
    EXPECT_EQ(Current(), c.current);
    EXPECT_EQ(EditingImageWidth(), 10 + c.current) << "the role keeps its image object";
    EXPECT_EQ(Displayed(), before[size_t(c.current)]);
    EXPECT_EQ(Redraw(), c.redraw);
}

INSTANTIATE_TEST_SUITE_P(Table, ImagesSwap,
                         ::testing::Values(SwapCase{0, 2, 0, true}, SwapCase{0, 2, 2, true},
                                           SwapCase{0, 2, 1, false}, SwapCase{1, 1, 1, true},
                                           SwapCase{0, 0, 1, false}));

TEST_F(ImagesList, SwapRefusesInvalidIndicesAndImagesWithoutPixels) {
    AddNumberedImages(2, 0, 0);
    AddImage(0, 0);
    const std::vector<HostImage*> before = Snapshot();
    // Image 2 has no pixels and is tried on either side of the pair. An index cut to 16 bits would
    // make 65536 a 0, and the last pair would swap two good images.
    for (auto [a, b] : {std::pair{0, 2}, std::pair{2, 1}, std::pair{0, 3}, std::pair{-1, 0},
                        std::pair{INT32_MIN, INT32_MAX}, std::pair{1, 65536}}) {
        Act(act::kSwapImages, {N(a), N(b)});
        EXPECT_EQ(Snapshot(), before) << a << "," << b;
    }
    EXPECT_FALSE(Redraw());
}

// ---- Copy ---------------------------------------------------------------------------------------

TEST_F(ImagesList, CopyMakesTheDestinationACopyAtTheSourceSize) {
    AddNumberedImages(3, 1, 1);
    Image(0)->Fill(kRed);
    Image(0)->SetTransparentColor(kGreen);
    // Both roles are on image 1. Because the copy fills the existing object instead of replacing
    // it, what they hold stays valid and takes on the new size, 10 instead of 11.
    HostImage* destination = Image(1);
    Act(act::kCopyImage, {N(1), N(0)});
    EXPECT_EQ(Image(1), destination) << "the image object stays";
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({1})), 10);
    EXPECT_EQ(Image(1)->GetPixel(3, 3), kRed);
    EXPECT_EQ(Image(1)->GetTransparentColor(), kGreen);
    EXPECT_EQ(Exp(exp::kWidth), 10);
    EXPECT_EQ(Exp(exp::kCurrentWidth), 10) << "the current image's size is the object's";
    EXPECT_TRUE(Redraw());
}

TEST_F(ImagesList, CopyRefusesWhatItCannotCopy) {
    AddNumberedImages(2, 0, 0);
    AddImage(0, 0);  // image 2 has no pixels
    Image(0)->Fill(kRed);
    // In order: an image onto itself, a source without pixels, then destinations and sources
    // outside the list. A missing pixel area rules out a source but not a destination, as the copy
    // at the end shows.
    for (auto [d, s] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{3, 0}, std::pair{-1, 0},
                        std::pair{0, -1}, std::pair{INT32_MAX, 0}, std::pair{0, INT32_MIN}}) {
        Act(act::kCopyImage, {N(d), N(s)});
        EXPECT_EQ(Exp(exp::kImgWidth, Ints({1})), 11) << d << " from " << s;
        EXPECT_EQ(Exp(exp::kImgWidth, Ints({2})), 0) << d << " from " << s;
    }
    EXPECT_FALSE(Redraw());
    // Into the image without pixels works: it gets the source's.
    Act(act::kCopyImage, {N(2), N(0)});
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({2})), 10);
}

TEST_F(ImagesList, CopyFromAnotherKanvoObject) {
    AddNumberedImages(2, 0, 0);
    const ObjectId other = AddCanvas("Other", 50, 0);
    // Act takes no object, so the second object's actions go through the frame.
    frame->CallAction(other, act::kAddImage, {N(33), N(3)});
    host_test::ImageOf(frame->Record(other), 0)->Fill(kBlue);
    Act(act::kCopyImageFromKanvo, {N(0), Param::Object(other), N(0)});
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({0})), 33);
    EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({0, 1, 1})), int32_t(kBlue));
    EXPECT_EQ(Exp(exp::kCurrentWidth), 33);
    EXPECT_TRUE(Redraw());
    // Within one object through the parameter too, but not onto itself.
    Act(act::kCopyImageFromKanvo, {N(1), Param::Object(canvas), N(0)});
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({1})), 33);
    // Image 1 is painted red before it is copied onto itself, so that lost or replaced contents
    // would show.
    Image(1)->Fill(kRed);
    Act(act::kCopyImageFromKanvo, {N(1), Param::Object(canvas), N(1)});
    EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({1, 0, 0})), int32_t(kRed));
}

TEST_F(ImagesList, CopyFromKanvoRefusesOtherObjectsAndIndices) {
    AddNumberedImages(1, 0, 0);
    host::ActivePlacement active;
    active.name = "Ball";
    // The widths differ on purpose: 40 for the ball, 33 for the other object and 10 for the
    // destination, so a copy that went through would show in the width.
    active.image = frame->AddBankImage(*host_test::SolidImage(40, 40, kRed));
    const ObjectId ball = frame->AddActive(active);
    ASSERT_NE(ball, host::kNoObject);
    const ObjectId other = AddCanvas("Other", 50, 0);
    frame->CallAction(other, act::kAddImage, {N(33), N(3)});
    frame->CallAction(other, act::kAddImage, {N(0), N(3)});
    struct Case {
        int32_t destination;
        ObjectId object;
        int32_t source;
    };
    // The ball is an existing object of another kind. In the other object image 1 has no pixels
    // and 2 is past the end. The last case names this object's own image 0 as both source and
    // destination.
    for (const Case c : {Case{0, ball, 0}, Case{0, other, 1}, Case{0, other, 2}, Case{0, other, -1},
                         Case{1, other, 0}, Case{-1, other, 0}, Case{0, other, INT32_MAX},
                         Case{INT32_MIN, other, 0}, Case{0, canvas, 0}}) {
        Act(act::kCopyImageFromKanvo, {N(c.destination), Param::Object(c.object), N(c.source)});
        EXPECT_EQ(Exp(exp::kImgWidth, Ints({0})), 10)
            << c.destination << " from " << c.object << ":" << c.source;
    }
    EXPECT_FALSE(Redraw());
}

// ---- Choosing roles
// ------------------------------------------------------------------------------

TEST_F(ImagesList, SetCurrentImage) {
    AddNumberedImages(3, 0, -1);
    AddImage(0, 0);
    Act(act::kSetCurrentImage, {N(2)});
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Exp(exp::kCurrentWidth), 12);
    EXPECT_EQ(Exp(exp::kCurrentHeight), 5);
    EXPECT_TRUE(Redraw());
    // No image with pixels there: nothing shown, the size stays.
    for (int32_t index : {3, 4, -1, INT32_MAX, INT32_MIN}) {
        // The role goes back to image 2 in each round, so that there is an image to lose and a
        // size of 12 to keep.
        Act(act::kSetCurrentImage, {N(2)});
        ClearRedraw();
        Act(act::kSetCurrentImage, {N(index)});
        // An unusable index is not ignored here: it empties the current role. The editing role, by
        // contrast, keeps its image when given an index outside the list.
        EXPECT_EQ(Current(), -1) << index;
        EXPECT_EQ(Exp(exp::kCurrentWidth), 12) << index;
        EXPECT_TRUE(Redraw()) << index;
        EXPECT_EQ(Displayed(), nullptr) << index;
    }
}

TEST_F(ImagesList, SetEditingImageAcceptsAnImageWithoutPixels) {
    AddNumberedImages(2, 0, 1);
    AddImage(0, 0);
    Act(act::kSetEditingImage, {N(2)});
    EXPECT_EQ(Edit(), 2);
    EXPECT_EQ(host_test::EditReadyOf(rd), 0);
    EXPECT_EQ(Exp(exp::kWidth), 0);
    Act(act::kClearWithColor, {C(kRed)});
    // The role is on an image without pixels, so the clear has nothing to draw on and must not
    // report a change.
    EXPECT_FALSE(Redraw());
    for (int32_t index : {3, -1, INT32_MAX, INT32_MIN, 65538}) {
        Act(act::kSetEditingImage, {N(index)});
        EXPECT_EQ(Edit(), 2) << index;
    }
    // Choosing the displayed image asks for a redraw; another one does not.
    Act(act::kSetEditingImage, {N(0)});
    EXPECT_FALSE(Redraw());
    Act(act::kSetEditingImage, {N(1)});
    EXPECT_TRUE(Redraw());
}

TEST_F(ImagesList, SelectImageConditionChoosesTheEditingImage) {
    AddNumberedImages(2, 0, 1);
    AddImage(0, 0);
    // This condition acts as well as answers: it moves the editing role, and its truth tells
    // whether the index was accepted. A false answer leaves the role where it was.
    EXPECT_TRUE(Cnd(cnd::kSelectImage, {N(1)}).truth);
    EXPECT_EQ(Edit(), 1);
    EXPECT_TRUE(Redraw()) << "image 1 is displayed";
    EXPECT_TRUE(Cnd(cnd::kSelectImage, {N(2)}).truth) << "works without pixels";
    EXPECT_EQ(Exp(exp::kWidth), 0);
    for (int32_t index : {3, -1, INT32_MIN, INT32_MAX}) {
        EXPECT_FALSE(Cnd(cnd::kSelectImage, {N(index)}).truth) << index;
        EXPECT_EQ(Edit(), 2);
    }
}

TEST_F(ImagesList, RoleConditionsReturnTheIndexForTheHostToCompare) {
    AddNumberedImages(3, 2, 1);
    const host::ConditionResult current = Cnd(cnd::kCurrentImage, {Is(1)});
    // The routine's result is an index, not a truth value, and the host compares it with the
    // event's value: 1 against 1 is true, 1 against 2 is false.
    EXPECT_EQ(current.routineResult, 1);
    EXPECT_TRUE(current.truth);
    EXPECT_FALSE(Cnd(cnd::kCurrentImage, {Is(2)}).truth);
    const host::ConditionResult editing = Cnd(cnd::kEditingImage, {Is(2)});
    EXPECT_EQ(editing.routineResult, 2);
    EXPECT_TRUE(editing.truth);
    Act(act::kDeleteAllImages);
    // With no image left the routine returns -1, which compares like any other index, so an event
    // can test for an empty role.
    EXPECT_EQ(Cnd(cnd::kCurrentImage, {Is(-1)}).routineResult, -1);
    EXPECT_TRUE(Cnd(cnd::kEditingImage, {Is(-1)}).truth);
}

TEST_F(ImagesList, OutsideCodeRoutinesAnswerOnlyForValidIndices) {
    AddNumberedImages(3, 0, 0);
    EXPECT_EQ(host_test::ImageCountOf(rd), 3);
    EXPECT_NE(host_test::ImageOf(rd, 2), nullptr);
    // Three images make 3 the first index past the end. The answer is null there, so a caller has
    // to check it before use.
    for (int32_t index : {-1, 3, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(host_test::ImageOf(rd, index), nullptr) << index;
    }
}

TEST_F(ImagesList, SizeExpressionsOfImagesByNumber) {
    AddNumberedImages(2, 1, 1);
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({1})), 11);
    EXPECT_EQ(Exp(exp::kImgHeight, Ints({1})), 5);
    for (int32_t index : {2, -1, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(Exp(exp::kImgWidth, Ints({index})), 0) << index;
        EXPECT_EQ(Exp(exp::kImgHeight, Ints({index})), 0) << index;
    }
    // Indices outside the list have to give 0 without the host counting a protocol fault, so the
    // refusals above count as proper calls too.
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

}  // namespace
