// Adding a unified-brush preset: the unified preset dialog's choices, the
// brush on offer before and after a choice and its preview, and the bottom
// bar's hidden action that adds the chosen brush after the current entry.
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/panels/brushes/dialog_brush_preset.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/panels/brushes/widget_brush_list.h"

#include "brush/paint_state.h"
#include "core/ui_language.h"
#include "support/unity_id.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// The fixture holds no data: each test builds its own dialog, or its own paint state, list and
// dock, so no brush or selection carries over from one test to the next.
class UnifiedPresetDialog : public ::testing::Test, uitest::WithApplication {
protected:
    static QImage previewOf(const DialogBrushPreset& d)
    {
        // The pixmap is turned into a QImage because QImage compares by pixel content with == and
        // !=, which QPixmap does not offer.
        return d.preview()->pixmap(Qt::ReturnByValue).toImage();
    }
};

} // namespace

TEST_F(UnifiedPresetDialog, OffersTheFourPresetsAfterADash)
{
    const int language = UiLanguage::instance()->language();
    for (int lang : {0, 1}) {
        UiLanguage::instance()->setLanguage(lang);
        // A new dialog is built on each pass, after the language is set, so its entries are made
        // under that language. The same texts are expected both times: the preset names do not
        // change with the language.
        DialogBrushPreset2 dialog;
        ASSERT_EQ(dialog.combo()->count(), kUnifiedPresetCount + 1);
        EXPECT_EQ(dialog.combo()->itemText(0), QStringLiteral("---"));
        EXPECT_EQ(dialog.combo()->itemText(1), QString::fromUtf8("色混ぜ"));
        EXPECT_EQ(dialog.combo()->itemText(2), QString::fromUtf8("Sマーカー"));
        EXPECT_EQ(dialog.combo()->itemText(3), QString::fromUtf8("Sマーカー (混色)"));
        EXPECT_EQ(dialog.combo()->itemText(4), QString::fromUtf8("スマッジ/指先"));
        // Before any choice the brush on offer is already a unified one with a name, although the
        // combo box starts with the dash. Choosing the dash later gives something else: a nameless
        // brush of the default kind.
        EXPECT_EQ(dialog.brush().kind(), kBrushKindUnified);
        EXPECT_EQ(dialog.brush().name, L"Default Pen");
    }
    UiLanguage::instance()->setLanguage(language);
    // Preset numbers run from 1 to 4, matching the combo box rows. 0 is the dash and 5 is one past
    // the end, and both give an empty name.
    EXPECT_TRUE(unifiedPresetName(0).isEmpty());
    EXPECT_TRUE(unifiedPresetName(5).isEmpty());
}

// Each entry makes the brush on offer that preset (and draws it in the
// preview); the dash gives a plain brush without a name.
TEST_F(UnifiedPresetDialog, ChoosingAnEntryMakesThatPreset)
{
    // The rows follow the combo box, not the letters of the functions: entry 2 is C, 3 is D and 4
    // is B.
    struct Row {
        int index;
        void (*preset)(CBrushInfo&);
    } rows[] = {{1, presetUnifiedBrushA},
                {2, presetUnifiedBrushC},
                {3, presetUnifiedBrushD},
                {4, presetUnifiedBrushB}};
    DialogBrushPreset2 dialog;
    // Taken before the first choice. Each preset's picture is compared with this one, not with the
    // other presets' pictures.
    const QImage plain = previewOf(dialog);
    for (const Row& row : rows) {
        dialog.onComboSelect(row.index);
        // The expected brush starts fresh for each row while the dialog is reused, so a compared
        // setting left over from the previous choice shows up as a mismatch.
        CBrushInfo expected;
        row.preset(expected);
        const CBrushInfo& b = dialog.brush();
        EXPECT_EQ(b.kind(), kBrushKindUnified) << row.index;
        EXPECT_EQ(b.name, unifiedPresetName(row.index).toStdWString()) << row.index;
        EXPECT_EQ(b.unified.dest(), expected.unified.dest()) << row.index;
        EXPECT_EQ(b.unified.stroke[0].mixMode(), expected.unified.stroke[0].mixMode()) << row.index;
        EXPECT_EQ(b.unified.stroke[0].interval(), expected.unified.stroke[0].interval())
            << row.index;
        EXPECT_EQ(b.R, expected.R) << row.index;
        EXPECT_NE(previewOf(dialog), plain) << row.index;
    }
    dialog.onComboSelect(0);
    EXPECT_TRUE(dialog.brush().name.empty());
    EXPECT_EQ(dialog.brush().kind(), CBrushInfo().kind());
}

TEST_F(UnifiedPresetDialog, TheBottomBarAddsTheChosenPresetAfterTheCurrentEntry)
{
    CPaintState paint;
    // The dock is given pointers to the list and the paint state, so both are declared before it
    // and are destroyed after it.
    CBrushListData list;
    addBuiltinBrushes(list);
    WidgetBrush dock(&list, &paint, {});
    ASSERT_TRUE(dock.brushList()->selectBrush(2));
    WidgetBrushBottom* bar = dock.bottomBar();
    // The action exists for the menu commands but sits in no bar.
    EXPECT_FALSE(bar->actions().contains(bar->addUnifiedPresetAction()));

    // The hook answers in place of the dialog. False means cancelled, and the list must keep its
    // length.
    bar->setUnifiedPresetQuestion([](QWidget*, CBrushInfo*) { return false; });
    bar->addUnifiedPresetAction()->trigger();
    EXPECT_EQ(list.count(), kBuiltinBrushCount);

    bar->setUnifiedPresetQuestion([](QWidget*, CBrushInfo* b) {
        // The hook fills in the brush that is to be added, and returning true accepts it. With
        // entry 2 current, the new brush lands at 3.
        makeUnifiedPreset(b, 4);
        return true;
    });
    bar->addUnifiedPresetAction()->trigger();
    ASSERT_EQ(list.count(), kBuiltinBrushCount + 1);
    EXPECT_EQ(list.at(3)->kind(), kBrushKindUnified);
    EXPECT_EQ(list.at(3)->name, unifiedPresetName(4).toStdWString());
    // Addresses are compared, not contents: the new entry becomes current, and the paint state
    // works on the list's own brush rather than a copy.
    EXPECT_EQ(&paint.currentBrush(), list.at(3));
}

TEST_F(UnifiedPresetDialog, AddUnifiedAddsAPlainUnifiedBrushAfterTheCurrentEntry)
{
    CPaintState paint;
    CBrushListData list;
    addBuiltinBrushes(list);
    WidgetBrush dock(&list, &paint, {});
    ASSERT_TRUE(dock.brushList()->selectBrush(4));
    WidgetBrushBottom* bar = dock.bottomBar();
    QAction* add = bar->addUnifiedAction();
    ASSERT_TRUE(add);
    EXPECT_EQ(add->text(), QStringLiteral("Add Unified"));
    EXPECT_FALSE(bar->actions().contains(add));
    // No question hook is set here: this action adds its brush without asking for a preset. Entry
    // 4 is current, so the brush goes to 5.
    add->trigger();
    ASSERT_EQ(list.count(), kBuiltinBrushCount + 1);
    const CBrushInfo* added = list.at(5);
    EXPECT_EQ(added->kind(), kBrushKindUnified);
    EXPECT_EQ(added->name, L"Unified Brush");
    EXPECT_EQ(&paint.currentBrush(), added);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
