// The layer dock as a view of the current document: the strip shows the
// current layer without changing it, and each control changes the document
// with one record.
#include "ui/widgets/layer_blend_items.h"

#include "brush/brush_info.h"
#include "ui/panels/layers/layer_list_widget.h"
#include "ui/panels/layers/layer_panel.h"
#include "ui/dialogs/layer_properties/dialog_layer_opacity.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "history/undo_history.h"
#include "history/update_flags.h"
#include "ui/app/app_state.h"
#include "ui/texts/layer_texts.h"
#include "ui/ui_test_app.h"
#include "ui/widgets/trackbar_widgets.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include <vector>

using namespace vemo;

namespace {

// Drives a real LayerPanel over a one-layer 64x64 document and checks three things: what the
// controls show, what the document holds, and how many history records a step adds. The panel
// finds its canvas through a callback that reads a pointer, so a test can take the canvas away
// while the document stays there to inspect. Input comes as synthetic mouse events, clicks or
// triggered actions, and the flags the panel sends back are collected. Changes made straight on
// the document bypass the panel, so a refresh or bar update has to follow before its controls are
// read. Two plain tests cover the blend mode tables and the opacity dialog's parsing without the
// fixture.
class LayerPanelTest : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.initDocument32(64, 64, 0));
        // Sized and shown before any test runs, because the opacity test computes its press
        // positions from the bar's laid-out width.
        panel.resize(260, 420);
        panel.show();
        panel.refresh(update_flag::LAYER);
    }
    // Looked up anew at each call, since adding or deleting layers makes another layer current;
    // don't hold the reference across such a command.
    CMangaLayer& current() { return *core.document()->currentLayer(); }
    // Tests compare this count before and after a step, so the absolute number doesn't matter.
    int records() { return core.history()->count(); }

    CCanvasCore core{AppState::instance()};
    // The panel's callback reads this pointer when it is called. Setting it to null plays the
    // closed canvas while core lives on.
    CCanvasCore* shown = &core;
    std::vector<uint32_t> reports;
    // Declared last, so it is built after the members its callbacks use and destroyed before them.
    LayerPanel panel{[this] { return shown; }, [this](uint32_t f) { reports.push_back(f); }};
};

