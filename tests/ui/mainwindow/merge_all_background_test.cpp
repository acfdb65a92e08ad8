// Merge All offers the background colour only to a document that has one:
// on a transparent document the box is unchecked and greyed.
#include "main_window_fixture.h"
#include "support/unity_id.h"

#include "_manga/manga_doc.h"
#include "ui/commands/command_context.h"
#include "ui/commands/layer_menu_rows.h"
#include "ui/dialogs/layer_merge/dialog_layer_merge.h"

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>

namespace MARROWLARK_UNITY_ID {
namespace {

class MergeAllBackground : public mwtest::MainWindowFixture {};

struct TSeen {
    bool shown = false;
    bool enabled = false;
    bool checked = false;
};

// Runs Merge All, reads the background box as the dialog shows and accepts.
TSeen mergeAll(MainWindow& window)
{
    TSeen seen;
    // The command blocks in the modal dialog, so the answer has to come from inside the dialog's
    // own event loop. The timer is therefore started before the command, and it repeats: a tick
    // that finds no merge dialog returns, and the next one tries again.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&seen] {
        auto* dialog = dynamic_cast<DialogLayerMerge*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
        // The background box is taken by position, third in child order. With another count
        // seen.shown stays false and the caller's ASSERT_TRUE reports it; the dialog is accepted
        // either way, so that the command can return.
        if (boxes.size() == 3) {
            seen.shown = true;
            seen.enabled = boxes[2]->isEnabled();
            seen.checked = boxes[2]->isChecked();
        }
        dialog->accept();
    });
    answer.start(10);
    (void)vemo::runCommand(window, &vemo::onLayerMergeAll);
    return seen;
}

TEST_F(MergeAllBackground, OfferedOnlyWhenTheDocumentHasABackground)
{
    struct TCase {
        const char* what;
        bool transparent;
        bool offered;
    };
    const TCase cases[] = {{"a transparent document", true, false}, {"a white document", false, true}};
    for (const TCase& c : cases) {
        WidgetCanvas* canvas = addCanvas(40, 30);
        ASSERT_NE(canvas, nullptr);
        vemo::CMangaDoc& doc = *canvas->document();
        doc.setCheckerBackground(c.transparent);
        // Both documents get the same colour, so the checker flag alone makes them differ.
        doc.setBackgroundColor(0xFFFFFFFFu);
        int pos = 0;
        ASSERT_NE(doc.addLayer32(pos, true, false), nullptr);
        const TSeen seen = mergeAll(*window);
        ASSERT_TRUE(seen.shown) << c.what;
        EXPECT_EQ(seen.enabled, c.offered) << c.what;
        // Whether the white document's box starts checked is left open; only its being enabled is
        // fixed.
        if (!c.offered) {
            EXPECT_FALSE(seen.checked) << c.what;
        }
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
