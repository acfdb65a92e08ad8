// The path tools' box and click selection of vector objects: what a box
// touches, the object under a click, the nearest object when nothing is
// touched, and the add and toggle modes with the list's selection rule.
#include "edit_command_fixture.h"

#include "commands/object_selection.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo::test {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// Three rectangles on a vector layer: A (10, 10, 20, 20), B (60, 10, 20, 20)
// and C (10, 60, 40, 40), in that list order.
struct TObjectBench : TCommandBench {
    TObjectBench() : TCommandBench({{kVector, kTopLevel, kCurrent}}, 200, 200)
    {
        add(10, 10, 20, 20);
        add(60, 10, 20, 20);
        add(10, 60, 40, 40);
    }
    void add(int x, int y, int w, int h)
    {
        CMangaLayer& layer = *doc->currentLayer();
        CVectorObject* o = doc->insertVectorObject(&layer, objects().count());
        ASSERT_NE(o, nullptr);
        o->setRect(x, y, w, h);
    }
    TPtrArray<CVectorObject>& objects() { return doc->currentLayer()->vectorObjects().objects(); }
    // The selected objects as letters, and the current one after a colon.
    std::string selection()
    {
        std::string s;
        for (int i = 0; i < objects().count(); ++i)
            if (objects().isSelected(i))
                s += char('A' + i);
        return s + ":" + char('A' + objects().current());
    }
    void only(int i) { objects().setActive(i); }
};

TEST(ObjectSelectionTest, BoxesClicksAndModes)
{
    const struct {
        const char* what;
        int start; // the only selected object before
        int x, y, w, h, mode;
        const char* after;
    } rows[] = {
        // The walk goes from the top object down, each touched one current.
        {"a box over A and B replaces", 2, 0, 0, 100, 40, 0, "AB:A"},
        {"a box drawn backwards is the same box", 2, 100, 40, -100, -40, 0, "AB:A"},
        {"a click inside C picks it", 0, 20, 70, 0, 0, 0, "C:C"},
        {"a box over empty canvas takes the nearest outline", 0, 150, 150, 30, 30, 0, "C:C"},
        {"adding takes the object under a box that touches no outline", 1, 15, 65, 5, 5, 1,
         "BC:C"},
        {"toggling C off leaves the current one selected", 2, 5, 55, 10, 10, 2, "C:C"},
        {"toggling A on beside B", 1, 0, 0, 40, 40, 2, "AB:A"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TObjectBench b;
        b.only(row.start);
        (void)selectObjectsInRect(&b.controller, row.x, row.y, row.w, row.h, row.mode);
        EXPECT_EQ(b.selection(), row.after);
        EXPECT_EQ(b.history.count(), 0) << "a selection of objects is not recorded";
    }
}

TEST(ObjectSelectionTest, HiddenObjectsAloneAreNotReplaced)
{
    TObjectBench b;
    b.only(1);
    for (int i = 0; i < b.objects().count(); ++i)
        b.objects().at(i)->props.visible = false;
    EXPECT_FALSE(selectObjectsInRect(&b.controller, 0, 0, 200, 200, 0));
    EXPECT_EQ(b.selection(), "B:B");
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