// Delivers the event directly, so its effects are in place when the call returns. The position may
// lie outside the widget, and every type except a release reports the left button as held.
void sendMouse(QWidget& widget, QEvent::Type type, int x, int y)
{
    QMouseEvent event(type, QPointF(x, y), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(LayerBlendItems, PositionsAndModes)
{
    // A plain TEST has no fixture to provide the application, and Qt needs one before the first
    // widget is created.
    uitest::application();
    QComboBox layer, folder;
    fillLayerBlend(&layer, false);
    // A folder's box has one more entry, Pass Through at the front, which moves every other mode
    // down by one.
    fillLayerBlend(&folder, true);
    ASSERT_EQ(layer.count(), 20);
    ASSERT_EQ(folder.count(), 21);
    EXPECT_EQ(layer.itemText(0), "Normal");
    EXPECT_EQ(layer.itemText(19), "Luminosity");
    EXPECT_EQ(folder.itemText(0), "Pass Through");
    // The texts stand at the engine's positions of their modes.
    EXPECT_EQ(layer.itemText(blendModeToComboIndex(16, false)), "Linear Burn");
    EXPECT_EQ(layer.itemText(blendModeToComboIndex(4, false)), "Subtract");
    EXPECT_EQ(folder.itemText(blendModeToComboIndex(6, true)), "Divide");
    // The names as the brush list shows them: none for pass through and
    // for the numbers without a mode.
    EXPECT_EQ(blendModeText(16), L"Linear Burn");
    EXPECT_EQ(blendModeText(1), L"Normal");
    // 0 is pass through, which the layer box lacks; 5 and 15 are gaps in the numbering, and 23 and
    // -1 lie outside it.
    for (int mode : {0, 5, 15, 23, -1})
        EXPECT_TRUE(blendModeText(mode).empty()) << mode;
    struct Case {
        int mode;
        bool folder;
        int index;
    };
    // Layer positions start at mode 1 and skip the gaps 5 and 15: mode 6 gives 6 - 1 - 1 = 4, mode
    // 16 gives 16 - 1 - 2 = 13. A folder adds one, so mode 22 moves from 19 to 20, and its
    // fallback "Normal" is 1 instead of 0.
    const Case cases[] = {{1, false, 0}, {2, false, 1}, {6, false, 4}, {16, false, 13}, {22, false, 19},
                          {0, true, 0},  {1, true, 1},  {22, true, 20},
                          // modes the box does not hold show "Normal"
                          {5, false, 0}, {15, false, 0}, {0, false, 0}, {23, false, 0}, {-1, true, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(blendModeToComboIndex(c.mode, c.folder), c.index) << c.mode << " " << c.folder;
    // Position to mode and back must return the same position, so no two entries can share a mode.
    // The opposite trip would not hold, because unknown modes all land on "Normal".
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(blendModeToComboIndex(comboIndexToBlendMode(i, false), false), i);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(blendModeToComboIndex(comboIndexToBlendMode(i, true), true), i);
}

TEST_F(LayerPanelTest, ShowingALayerNeverRewritesItsBlendMode)
{
    // A mode the box has no entry for: it shows "Normal", so a refresh that wrote the box's choice
    // back would turn 15 into 1 and be noticed.
    current().setBlendMode(15);
    // Taken after the mode is set, so only what the refreshes add would count.
    const int before = records();
    panel.refresh(update_flag::LAYER);
    panel.refresh(update_flag::LAYER);
    EXPECT_EQ(panel.blendBox()->currentIndex(), 0);
    EXPECT_EQ(current().blendMode(), 15);
    EXPECT_EQ(records(), before);
    EXPECT_TRUE(reports.empty());
}

TEST_F(LayerPanelTest, TheUsersBlendChoiceAppliesWithOneRecord)
{
    const int before = records();
    // Emits the signal a user's pick emits; setCurrentIndex alone would not send activated. Index
    // 1 of a layer's box is mode 2.
    QMetaObject::invokeMethod(panel.blendBox(), "activated", Q_ARG(int, 1));
    EXPECT_EQ(current().blendMode(), 2); // multiply
    EXPECT_EQ(records(), before + 1);
    ASSERT_FALSE(reports.empty());
}

TEST_F(LayerPanelTest, OpacityAppliesOnReleaseAndShowsWhileDragging)
{
    WidgetTrackbarSimple& bar = *panel.opacityBar();
    const int before = records();
    const int w = bar.width();
    sendMouse(bar, QEvent::MouseButtonPress, w / 2, 5);
    // While the button is held only the label follows; the document keeps 255 until the release,
    // which is why the whole drag costs one record.
    EXPECT_EQ(current().opacity(), 255);
    // The label rounds to whole percent: a bar value of 128 gives 50.2 + 0.5, cut to "50 %".
    EXPECT_EQ(panel.opacityLabel()->text(), QString::number(int(bar.bar.value(0) * 100 / 255 + 0.5)) + " %");
    sendMouse(bar, QEvent::MouseButtonRelease, w / 2, 5);
    EXPECT_EQ(current().opacity(), int(bar.bar.value(0)));
    // Without this the equality above would also pass if the bar had not moved from 255.
    EXPECT_LT(current().opacity(), 255);
    EXPECT_EQ(records(), before + 1);
    sendMouse(bar, QEvent::MouseButtonPress, -50, 5);
    sendMouse(bar, QEvent::MouseButtonRelease, -50, 5);
    EXPECT_EQ(current().opacity(), int(bar.bar.value(0))) << "left of the bar";
}

// A click on the percentage opens the presets; each applies its opacity
// with one record; "Custom..." asks, and its answer becomes the custom entry.
TEST_F(LayerPanelTest, OpacityPresetsAndTheOpacityDialog)
{
    int custom = 66;
    // Both callbacks refer to the local variable, so they are valid only within this test.
    panel.setCustomPercentStore([&] { return custom; }, [&](int p) { custom = p; });
    // Hides the fixture's canvas pointer of the same name for the rest of this test.
    QStringList shown;
    // Queued before the click, because the menu runs its own event loop inside the release: the
    // timer fires there, reads the entries and closes the menu so that the click can return.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    shown << a->text();
            menu->close();
        }
    });
    sendMouse(*panel.opacityLabel(), QEvent::MouseButtonPress, 3, 3);
    sendMouse(*panel.opacityLabel(), QEvent::MouseButtonRelease, 3, 3);
    // Ten presets from 10 % to 100 %, the stored percentage and the dialog's entry; separators are
    // not counted.
    ASSERT_EQ(shown.size(), 12);
    EXPECT_EQ(shown.front(), QStringLiteral("10 %"));
    EXPECT_EQ(shown[9], QStringLiteral("100 %"));
    EXPECT_EQ(shown[10], QStringLiteral("66 %"));
    EXPECT_EQ(shown[11], QStringLiteral("Custom..."));

    // Finds an entry by object name and gives null if there is none. Triggering it directly needs
    // no open menu.
    const auto entry = [&](const char* name) {
        return panel.opacityMenu()->findChild<QAction*>(QLatin1String(name));
    };
    // Opacity is percent * 255 / 100, rounded: 10 gives 25.5 and so 26, 50 gives 127.5 and so 128,
    // 66 gives 168.3 and so 168. Each differs from the opacity before it, so each trigger is a
    // real change.
    const struct {
        const char* action;
        int opacity;
    } presets[] = {{"layerOpacity10", 26}, {"layerOpacity50", 128}, {"layerOpacity100", 255}, {"layerOpacityCustom", 168}};
    for (const auto& p : presets) {
        const int before = records();
        ASSERT_NE(entry(p.action), nullptr) << p.action;
        entry(p.action)->trigger();
        EXPECT_EQ(current().opacity(), p.opacity) << p.action;
        EXPECT_EQ(records(), before + 1) << p.action;
    }

    // The dialog: a typed value clamped to 0..100, remembered as the custom
    // percentage; cancelled, nothing changes.
    panel.setOpacityDialogRunner([](DialogLayerOpacity& d) {
        d.field()->setText(QStringLiteral("140"));
        return true;
    });
    entry("layerOpacityDialog")->trigger();
    // 140 is clamped to 100 before it is both applied and stored.
    EXPECT_EQ(current().opacity(), 255);
    EXPECT_EQ(custom, 100);
    panel.setOpacityDialogRunner([](DialogLayerOpacity& d) {
        d.field()->setText(QStringLiteral("30"));
        return true;
    });
    entry("layerOpacityDialog")->trigger();
    // 30 * 255 / 100 is 76.5, rounded up.
    EXPECT_EQ(current().opacity(), 77);
    EXPECT_EQ(custom, 30);
    // Brings the entry's text up to the stored percentage, since the menu is not opened here.
    panel.updateOpacityMenu();
    EXPECT_EQ(entry("layerOpacityCustom")->text(), QStringLiteral("30 %"));
    const int before = records();
    panel.setOpacityDialogRunner([](DialogLayerOpacity& d) {
        // Had the cancelled 90 been applied, the opacity would be 230, clearly apart from the 77
        // expected below.
        d.field()->setText(QStringLiteral("90"));
        return false;
    });
    entry("layerOpacityDialog")->trigger();
    EXPECT_EQ(current().opacity(), 77);
    EXPECT_EQ(custom, 30);
    EXPECT_EQ(records(), before);
}

TEST(LayerOpacityDialog, FieldReadsAsAClampedPercentage)
{
    uitest::application();
    const struct {
        const char* text;
        // The whole text must read as an integer, apart from spaces around it; otherwise the
        // result is 0. So "12.5" gives 0, not 12, and an empty field gives 0 too.
        int percent;
    } cases[] = {{"45", 45}, {" 7 ", 7}, {"-3", 0}, {"250", 100}, {"abc", 0}, {"", 0}, {"12.5", 0}};
    for (const auto& c : cases) {
        DialogLayerOpacity d(66);
        EXPECT_EQ(d.field()->text(), QStringLiteral("66"));
        d.field()->setText(QLatin1String(c.text));
        EXPECT_EQ(d.percent(), c.percent) << c.text;
    }
}

TEST_F(LayerPanelTest, CheckBoxesToggleTheCurrentLayer)
{
    struct Case {
        QCheckBox* box;
        // A pointer to the layer's getter, so one loop can check each box against its own flag.
        bool (CMangaLayer::*flag)() const;
    };
    const Case cases[] = {{panel.protectAlphaBox(), &CMangaLayer::isProtectAlpha},
                          {panel.lockBox(), &CMangaLayer::isLocked}};
    for (const Case& c : cases) {
        const int before = records();
        // click() goes through the box as a user would and does nothing on a disabled one.
        c.box->click();
        EXPECT_TRUE((current().*c.flag)());
        EXPECT_TRUE(c.box->isChecked());
        EXPECT_EQ(records(), before + 1);
        c.box->click();
        EXPECT_FALSE((current().*c.flag)());
    }
}

TEST_F(LayerPanelTest, TheStripOffersOnlyWhatTheCurrentLayerCanTake)
{
    CMangaDoc& doc = *core.document();
    EXPECT_FALSE(panel.clippingBox()->isEnabled()) << "no layer below to clip to";
    EXPECT_TRUE(panel.protectAlphaBox()->isEnabled());
    int pos = doc.currentLayerIndex();
    // Added on the document itself, so the strip knows nothing of it until the refresh. The new
    // layer becomes current, as the type check below makes sure.
    ASSERT_TRUE(doc.addLayer8(pos, false, 0));
    panel.refresh(update_flag::LAYER);
    ASSERT_EQ(current().type(), kLayerType8Bit);
    EXPECT_FALSE(panel.protectAlphaBox()->isEnabled()) << "an 8-bit layer has no alpha of its own";
    EXPECT_TRUE(panel.clippingBox()->isEnabled());
    EXPECT_TRUE(panel.blendBox()->isEnabled());
    // Flags both layers; the blend box is off as soon as more than one is selected.
    doc.selectIndices({0, 1});
    panel.refresh(update_flag::LAYER);
    ASSERT_EQ(doc.flaggedCount(), 2);
    EXPECT_FALSE(panel.blendBox()->isEnabled()) << "one mode for two layers";
}

// The bar's seven actions in their order, the two off the bar included.
std::vector<QAction*> bottomButtons(const LayerPanel& panel)
{
    return panel.bottomActions();
}

TEST_F(LayerPanelTest, BottomBarRunsTheLayerCommands)
{
    const std::vector<QAction*> actions = bottomButtons(panel);
    ASSERT_EQ(actions.size(), 7u);
    for (QAction* a : actions)
        EXPECT_FALSE(a->statusTip().isEmpty());
    actions[0]->trigger(); // add
    EXPECT_EQ(core.document()->layerCount(), 2);
    actions[3]->trigger(); // folder
    EXPECT_TRUE(current().isFolder());
    // No refresh is called here: the panel follows its own command and refills the box with the
    // folder's entries, then with the layer's 20 once the folder is gone.
    EXPECT_EQ(panel.blendBox()->count(), 21);
    EXPECT_EQ(panel.blendBox()->currentIndex(), 0) << "pass through";
    actions[6]->trigger(); // delete the folder
    // One layer at the start, two after the add, three with the folder, two again.
    EXPECT_EQ(core.document()->layerCount(), 2);
    EXPECT_EQ(panel.blendBox()->count(), 20);
}

// The bar's buttons follow the document: add within the layer limit,
// merge onto a layer below, delete while more than one layer is left; all
// off without a document.
TEST_F(LayerPanelTest, BottomBarButtonsFollowWhatTheDocumentAllows)
{
    const std::vector<QAction*> buttons = bottomButtons(panel);
    ASSERT_EQ(buttons.size(), 7u);
    // Positions in the list bottomActions() returns; the two must stay in the same order.
    enum { kAdd, kAdd8, kAdd1, kFolder, kDuplicate, kMerge, kDelete };
    const auto states = [&] {
        std::vector<bool> on;
        for (QAction* a : buttons)
            on.push_back(a->isEnabled());
        return on;
    };
    panel.updateBottomBar();
    // One layer: nothing below to merge onto, and the last layer stays.
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true, true, false, false}));
    buttons[kAdd]->trigger();
    EXPECT_EQ(core.document()->layerCount(), 2);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true, true, true, true}))
        << "the bar follows its own command";
    // At the layer limit the adds and the duplicate are off; delete stays.
    int pos = 0;
    while (core.document()->layerCount() < CMangaDoc::kMaxLayers)
        ASSERT_TRUE(core.document()->addLayer32(pos, false, false));
    // The layers were added behind the panel's back, so the bar has to be told before its states
    // mean anything.
    panel.updateBottomBar();
    // A folder takes a layer's place too, so its button goes off with the adds.
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false, false, true, true}));
    // Deleting frees one place under the limit, and the add button is back without an explicit
    // update.
    buttons[kDelete]->trigger();
    EXPECT_EQ(core.document()->layerCount(), CMangaDoc::kMaxLayers - 1);
    EXPECT_TRUE(buttons[kAdd]->isEnabled());
    // The last canvas closed: every button off.
    shown = nullptr;
    panel.updateBottomBar();
    EXPECT_EQ(states(), std::vector<bool>(7, false));
}

