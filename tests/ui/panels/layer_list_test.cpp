// The layer list widget with real mouse and drop events: Shift-click selects
// the range from the current layer in either direction, a right click opens
// the list's menu for the layer under it and keeps a selection of several
// layers, and image files dropped on the list become layers named after
// them, in the order they were dropped.
#include "ui/panels/layers/layer_list_widget.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/manga_event.h"
#include "commands/layer_import.h"
#include "core/key_state.h"
#include "ui/app/app_state.h"
#include "ui/texts/layer_texts.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <vector>

using namespace vemo;

namespace {

constexpr int kLayers = 5;

class LayerListTest : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.initDocument32(64, 64, 0));
        CMangaDoc& doc = *core.document();
        for (int i = 1; i < kLayers - 1; ++i) {
            int pos = doc.layerCount() - 1;
            ASSERT_NE(doc.addLayer32(pos, false, false), nullptr);
        }
        int pos = doc.layerCount() - 1;
        ASSERT_NE(doc.addLayer8(pos, false, 0), nullptr); // the top layer is 8-bit
        ASSERT_EQ(doc.layerCount(), kLayers);
        list.resize(260, 400);
        list.show();
        list.refresh();
    }

    CMangaDoc& doc() { return *core.document(); }
    // The middle of layer i's row (the top row is the highest index), right
    // of its eye and thumbnail.
    QPoint rowOf(int i) const
    {
        const int h = CLayerListView::rowHeight();
        return QPoint(150, (kLayers - 1 - i) * h + h / 2);
    }
    void click(int layer, Qt::MouseButton button)
    {
        const QPoint p = rowOf(layer);
        QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&list, &move);
        QMouseEvent press(QEvent::MouseButtonPress, p, button, button, Qt::NoModifier);
        QApplication::sendEvent(&list, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&list, &release);
    }
    std::vector<int> selected()
    {
        std::vector<int> out;
        for (int i = 0; i < doc().layerCount(); ++i)
            if (doc().isLayerFlagged(i))
                out.push_back(i);
        return out;
    }

    CFakeKeyState keys;
    CCanvasCore core{AppState::instance()};
    std::vector<uint32_t> reports;
    LayerListWidget list{[this] { return &core; }, [this](uint32_t f) { reports.push_back(f); }};
};

TEST_F(LayerListTest, ShiftClickSelectsTheRangeBothWays)
{
    const struct {
        int current, clicked;
        std::vector<int> range;
    } cases[] = {
        {1, 3, {1, 2, 3}}, // upwards
        {3, 0, {0, 1, 2, 3}}, // downwards
        {2, 2, {2}},
    };
    for (const auto& c : cases) {
        doc().setCurrentLayer(c.current); // alone selected
        keys.press(VK_SHIFT);
        click(c.clicked, Qt::LeftButton);
        keys.release(VK_SHIFT);
        EXPECT_EQ(selected(), c.range) << c.current << " to " << c.clicked;
        EXPECT_EQ(doc().currentLayerIndex(), c.current);
    }
    // A plain click afterwards makes one layer current and alone selected.
    click(4, Qt::LeftButton);
    EXPECT_EQ(doc().currentLayerIndex(), 4);
}

