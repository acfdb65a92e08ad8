// The Filter menu's entry table, every entry on documents of each depth:
// its rule and its menu row agree, a preview leaves the document as it was,
// an apply it allows is one record that undo takes back bit for bit, and
// where it refuses the document stays as it was. Then a filter added as an
// entry alone: the parameter dialog lays out its two sliders from the table,
// previews and applies it.
#include "commands/filter_entries.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "history/doc_compare.h"
#include "history/undo_history.h"
#include "ui/app/app_state.h"
#include "ui/commands/filter_menu_commands.h"
#include "ui/commands/program_context.h"
#include "ui/dialogs/filters/filter_dialog_host.h"
#include "ui/dialogs/filters/filter_dialog_registry.h"
#include "ui/dialogs/filters/filter_parameter_dialog.h"
#include "ui/panels/gradients/dialog_grad_edit.h"
#include "brush/gradient.h"
#include "brush/paint_state.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace vemo;
using namespace vemo::test;

// A 64 by 64 document whose one layer has the depth, patterned so that most
// filters change it.
std::unique_ptr<CCanvasCore> documentOf(int kind)
{
    auto canvas = std::make_unique<CCanvasCore>(AppState::instance());
    EXPECT_TRUE(canvas->initDocument32(64, 64, 0));
    CMangaDoc& d = *canvas->document();
    int pos = 0;
    CMangaLayer* layer = kind == kLayerType64Bit  ? d.addLayer64(pos, true, false)
                         : kind == kLayerType8Bit ? d.addLayer8(pos, true, 0)
                         : kind == kLayerType1Bit ? d.addLayer1(pos, true)
                                                  : d.currentLayer();
    EXPECT_NE(layer, nullptr);
    if (kind != kLayerType32Bit) {
        (void)d.layers().removeAt(0);
        d.setCurrentLayer(0);
        layer = d.currentLayer();
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t v = uint32_t((x * 7 + y * 13) & 0xff);
            if (kind == kLayerType32Bit)
                layer->grid32.setPixel(x, y, 0xFF000000u | v << 16 | (255 - v) << 8 | (v ^ 0x55));
            else if (kind == kLayerType64Bit)
                layer->grid64.setPixel(x, y, 0xFFFF000000000000ull | uint64_t(v) << 40 | uint64_t(255 - v) << 24);
            else if (kind == kLayerType8Bit)
                layer->grid8.setPixel(x, y, uint8_t(v));
            else
                layer->grid1.setPixel(x, y, (x / 4 + y / 4) % 2);
        }
    canvas->view()->resize(64, 64);
    return canvas;
}