// Beside the bar's buttons an add-mask action, on no bar and without a tip,
// follows whether the current layer can take a mask and adds one.
TEST_F(LayerPanelTest, TheAddMaskActionFollowsTheCurrentLayer)
{
    QAction* addMask = panel.addMaskAction();
    ASSERT_NE(addMask, nullptr);
    EXPECT_TRUE(addMask->statusTip().isEmpty());
    EXPECT_FALSE(panel.bottomBar()->actions().contains(addMask));
    panel.updateBottomBar();
    EXPECT_TRUE(addMask->isEnabled());
    EXPECT_FALSE(current().hasMask());
    addMask->trigger();
    EXPECT_TRUE(current().hasMask());
    // Triggering the action updates its own state, with no updateBottomBar in between.
    EXPECT_FALSE(addMask->isEnabled()) << "one mask a layer";
    shown = nullptr;
    panel.updateBottomBar();
    EXPECT_FALSE(addMask->isEnabled());
}

// Without an icon theme (as here) every button still shows a picture, and
// no two buttons show the same one.
TEST_F(LayerPanelTest, BottomBarButtonsEachShowTheirOwnIcon)
{
    std::vector<QImage> pictures;
    for (QAction* a : bottomButtons(panel)) {
        // One pixel format for all pictures, so that comparing two of them compares what they show
        // and the alpha can be read directly.
        const QImage picture = a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull()) << a->toolTip().toStdString();
        // An icon can be non-null and still fully transparent, so at least one visible pixel is
        // required; the loops stop at the first.
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y)
            for (int x = 0; x < picture.width() && !drawn; ++x)
                drawn = qAlpha(picture.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn) << a->toolTip().toStdString();
        // Compared with every picture kept so far, so each pair is checked once.
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << a->toolTip().toStdString();
        pictures.push_back(picture);
    }
    EXPECT_EQ(pictures.size(), 7u);
}

