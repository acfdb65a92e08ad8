/*
 * Offers the rasterize options, starting from choices that one static object keeps for the whole
 * run. The constructor sets the output and the check boxes from it but leaves the area box empty,
 * so the opener must call fillTargetCombo before showing the dialog. After an accepted run the
 * opener takes the result from choices and assigns it to remembered.
 */
#include "ui/dialogs/rasterize/dialog_raster.h"

#include "_manga/comic_guide.h"
#include "_manga/manga_doc.h"
#include "canvas/canvas_view.h"
#include "core/ui_utils.h"
#include "ui/texts/document_dialog_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using vemo::rasterizeTexts;

namespace {

// A label and a combo box sharing a row one to two.
QComboBox* addComboRow(QWidget* owner, QVBoxLayout* layout, int labelId)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(rasterizeTexts(labelId), owner), 1);
    auto* combo = new QComboBox(owner);
    row->addWidget(combo, 2);
    layout->addLayout(row);
    return combo;
}

} // namespace

TRasterChoices& DialogRaster::remembered()
{
    static TRasterChoices choices;
    return choices;
}

DialogRaster::DialogRaster(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(rasterizeTexts(0));
    vemo::removeContextHelpButton(this);
    auto* layout = new QVBoxLayout(this);
    const TRasterChoices& r = remembered();
    m_output = addComboRow(this, layout, 1);
    for (const int id : {2, 3, 10})
        m_output->addItem(rasterizeTexts(id));
    // The items must exist before this call, since an index beyond the filled rows would select
    // nothing.
    m_output->setCurrentIndex(r.output);
    // The order of the two arrays fixes what each m_checks slot means; choices and
    // forceBlackOrWhiteBox read the slots by the same numbers.
    const int checkIds[3] = {4, 9, 11};
    const bool states[3] = {r.forceBlackOrWhite, r.excludeText, r.noHalftone};
    for (int i = 0; i < 3; ++i) {
        m_checks[i] = new QCheckBox(rasterizeTexts(checkIds[i]), this);
        m_checks[i]->setChecked(states[i]);
        layout->addWidget(m_checks[i]);
    }
    m_area = addComboRow(this, layout, 5);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void DialogRaster::fillTargetCombo(const vemo::CCanvasView* view)
{
    const vemo::CMangaDoc* doc = view ? view->document() : nullptr;
    m_area->clear();
    m_area->addItem(rasterizeTexts(20));
    m_area->addItem(rasterizeTexts(21));
    // The frames are appended last, so canvas and trim marks keep the indexes 0 and 1 whether or
    // not the frames are offered.
    if (doc && !doc->comicGuide().spread) {
        m_area->addItem(rasterizeTexts(22));
        m_area->addItem(rasterizeTexts(23));
    }
    // This is a reference, so the corrections below change the remembered area itself, even if the
    // dialog is then cancelled. A remembered 3 on a spread, where the box has only two rows,
    // becomes 0.
    TRasterChoices& r = remembered();
    if (r.area >= m_area->count() || r.area < 0)
        r.area = 0;
    // Without a document, with a selection or with the guide hidden, the area is held at the
    // canvas and the box is disabled.
    const bool fixed = !doc || doc->hasSelection() || !doc->comicGuide().visible;
    if (fixed)
        r.area = 0;
    m_area->setEnabled(!fixed);
    m_area->setCurrentIndex(r.area);
}

TRasterChoices DialogRaster::choices() const
{
    TRasterChoices c;
    c.output = m_output->currentIndex();
    c.forceBlackOrWhite = m_checks[0]->isChecked();
    c.excludeText = m_checks[1]->isChecked();
    c.noHalftone = m_checks[2]->isChecked();
    // An empty box has the index -1, which the max turns into 0, the canvas.
    c.area = m_area->isEnabled() ? std::max(0, m_area->currentIndex()) : 0;
    return c;
}

// The height of 1 is no real size: the layout's minimum height takes over when the dialog is
// shown.
QSize DialogRaster::sizeHint() const { return QSize(vemo::scaleUi(300), 1); }

void DialogRaster::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
}

void DialogRaster::hideEvent(QHideEvent* event)
{
    // Taken while the dialog is still being hidden, whether it was accepted or cancelled.
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}
