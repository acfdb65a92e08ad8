// The current material removed, raised and lowered, and the selected vector
// objects centred: one exact record each, nothing at the ends of the list.
#include "edit_command_fixture.h"

#include "_manga/layer_materials.h"
#include "commands/material_list_commands.h"
#include "objects/vector_list.h"

#include <gtest/gtest.h>

#include <string>

namespace vemo::test {
namespace {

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
                const bool done = c.command == 0 ? deleteMaterial(&b.controller)
                    : c.command == 1             ? raiseMaterial(&b.controller, c.name)
                                                 : lowerMaterial(&b.controller, c.name);
                return done ? 1u : 0u;
            },
            {c.name, c.type}, c.what);
        // expectRecordedAndReversible ends after redo: the command's result.
        std::vector<int> widths;
        for (int i = 0; i < b.list().count(); ++i)
            widths.push_back(b.widthAt(i));
        EXPECT_EQ(widths, c.widths) << c.what;
        EXPECT_EQ(b.list().items.current(), c.currentAfter) << c.what;
    }
}

TEST(MaterialListCommands, NothingToMoveRecordsNothing)
{
    TMaterialBench b;
    b.list().items.setActive(2);
    expectRefused(
        b, [&] { return raiseMaterial(&b.controller, "Upper") ? 1u : 0u; }, "raise the top");
    b.list().items.setActive(0);
    expectRefused(
        b, [&] { return lowerMaterial(&b.controller, "Lower") ? 1u : 0u; }, "lower the bottom");
    TCommandBench empty({{k32, kTopLevel, kCurrent}});
    expectRefused(
        empty, [&] { return deleteMaterial(&empty.controller) ? 1u : 0u; }, "no material");
}

TEST(MaterialListCommands, CentringMovesTheSelectionAsAWhole)
{
    TCommandBench b({{kVector, kTopLevel, kCurrent}}, 100, 101);
    CMangaLayer* layer = b->currentLayer();
    CVectorObject* a = b->insertVectorObject(layer, 0);
    a->setRect(0, 0, 20, 20); // centre (10, 10)
    CVectorObject* c = b->insertVectorObject(layer, 1);
    c->setRect(20, 40, 20, 20); // centre (30, 50)
    CVectorObject* other = b->insertVectorObject(layer, 2);
    other->setRect(70, 70, 10, 10);
    layer->vectorObjects().select({0, 1});
    layer->refreshVectorImage(); // drawn as the document shows it
    expectRecordedAndReversible(
        b, [&] { return centerVectorObjects(&b.controller); },
        {"Vector Centering", kUndoVectorShift}, "two selected");
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    EXPECT_EQ(objects.at(0)->rect, TRect(30, 20, 20, 20));
    EXPECT_EQ(objects.at(1)->rect, TRect(50, 60, 20, 20));
    EXPECT_EQ(objects.at(2)->rect, TRect(70, 70, 10, 10));
    layer->setLocked(true);
    expectRefused(
        b, [&] { return centerVectorObjects(&b.controller); }, "locked");
}

} // namespace
} // namespace vemo::test