// The bar shows add, add folder | duplicate, merge down | delete; the 8-bit
// and 1-bit adds stay off it (they run from the Layer menu) though their
// actions still follow the document.
TEST_F(LayerPanelTest, BottomBarShowsItsButtonsInGroupsWithoutTheDepthAdds)
{
    // Writes the bar as one string, a semicolon after each visible button and a bar for each
    // separator, so order and grouping are checked together.
    QString shown;
    for (QAction* a : panel.bottomBar()->actions()) {
        if (a->isSeparator())
            shown += QLatin1Char('|');
        else if (a->isVisible())
            shown += a->statusTip() + QLatin1Char(';');
    }
    EXPECT_EQ(shown, layerTexts(kLayerTextAdd) + ";" + layerTexts(kLayerTextAddFolder) + ";|"
                         + layerTexts(kLayerTextDuplicate) + ";" + layerTexts(kLayerTextMergeDown) + ";|"
                         + layerTexts(kLayerTextDelete) + ";");
    const std::vector<QAction*> buttons = bottomButtons(panel);
    ASSERT_EQ(buttons.size(), 7u);
    // Positions 1 and 2 are the 8-bit and 1-bit adds.
    for (int off : {1, 2}) {
        EXPECT_FALSE(panel.bottomBar()->actions().contains(buttons[size_t(off)]));
        EXPECT_TRUE(buttons[size_t(off)]->isEnabled());
    }
    buttons[1]->trigger();
    EXPECT_TRUE(current().is8bpp()) << "the 8-bit add still runs";
}

