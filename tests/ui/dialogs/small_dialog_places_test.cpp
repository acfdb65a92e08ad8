// The small parameter dialogs keep their place for the rest of the run: the
// next of a class opens where the last one was when it hid; each class keeps
// its own place, also the classes without a meta-object of their own. None
// shows the context-help button.
#include "support/offscreen_application.h"
#include "ui/dialogs/clipboard_choice/dialog_clip_select.h"
#include "ui/dialogs/layer_merge/dialog_layer_merge.h"
#include "ui/dialogs/layer_properties/dialog_layer_opacity.h"
#include "ui/dialogs/selection/dialog_selection_amounts.h"

#include <gtest/gtest.h>

#include <QtWidgets/QMainWindow>

#include <functional>
#include <memory>

namespace {

struct TDialogKind {
    const char* name;
    std::function<std::unique_ptr<QDialog>(QWidget*)> make;
};

const TDialogKind kKinds[] = {
    {"DialogExpand", [](QWidget* p) { return std::make_unique<DialogExpand>(p); }},
    {"DialogBorder", [](QWidget* p) { return std::make_unique<DialogBorder>(p); }},
    {"DialogClipSelect", [](QWidget* p) { return std::make_unique<DialogClipSelect>(p); }},
    {"DialogLayerMerge", [](QWidget* p) { return std::make_unique<DialogLayerMerge>(p); }},
    {"DialogLayerOpacity", [](QWidget* p) { return std::make_unique<DialogLayerOpacity>(66, p); }},
};

TEST(SmallDialogPlaces, TheNextOpensWhereTheLastHid)
{
    ASSERT_TRUE(vemo::test::offscreenApplication());
    QMainWindow main;
    main.setGeometry(100, 100, 801, 601);
    int offset = 0;
    for (const TDialogKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const QPoint kept(20 + offset, 30 + offset);
        offset += 17;
        {
            std::unique_ptr<QDialog> first = kind.make(&main);
            EXPECT_FALSE(first->windowFlags() & Qt::WindowContextHelpButtonHint);
            first->show();
            first->move(kept);
            const QPoint where = first->geometry().topLeft();
            first->reject();
            std::unique_ptr<QDialog> next = kind.make(&main);
            next->show();
            EXPECT_EQ(next->geometry().topLeft(), where);
            next->reject();
        }
    }
    // Each class kept a place of its own: the last one moved did not carry
    // the others along.
    std::unique_ptr<QDialog> merge = kKinds[3].make(&main);
    std::unique_ptr<QDialog> opacity = kKinds[4].make(&main);
    merge->show();
    opacity->show();
    EXPECT_NE(merge->geometry().topLeft(), opacity->geometry().topLeft());
}

} // namespace