struct TCopy {
    explicit TCopy(const CMangaDoc& source) { copyDocument(source, doc); }
    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

std::string differs(const CMangaDoc& a, const CMangaDoc& b) { return compareDocuments(a, b, TDocCompareOptions{}); }

class FilterEntries : public ::testing::TestWithParam<int>, uitest::WithApplication { };

TEST_P(FilterEntries, EveryEntryPreviewsAndAppliesWhereItsRuleAllows)
{
    const int kind = GetParam();
    ASSERT_EQ(filterMenuRowCount(), filterEntryCount()) << "a row per entry";
    for (std::size_t i = 0; i < filterMenuRowCount(); ++i) {
        const TActionRow& row = filterMenuRows()[i];
        const TFilterEntry* entry = filterEntryOfRow(row);
        ASSERT_NE(entry, nullptr) << row.id;
        SCOPED_TRACE(entry->id);
        const std::unique_ptr<CCanvasCore> canvas = documentOf(kind);
        CMangaDoc& doc = *canvas->document();
        const bool allowed = entry->allowed(filterTargetsOf(doc));
        const bool offered = !entry->hidden && entry->dialog != TFilterDialogKind::none;
        EXPECT_EQ(canvasRowState(row, canvas.get()).enabled, allowed && offered);
        if (!entry->apply)
            continue;

        const TCopy before(doc);
        TFilterCore core;
        ASSERT_TRUE(filterCoreOf(canvas.get(), core));
        if (entry->preview) {
            beginFilterPreview(core);
            entry->preview(core, entry->startValues());
            endFilterPreview(core);
            EXPECT_EQ(differs(doc, before.doc), "") << "a preview leaves the layers";
        }
        const bool applied = entry->apply(core, entry->startValues(), nullptr);
        if (!allowed) {
            // Refused, or a target of a kind the filter has no variant for,
            // kept as it was.
            EXPECT_EQ(differs(doc, before.doc), "") << "refused";
            continue;
        }
        ASSERT_TRUE(applied);
        EXPECT_EQ(canvas->history()->count(), 1);
        (void)canvas->undo();
        EXPECT_EQ(differs(doc, before.doc), "") << "undo takes it back";
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, FilterEntries,
                         ::testing::Values(kLayerType1Bit, kLayerType8Bit, kLayerType32Bit, kLayerType64Bit));

// ---- The dialogs of their own

// The entry whose apply the spy stands in for; the spy counts its runs and
// then runs it.
const TFilterEntry* spiedEntry = nullptr;
int spiedApplies = 0;

bool spyApply(TFilterCore& core, const TFilterValues& values, TProgressFunc progress)
{
    ++spiedApplies;
    return spiedEntry->apply(core, values, progress);
}

// Presses OK of the modal dialog once it shows (a person's click on it).
void pressOkWhenShown(bool& pressed)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &pressed] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>())
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) {
                pressed = true;
                ok->click();
                return;
            }
        // No OK: close it, so that the test goes on and says so.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    poll->start(10);
}

TEST(FilterOwnDialogs, EveryOwnDialogIsRegisteredAndItsOkRunsTheEntrysApply)
{
    (void)uitest::application();
    std::size_t registered = 0;
    for (std::size_t i = 0; i < filterEntryCount(); ++i) {
        const TFilterEntry& entry = filterEntries()[i];
        if (entry.dialog != TFilterDialogKind::own)
            continue;
        SCOPED_TRACE(entry.id);
        const TOwnFilterDialog* own = ownFilterDialog(entry);
        if (!own || !entry.apply) {
            ADD_FAILURE() << "an own dialog is registered for the entry, and the entry applies";
            continue;
        }
        ++registered;

        // The entry as the row hands it, its apply spied on.
        TFilterEntry spied = entry;
        spied.apply = spyApply;
        spiedEntry = &entry;
        spiedApplies = 0;
        const std::unique_ptr<CCanvasCore> canvas = documentOf(kLayerType32Bit);
        TFilterDialogHost host;
        host.currentCore = [&canvas](TFilterCore& core) { return filterCoreOf(canvas.get(), core); };
        TFilterCore core;
        ASSERT_TRUE(filterCoreOf(canvas.get(), core));
        beginFilterPreview(core);
        if (own->run) {
            bool pressed = false;
            pressOkWhenShown(pressed);
            EXPECT_TRUE(own->run(spied, host, nullptr)) << "OK applies";
            EXPECT_TRUE(pressed) << "the dialog has an OK button";
        } else {
            // The docks' gradient editor in its map mode: OK accepts it.
            EXPECT_TRUE(filterDialogInDocks(entry));
            std::vector<CGradient> gradients(1);
            gradients[0].addStop(0xFF0000FFu, 1.0, 0, 0.0);
            gradients[0].addStop(0xFFFFFF00u, 1.0, 0, 1.0);
            int current = 0;
            CPaintState paint;
            DialogGradEdit editor(gradients, current, paint);
            editor.refreshList();
            host.entry = &spied;
            editor.setGradientMapMode(host);
            editor.accept();
        }
        endFilterPreview(core);
        EXPECT_EQ(spiedApplies, 1) << "OK runs the entry's apply";
        if (spiedApplies == 1) {
            EXPECT_EQ(canvas->history()->count(), 1) << "and that apply is what changed the document";
        }
    }
    EXPECT_EQ(registered, ownFilterDialogCount()) << "each registered dialog belongs to an own entry";
}