TEST_F(LayerPanelTest, ListEyeHidesTheLayerWithOneRecord)
{
    LayerListWidget& list = *panel.list();
    const int before = records();
    // The point lies in the eye column of the only row. The pointer moves there before pressing,
    // as a real one would.
    sendMouse(list, QEvent::MouseMove, 5, 20);
    sendMouse(list, QEvent::MouseButtonPress, 5, 20);
    sendMouse(list, QEvent::MouseButtonRelease, 5, 20);
    EXPECT_FALSE(current().isVisible());
    EXPECT_EQ(records(), before + 1);
    ASSERT_FALSE(reports.empty());
}

TEST_F(LayerPanelTest, TheTickRedrawsChangedThumbnailsOnly)
{
    (void)panel.refreshThumbnails();
    // The call before brought every thumbnail up to date, so a second one has nothing to redraw.
    EXPECT_EQ(panel.refreshThumbnails(), 0);
    // Writing the pixels directly tells nobody, so the cache is rebuilt and the layer marked
    // changed by hand before the next tick.
    current().grid32.fill(0xFF336699u);
    current().updateCache(false);
    current().markChanged();
    EXPECT_EQ(panel.refreshThumbnails(), 1);
    // The layer is filled with one colour, so scaling down leaves it unchanged and any inner pixel
    // will do.
    EXPECT_EQ(current().thumb32.getPixel(3, 3), 0xFF336699u);
}

TEST_F(LayerPanelTest, WithoutACanvasEverythingIsDisabled)
{
    shown = nullptr;
    panel.refresh(update_flag::LAYER);
    EXPECT_FALSE(panel.blendBox()->isEnabled());
    EXPECT_FALSE(panel.opacityBar()->bar.isEnabled());
    EXPECT_FALSE(panel.lockBox()->isEnabled());
    EXPECT_EQ(panel.opacityLabel()->text(), "---");
    // Triggered from code, without the pointer; the count of 1 and the empty reports show that no
    // command ran.
    panel.bottomBar()->actions()[0]->trigger();
    EXPECT_EQ(core.document()->layerCount(), 1);
    EXPECT_TRUE(reports.empty());
}

} // namespace
