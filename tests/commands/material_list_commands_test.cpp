// The current material removed, raised and lowered, and the selected vector
// objects centred: one exact record each, nothing at the ends of the list.
#include "edit_command_fixture.h"

#include "_manga/layer_materials.h"
#include "commands/material_list_commands.h"
#include "image/image32.h"
#include "objects/text_info.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"

#include <gtest/gtest.h>

#include <string>

namespace vemo::test {
namespace {

// Runs the material and vector object commands on small documents and checks the lists, positions
// and pixels they leave. A command is wrapped in a lambda returning a flag value, which is zero
// when nothing was done. The lambda goes to expectRecordedAndReversible together with the record's
// expected name and type, or to expectRefused when the command must do nothing. The material bench
// holds three frames with line widths 1, 2 and 3, so a width still identifies its frame after the
// order has changed. The raise, lower and delete commands take no index, so the active item has to
// be set before they run.
struct TMaterialBench : TCommandBench {
    TMaterialBench() : TCommandBench({{k32, kTopLevel, kCurrent}}, 400, 300)
    {
        for (int i = 0; i < 3; ++i) {
            TMaterialPlacement p;
            p.setFrameRect(10 + 50 * i, 10, 40 + 50 * i, 60, 1 + i);
            EXPECT_NE(list().add(p, true, true), nullptr);
        }
    }
    CMaterialList& list() { return doc->currentLayer()->materials(); }
    int widthAt(int i) { return list().items.at(i)->placement.fw; }
};

TEST(MaterialListCommands, DeleteRaiseAndLower)
{
    struct TCase {
        const char* what;
        int current;
        int command; // 0 delete, 1 raise, 2 lower
        const char* name;
        int type;
        std::vector<int> widths; // the frames' line widths afterwards, bottom first
        int currentAfter;
    };
    // Indices count from the bottom. Raising index 0 of {1, 2, 3} swaps it with its upper
    // neighbour, giving {2, 1, 3}, and the current index follows the moved frame to 1. Deleting
    // the top leaves the new top current, while deleting the bottom keeps index 0, which is now
    // the frame of width 2.
    const TCase cases[] = {
        {"delete the top", 2, 0, "Delete Material", kUndoMaterialDeleted, {1, 2}, 1},
        {"delete the bottom", 0, 0, "Delete Material", kUndoMaterialDeleted, {2, 3}, 0},
        {"raise", 0, 1, "Upper", kUndoMaterialOrder, {2, 1, 3}, 1},
        {"lower", 2, 2, "Lower", kUndoMaterialOrder, {1, 3, 2}, 1},
    };
    for (const TCase& c : cases) {
        TMaterialBench b;
        b.list().items.setActive(c.current);
        expectRecordedAndReversible(
            b,
            [&] {
                // Raise and lower are handed the name their record must carry. Delete gets none,
                // so "Delete Material" has to come from the command itself.
                const bool done = c.command == 0 ? deleteMaterial(&b.controller)
                    : c.command == 1             ? raiseMaterial(&b.controller, c.name)
                                                 : lowerMaterial(&b.controller, c.name);
                return done ? 1u : 0u;
            },
            {c.name, c.type}, c.what);
        // expectRecordedAndReversible ends after redo: the command's result.
        std::vector<int> widths;
        // The length comes from the list and not from the expected widths, so a frame too many or
        // too few also fails the comparison.
        for (int i = 0; i < b.list().count(); ++i)
            widths.push_back(b.widthAt(i));
        EXPECT_EQ(widths, c.widths) << c.what;
        EXPECT_EQ(b.list().items.current(), c.currentAfter) << c.what;
    }
}

TEST(MaterialListCommands, NothingToMoveRecordsNothing)
{
    TMaterialBench b;
    // Index 2 is the top of the three frames, so there is no upper neighbour to swap with.
    b.list().items.setActive(2);
    expectRefused(
        b, [&] { return raiseMaterial(&b.controller, "Upper") ? 1u : 0u; }, "raise the top");
    b.list().items.setActive(0);
    expectRefused(
        b, [&] { return lowerMaterial(&b.controller, "Lower") ? 1u : 0u; }, "lower the bottom");
    // This bench has a current raster layer but an empty material list, so delete finds no current
    // item.
    TCommandBench empty({{k32, kTopLevel, kCurrent}});
    expectRefused(
        empty, [&] { return deleteMaterial(&empty.controller) ? 1u : 0u; }, "no material");
}

TEST(MaterialListCommands, CentringMovesTheSelectionAsAWhole)
{
    // The odd height puts the canvas centre at (50, 50.5). The two selected rectangles together
    // span 40 by 60 from the origin, with centre (20, 30), so both must move by (30, 20), the half
    // pixel being dropped. Centring them one by one would instead put them on top of each other.
    TCommandBench b({{kVector, kTopLevel, kCurrent}}, 100, 101);
    CMangaLayer* layer = b->currentLayer();
    CVectorObject* a = b->insertVectorObject(layer, 0);
    a->setRect(0, 0, 20, 20); // centre (10, 10)
    CVectorObject* c = b->insertVectorObject(layer, 1);
    c->setRect(20, 40, 20, 20); // centre (30, 50)
    CVectorObject* other = b->insertVectorObject(layer, 2);
    // Left out of the selection below, so it must keep its place and must not count towards the
    // shared centre.
    other->setRect(70, 70, 10, 10);
    layer->vectorObjects().select({0, 1});
    layer->refreshVectorImage(); // drawn as the document shows it
    expectRecordedAndReversible(
        b, [&] { return centerVectorObjects(&b.controller); },
        {"Vector Centering", kUndoVectorShift}, "two selected");
    // The objects are looked up again by index after the undo and redo, so the check does not
    // depend on the earlier pointers still being the list's objects.
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    EXPECT_EQ(objects.at(0)->rect, TRect(30, 20, 20, 20));
    EXPECT_EQ(objects.at(1)->rect, TRect(50, 60, 20, 20));
    EXPECT_EQ(objects.at(2)->rect, TRect(70, 70, 10, 10));
    layer->setLocked(true);
    expectRefused(
        b, [&] { return centerVectorObjects(&b.controller); }, "locked");
}

// The core's own material and object adds, each one exact record: an
// image material (grey on a grey layer), a material's scale and rotation
// reset, an image object and a text object of a vector layer.
TEST(MaterialListCommands, AddsAndResetsRecordOnceAndUndoExactly)
{
    CImage32 picture(20, 10);
    picture.fill(0xFFFF0000u);
    for (int kind : {k32, k8}) {
        TCommandBench b({{kind, kTopLevel, kCurrent}}, 200, 150);
        expectRecordedAndReversible(
            b, [&] { return TUpdateFlags(addImageMaterial(&b.controller, picture, 60, 50)); },
            {"Add Material", kUndoMaterialAdded}, "image material");
        const CMaterialList& list = b->currentLayer()->materials();
        ASSERT_EQ(list.items.count(), 1);
        // The point handed to the command must lie on the placed picture, so the composite shows
        // the material there. A 32-bit layer has to give the exact red back. On a grey layer, red
        // and blue must agree, which unconverted red (0xFF against 0x00) would not; the grey level
        // itself is left open.
        const uint32_t shown = list.composite.getPixel(60, 50);
        if (kind == k8)
            EXPECT_EQ((shown >> 16) & 0xFF, shown & 0xFF) << "grey on a grey layer";
        else
            EXPECT_EQ(shown, 0xFFFF0000u);
    }
    {
        TCommandBench b({{kText, kTopLevel, kCurrent}});
        expectRefused(b, [&] { return TUpdateFlags(addImageMaterial(&b.controller, picture, 0, 0)); },
                      "not a raster layer");
    }
    {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 200, 150);
        TMaterialPlacement p;
        // Both scales differ from 1 and the rotation from 0, so a reset of either part is visible
        // in the result.
        p.setTransform(60, 50, 2.0, 0.5, 0.3);
        ASSERT_NE(b->currentLayer()->materials().addImage(picture, p, true), nullptr);
        // The first flag asks for the scale, the second for the rotation. The last argument is the
        // name the record must carry.
        expectRecordedAndReversible(
            b, [&] { return TUpdateFlags(resetMaterialTransform(&b.controller, true, false, "Reset")); },
            {"Reset", kUndoMaterial}, "scale reset");
        const TMaterialPlacement& now = b->currentLayer()->materials().items.currentItem()->placement;
        EXPECT_EQ(now.mulx, 1.0);
        EXPECT_EQ(now.muly, 1.0);
        // Compared exactly, so the angle has to be carried over as it was and not worked out anew.
        EXPECT_EQ(now.rot, 0.3) << "the rotation was not asked for";
    }
    {
        TCommandBench b({{kVector, kTopLevel, kCurrent}}, 200, 150);
        expectRecordedAndReversible(
            b, [&] { return TUpdateFlags(addVectorImageObject(&b.controller, picture, L"photo")); },
            {"Vector (Add)", kUndoVectorAdded}, "image object");
        // Reading the current item also checks that the added object becomes the current one.
        const CVectorObject* o = b->currentLayer()->vectorObjects().objects().currentItem();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->kind(), kVectorImage);
        EXPECT_EQ(o->props.name, L"photo");
        EXPECT_EQ(o->props.dpi, b->dpi());
    }
    {
        TCommandBench b({{kVector, kTopLevel, kCurrent}}, 200, 150);
        CTextInfo text;
        text.color = 0xFF00FF00u;
        text.antialias = false;
        // This case does without the record helper: it looks at the newest history entry by name
        // and then undoes it by hand.
        ASSERT_TRUE(addVectorTextObject(&b.controller, text, 30, 40, L"caption"));
        EXPECT_EQ(b.history.lastEntry()->name, "Vector (Add Text)");
        const CVectorObject* o = b->currentLayer()->vectorObjects().objects().currentItem();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->kind(), kVectorText);
        EXPECT_EQ(o->props.color, 0xFF00FF00u);
        EXPECT_FALSE(o->props.antialias);
        EXPECT_EQ(o->rect.x, 30);
        EXPECT_EQ(o->rect.y, 40);
        // A single undo step must report a change and take the object away again, leaving the
        // vector layer empty.
        EXPECT_NE(undoStep(b, 0), 0u);
        EXPECT_EQ(b->currentLayer()->vectorObjects().objects().count(), 0);
    }
    {
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        expectRefused(b, [&] { return TUpdateFlags(addVectorImageObject(&b.controller, picture, L"x")); },
                      "not a vector layer");
    }
}

} // namespace
} // namespace vemo::test
