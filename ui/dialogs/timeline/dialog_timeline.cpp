/*
 * Takes a new size and resolution for the document and applies them through imageSizeCommand().
 * For each side the dialog holds m_start, the base for percent and proportions, and m_last, the
 * pixel size set at the start or by typing in that side's field. Typing goes through edited(),
 * which also rewrites the other field while the box is checked; choosing a unit goes through
 * unitChanged(), which rewrites that side's own field. Nothing touches the document until the
 * dialog is accepted and applyTimelineSettings() reads the fields.
 */
#include "ui/dialogs/timeline/dialog_timeline.h"

#include "_manga/manga_doc.h"
#include "commands/document_size.h"
#include "core/numeric.h"
#include "core/wait_cursor.h"
#include "ui/widgets/widget_processing.h"
#include "ui/texts/document_dialog_texts.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace vemo;

namespace {

// The kText values up to the title are indices into imageSizeTexts(), not positions in this
// dialog.
constexpr int kTextWidth = 0;
constexpr int kTextHeight = 1;
constexpr int kTextConstrain = 4;
constexpr int kTextTitle = 5;
constexpr int kMaxSide = 20000;
// The image size dialog's bilinear sampling.
constexpr int kSamplingBilinear = 1;
// The memory message of saving says what happened here too.
constexpr int kSaveTextNoMemory = 5;

// Used for centimetres and inches; 21 becomes "21.00".
QString twoDecimals(double v) { return QString::number(v, 'f', 2); }

} // namespace

DialogTimeline::DialogTimeline(QWidget* parent) : PlacedDialog(parent)
{
    vemo::removeContextHelpButton(this);
    setWindowTitle(imageSizeTexts(kTextTitle));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const int labels[] = {kTextWidth, kTextHeight};
    for (int side = 0; side < 2; ++side) {
        m_field[side] = new QLineEdit(this);
        m_unit[side] = new QComboBox(this);
        // The order must match TUnit, because the combo's index is compared with kPercent, kCm and
        // kInch.
        for (const char* unit : {"pixel", "%", "cm", "inch"})
            m_unit[side]->addItem(QString::fromLatin1(unit));
        grid->addWidget(new QLabel(imageSizeTexts(labels[side]), this), side, 0);
        grid->addWidget(m_field[side], side, 1);
        grid->addWidget(m_unit[side], side, 2);
    }
    m_resolution = new QLineEdit(this);
    grid->addWidget(new QLabel(this), 2, 0);
    grid->addWidget(m_resolution, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("dpi"), this), 2, 2);
    layout->addLayout(grid);
    m_constrain = new QCheckBox(imageSizeTexts(kTextConstrain), this);
    m_constrain->setChecked(true);
    layout->addWidget(m_constrain);
    layout->addWidget(vemo::okCancelButtons(this));
    // textEdited comes only from the user's typing, not from setText(), so when edited() rewrites
    // the other field it does not set off that field's handler in turn.
    connect(m_field[0], &QLineEdit::textEdited, this, &DialogTimeline::onEditWidth);
    connect(m_field[1], &QLineEdit::textEdited, this, &DialogTimeline::onEditHeight);
    // Connected after the items are in: adding the first one moves the index from -1 to 0, which
    // would otherwise already run unitChanged().
    connect(m_unit[0], qOverload<int>(&QComboBox::currentIndexChanged), this, &DialogTimeline::onComboWidthUnit);
    connect(m_unit[1], qOverload<int>(&QComboBox::currentIndexChanged), this, &DialogTimeline::onComboHeightUnit);
}

// Writes plain pixel numbers and leaves the unit boxes alone, so it belongs before the dialog
// runs, while both still stand at pixels.
void DialogTimeline::setDocumentSize(int width, int height, int dpi)
{
    const int sizes[] = {width, height};
    for (int side = 0; side < 2; ++side) {
        m_start[side] = m_last[side] = sizes[side];
        m_field[side]->setText(QString::number(sizes[side]));
    }
    m_resolution->setText(QString::number(dpi));
}

int DialogTimeline::resolution() const { return m_resolution->text().toInt(); }

int DialogTimeline::pixels(int side) const
{
    const QString text = m_field[side]->text();
    const int dpi = resolution();
    int value = 0;
    switch (m_unit[side]->currentIndex()) {
    case kPercent:
        // Percent counts from the starting size, not from the last one typed: 50 with a start of
        // 1600 gives 800. The product is formed in 64 bits and the division drops the fraction.
        // toInt() reads whole numbers only, so "12.5" counts as 0 here and in the pixel case.
        value = int(int64_t(text.toInt()) * m_start[side] / 100);
        break;
    case kCm:
        value = cmToPixel(text.toDouble(), dpi);
        break;
    case kInch:
        value = inchToPixel(text.toDouble(), dpi);
        break;
    default:
        value = text.toInt();
        break;
    }
    // An empty or unreadable field therefore gives 1, not 0.
    return std::clamp(value, 1, kMaxSide);
}