// ---- A filter added as an entry alone

// Its engine: adds the two values to every colour channel of the 32-bit
// targets (a stand-in for a new filter's own code).
void addToChannels(TFilterCore& core, int red, int blue)
{
    for (int index : filterTargetLayers(*core.document)) {
        CMangaLayer& layer = *core.document->layerAt(index);
        for (int y = 0; y < layer.grid32.height; ++y)
            for (int x = 0; x < layer.grid32.width; ++x) {
                const uint32_t p = layer.grid32.getPixel(x, y);
                const uint32_t r = std::min(255u, ((p >> 16) & 0xff) + uint32_t(red));
                const uint32_t b = std::min(255u, (p & 0xff) + uint32_t(blue));
                layer.grid32.setPixel(x, y, (p & 0xFF00FF00u) | r << 16 | b);
            }
    }
}

const TFilterParam kTwoSliders[] = {
    [] {
        TFilterParam p;
        p.caption = "Red";
        p.low = 0, p.high = 100, p.start = 10;
        p.keep = TFilterKeep::onChange;
        p.number = TFilterNumber::plain;
        return p;
    }(),
    [] {
        TFilterParam p;
        p.caption = "Blue";
        p.low = 0, p.high = 100, p.start = 0;
        p.number = TFilterNumber::signedValue;
        return p;
    }(),
};

int previews = 0;

const TFilterEntry& twoSliderEntry()
{
    static const TFilterEntry entry = [] {
        TFilterEntry e;
        e.id = "action_FilterTwoSliders";
        e.english = "Two Sliders...";
        e.allowed = [](const TFilterTargets& t) { return t.depth == 32; };
        e.params = kTwoSliders;
        e.paramCount = 2;
        e.look.previewAtShow = true;
        e.preview = [](TFilterCore&, const TFilterValues&) { ++previews; };
        e.apply = [](TFilterCore& core, const TFilterValues& v, TProgressFunc) {
            addToChannels(core, int(v[0]), int(v[1]));
            return true;
        };
        return e;
    }();
    return entry;
}

TEST(FilterEntryAlone, TheParameterDialogLaysOutPreviewsAndAppliesTwoSliders)
{
    (void)uitest::application();
    const std::unique_ptr<CCanvasCore> canvas = documentOf(kLayerType32Bit);
    TFilterDialogHost host;
    host.currentCore = [&canvas](TFilterCore& core) { return filterCoreOf(canvas.get(), core); };
    previews = 0;
    {
        FilterParameterDialog dialog(twoSliderEntry(), host, nullptr);
        ASSERT_NE(dialog.slider(0), nullptr);
        ASSERT_NE(dialog.slider(1), nullptr);
        EXPECT_EQ(dialog.slider(0)->maximum(), 100);
        EXPECT_EQ(dialog.slider(0)->value(), 10);
        EXPECT_EQ(dialog.valueLabel(0)->text(), "10");
        EXPECT_EQ(dialog.previewBox(), nullptr);
        dialog.show();
        EXPECT_EQ(previews, 1) << "a preview at show";
        dialog.slider(0)->setValue(40);
        dialog.slider(1)->setValue(20);
        EXPECT_EQ(dialog.valueLabel(1)->text(), "+20");
        EXPECT_TRUE(dialog.previewPending());
        dialog.apply();
        dialog.hide();
    }
    EXPECT_EQ(canvas->document()->currentLayer()->grid32.getPixel(0, 0) >> 16 & 0xff, 40u + 0u);
    FilterParameterDialog again(twoSliderEntry(), host, nullptr);
    EXPECT_EQ(again.slider(0)->value(), 40) << "the first value is kept";
    EXPECT_EQ(again.slider(1)->value(), 0) << "the second starts afresh";
}

} // namespace