// The menu opens for the layer under the pointer and leaves a selection of
// several layers as it was; its colour entries follow that layer's kind.
TEST_F(LayerListTest, RightClickOpensTheMenuAndKeepsTheSelection)
{
    doc().setCurrentLayer(2);
    doc().selectIndices({1, 3});
    struct Seen {
        bool shown = false;
        QStringList texts;
        bool colourEnabled = false;
        bool textEnabled = true;
    };
    const auto rightClick = [&](int layer) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            seen.shown = menu == list.contextMenu();
            if (menu) {
                for (QAction* a : menu->actions())
                    if (!a->isSeparator())
                        seen.texts << a->text();
                seen.colourEnabled = list.menuAction(LayerListWidget::kMenuForeToLayerColour)->isEnabled();
                seen.textEnabled = list.menuAction(LayerListWidget::kMenuTextToImage)->isEnabled();
                menu->close();
            }
        });
        click(layer, Qt::RightButton);
        return seen;
    };

    const Seen onColour = rightClick(1);
    EXPECT_TRUE(onColour.shown);
    EXPECT_EQ(list.contextMenuLayer(), 1);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(doc().currentLayerIndex(), 2);
    EXPECT_FALSE(onColour.colourEnabled); // a colour layer
    EXPECT_FALSE(onColour.textEnabled);
    const QStringList texts = {layerTexts(100), layerTexts(101), layerTexts(104), layerTexts(110),
                               layerTexts(105), layerTexts(106), layerTexts(107), layerTexts(109)};
    EXPECT_EQ(onColour.texts, texts);

    const Seen onMono = rightClick(4);
    EXPECT_TRUE(onMono.shown);
    EXPECT_EQ(list.contextMenuLayer(), 4);
    EXPECT_TRUE(onMono.colourEnabled); // the 8-bit layer
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));

    // With one layer selected a right click makes its layer current.
    doc().setCurrentLayer(2);
    (void)rightClick(0);
    EXPECT_EQ(doc().currentLayerIndex(), 0);
}

// "Set layer color as foreground color" of the 8-bit layer under the pointer.
TEST_F(LayerListTest, MenuTakesTheLayerColourAsForeground)
{
    doc().layerAt(4)->setColor(0xFF2040C0u);
    QTimer::singleShot(0, [&] {
        if (QApplication::activePopupWidget())
            list.menuAction(LayerListWidget::kMenuLayerColourToFore)->trigger();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    click(4, Qt::RightButton);
    EXPECT_EQ(doc().paintState()->foreColor() & 0xFFFFFFu, 0x2040C0u);
}

void sendDrop(QWidget& target, const QList<QUrl>& urls, bool& accepted)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(100, 30);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    accepted = enter.isAccepted();
    if (!accepted)
        return;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
}

TEST_F(LayerListTest, DroppedImagesBecomeLayersInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QUrl> urls;
    const QStringList names = {"sky.png", "hills.png", "tree.png"};
    for (int i = 0; i < names.size(); ++i) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(qRgba(40 * i, 80, 120, 255));
        const QString path = dir.filePath(names[i]);
        ASSERT_TRUE(image.save(path));
        urls << QUrl::fromLocalFile(path);
    }
    // The document window's own import, as the main window wires it.
    QStringList handed;
    LayerListWidget::TFileHooks hooks;
    hooks.addFiles = [&](const QStringList& files) {
        handed = files;
        for (const QString& f : files) {
            TUpdateFlags flags = 0;
            (void)importFileAsLayer(core.controller(), f.toStdWString(), nullptr, flags);
        }
    };
    list.setFileHooks(hooks);
    doc().setCurrentLayer(kLayers - 1);
    bool accepted = false;
    sendDrop(list, urls, accepted);
    ASSERT_TRUE(accepted);
    ASSERT_EQ(handed.size(), 3);
    ASSERT_EQ(doc().layerCount(), kLayers + 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QString::fromStdWString(doc().layerAt(kLayers + i)->name()), names[i]);
}

TEST_F(LayerListTest, DropsRefusedOverAVectorLayer)
{
    int pos = doc().layerCount() - 1;
    ASSERT_NE(doc().addVectorLayer(pos, false), nullptr);
    doc().setCurrentLayer(pos);
    bool called = false;
    LayerListWidget::TFileHooks hooks;
    hooks.addFiles = [&](const QStringList&) { called = true; };
    list.setFileHooks(hooks);
    bool accepted = true;
    sendDrop(list, {QUrl::fromLocalFile(QStringLiteral("/tmp/x.png"))}, accepted);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(called);
}

} // namespace