int DialogTimeline::widthPixels() const { return pixels(0); }
int DialogTimeline::heightPixels() const { return pixels(1); }

void DialogTimeline::onEditWidth(const QString&) { edited(0); }
void DialogTimeline::onEditHeight(const QString&) { edited(1); }
void DialogTimeline::onComboWidthUnit(int) { unitChanged(0); }
void DialogTimeline::onComboHeightUnit(int) { unitChanged(1); }

void DialogTimeline::edited(int side)
{
    // Stored before the box is looked at, so a later change of unit finds the typed size with or
    // without kept proportions.
    m_last[side] = pixels(side);
    if (!m_constrain->isChecked())
        return;
    const int other = 1 - side;
    QLineEdit* field = m_field[other];
    const int unit = m_unit[other]->currentIndex();
    // Two percent fields share the same number, so the text is copied as typed. Otherwise the
    // percentage is worked out from pixels: 800 typed with a start of 1600 puts 50 in the other
    // field.
    if (unit == kPercent) {
        if (m_unit[side]->currentIndex() == kPercent)
            field->setText(m_field[side]->text());
        else
            field->setText(QString::number(int64_t(m_last[side]) * 100 / std::max(1, m_start[side])));
        return;
    }
    // Scales by the starting proportions: from 1600 by 1200, a width of 800 gives 800 * 1200 /
    // 1600 = 600. Using the starting sizes each time keeps rounding from adding up over many
    // keystrokes.
    const double v = double(m_last[side]) * m_start[other] / std::max(1, m_start[side]);
    if (unit == kCm)
        field->setText(twoDecimals(pixelToCm(v, resolution())));
    else if (unit == kInch)
        field->setText(twoDecimals(pixelToInch(v, resolution())));
    else
        field->setText(QString::number(std::llround(v)));
}

// The combo has already changed when this runs while the field still holds a number in the old
// unit, so the value comes from m_last and not from pixels(). With 800 stored and a start of 1600,
// choosing percent writes 50.
void DialogTimeline::unitChanged(int side)
{
    const int last = m_last[side];
    switch (m_unit[side]->currentIndex()) {
    case kPercent:
        m_field[side]->setText(QString::number(int64_t(last) * 100 / std::max(1, m_start[side])));
        break;
    case kCm:
        m_field[side]->setText(twoDecimals(pixelToCm(last, resolution())));
        break;
    case kInch:
        m_field[side]->setText(twoDecimals(pixelToInch(last, resolution())));
        break;
    default:
        m_field[side]->setText(QString::number(last));
        break;
    }
}

void DialogTimeline::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // The width is focused and selected, so typing replaces it at once.
    m_field[0]->setFocus();
    m_field[0]->selectAll();
}

namespace vemo {

TTimelineChange applyTimelineSettings(QWidget* parent, CMangaDoc& doc, CMangaUndo& history)
{
    DialogTimeline dialog(parent);
    // A document without a size leaves the fields empty, and a side left untouched then reads as 1
    // pixel.
    if (doc.width() > 0 && doc.height() > 0)
        dialog.setDocumentSize(doc.width(), doc.height(), doc.dpi());
    if (dialog.exec() != QDialog::Accepted)
        return kTimelineUnchanged;
    const int width = dialog.widthPixels(), height = dialog.heightPixels(), dpi = dialog.resolution();
    // Compared before the command runs, since the command changes the document's size; the result
    // is needed again for endBusy() and the return value.
    const bool resize = width != doc.width() || height != doc.height();
    const TCursorHandle cursor = beginWaitCursor();
    // Only a new size gets the busy display and the progress callback; a change of resolution
    // alone passes null. The same flag guards endBusy(), so the two calls stay paired.
    if (resize)
        beginBusy();
    const TDocumentSizeResult r =
        imageSizeCommand(doc, history, width, height, dpi, kSamplingBilinear, resize ? progressCallback : nullptr);
    if (resize)
        endBusy();
    restoreCursor(cursor);
    // Shown only after the busy display has ended and the cursor is restored, as the box waits for
    // the user.
    if (r.refused)
        (void)execMessageBox(parent, QMessageBox::Warning, saveMessageTexts(kSaveTextNoMemory));
    // The command's own answer counts, so accepting the dialog is not by itself reported as a
    // change.
    if (!r.changed)
        return kTimelineUnchanged;
    return resize ? kTimelineResized : kTimelineResolution;
}

} // namespace vemo
