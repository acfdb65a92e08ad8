/*
 * Shows the page guide's sizes as editable text and writes them back as one recorded change.
 * execComicGuideDialog builds a new dialog, loadFromDocument fills it, and only after OK does
 * changeComicGuideCommand get a callback to storeToDocument, so typing alone never touches the
 * document. The load has to come before the dialog runs, because the constructor puts in only
 * fixed starting numbers. Bleed and spine are millimetres in the fields but centimetres in the
 * guide, so load multiplies by ten and store divides by ten.
 */
#include "ui/dialogs/comic_guide/dialog_comic_guide.h"

#include "_manga/manga_doc.h"
#include "commands/document_settings.h"
#include "core/numeric.h"
#include "core/ui_utils.h"
#include "history/undo_history.h"
#include "ui/texts/document_dialog_texts.h"
#include "ui/widgets/size_fields.h"
#include "ui/widgets/dialog_glue.h"

#include <QtGui/QDoubleValidator>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using namespace vemo;

namespace {

// Row numbers for newImageTexts, so they have to follow the order of that text table.
constexpr int kTextFinishLine = 12;
constexpr int kTextSafeLine = 13;
constexpr int kTextBleed = 14;
constexpr int kComicGuideTextTitle = 25;
constexpr int kTextSpread = 27;
constexpr int kTextSpine = 30;
// The row that means centimetres in a box filled by fillUnitBox. The default sizes in
// loadFromDocument are centimetres and count on it being selected.
constexpr int kUnitBoxCm = 1;
// Twice the default 3 mm bleed, and the safe line 1 cm inside on each side.
constexpr double kDefaultBleedBoth = 0.6;
constexpr double kDefaultSafeMargins = 2.0;

QString comicGuideNumber(double value) { return QString::number(value, 'g', 6); }

// Adding the row to layout also moves its widgets under the widget that owns layout, so size
// fields created as children of the dialog end up inside their group box.
void comicGuideAddRow(QVBoxLayout* layout, QWidget* a, QWidget* b, QWidget* c)
{
    auto* row = new QHBoxLayout;
    row->addWidget(a, 1);
    row->addWidget(b, 1);
    row->addWidget(c, 1);
    layout->addLayout(row);
}

// Only shows the unit: the box has a single entry, cannot be changed and is not kept in m_units,
// so storeToDocument never reads it.
QComboBox* comicGuideMillimetreBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItem(QStringLiteral("mm"));
    box->setEnabled(false);
    return box;
}

} // namespace

DialogComicGuide::DialogComicGuide(QWidget* parent)
    : PlacedDialog(parent), m_validator(new QDoubleValidator(this)), m_spread(nullptr)
{
    setWindowTitle(newImageTexts(kComicGuideTextTitle));
    auto* layout = new QVBoxLayout(this);
    const char* const starts[] = {"20", "30", "15", "20", "3", "0"};
    // The fields exist before any row is built, because the rows below pick them by index. They
    // share one validator, which the dialog owns since setValidator takes no ownership.
    for (int i = 0; i < kFieldCount; ++i) {
        m_fields[i] = new QLineEdit(QString::fromLatin1(starts[i]), this);
        m_fields[i]->setValidator(m_validator);
    }
    const int groupTitles[] = {kTextFinishLine, kTextSafeLine};
    for (int g = 0; g < 2; ++g) {
        auto* group = new QGroupBox(newImageTexts(groupTitles[g]), this);
        auto* rows = new QVBoxLayout(group);
        for (int side = 0; side < 2; ++side) {
            // Follows the order of TField: the safe line (g 1) and its height (side 1) give 1 * 2
            // + 1 = 3, kInnerHeight.
            const int index = g * 2 + side;
            m_units[index] = new QComboBox(group);
            fillUnitBox(m_units[index]);
            m_units[index]->setCurrentIndex(kUnitBoxCm);
            comicGuideAddRow(rows, new QLabel(newImageTexts(side == 0 ? kNewImageWidth : kNewImageHeight), group),
                   m_fields[index], m_units[index]);
        }
        layout->addWidget(group);
    }
    comicGuideAddRow(layout, new QLabel(newImageTexts(kTextBleed), this), m_fields[kBleed], comicGuideMillimetreBox(this));
    m_spread = new QCheckBox(newImageTexts(kTextSpread), this);
    auto* spreadRow = new QHBoxLayout;
    spreadRow->addWidget(new QLabel(this), 1);
    spreadRow->addWidget(m_spread, 2);
    layout->addLayout(spreadRow);
    m_fields[kSpine]->setEnabled(false);
    // The spine field starts disabled to match the unticked box. toggled also fires when
    // loadFromDocument changes the tick from code, so the two stay in step.
    connect(m_spread, &QCheckBox::toggled, m_fields[kSpine], &QWidget::setEnabled);
    comicGuideAddRow(layout, new QLabel(newImageTexts(kTextSpine), this), m_fields[kSpine], comicGuideMillimetreBox(this));
    layout->addWidget(vemo::okCancelButtons(this));
}

// The height of 1 leaves the real height to the layout, whose minimum size keeps the rows visible.
QSize DialogComicGuide::sizeHint() const { return QSize(scaleUi(280), 1); }

void DialogComicGuide::loadFromDocument(const CMangaDoc& doc)
{
    const TComicGuide& guide = doc.comicGuide();
    if (guide.defined) {
        const double sizes[] = {guide.outerWidth, guide.outerHeight, guide.innerWidth, guide.innerHeight};
        const int units[] = {guide.outerWidthUnit, guide.outerHeightUnit, guide.innerWidthUnit,
                             guide.innerHeightUnit};
        // A unit is stored as its row in the box, so reordering the rows of fillUnitBox would
        // change the meaning of guides already stored.
        for (int i = 0; i < 4; ++i) {
            m_fields[i]->setText(comicGuideNumber(sizes[i]));
            m_units[i]->setCurrentIndex(units[i]);
        }
        m_fields[kBleed]->setText(comicGuideNumber(guide.nuritashi * 10.0));
        m_spread->setChecked(guide.spread != 0);
        // Without a spread the field shows 0 whatever width is stored, and accepting the dialog
        // then stores that 0.
        m_fields[kSpine]->setText(guide.spread ? comicGuideNumber(guide.spineWidth * 10.0) : QStringLiteral("0"));
        return;
    }
    // A document of 18.2 by 25.7 cm gets a finish line of 17.6 by 25.1 and a safe line of 15.6 by
    // 23.1. The unit boxes are not set here; they still stand at the constructor's centimetres.
    const double w = pixelToCm(doc.width(), doc.dpi());
    const double h = pixelToCm(doc.height(), doc.dpi());
    const double sizes[] = {w - kDefaultBleedBoth, h - kDefaultBleedBoth, w - kDefaultSafeMargins - kDefaultBleedBoth,
                            h - kDefaultSafeMargins - kDefaultBleedBoth};
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(QString::number(sizes[i], 'f', 1));
    m_fields[kBleed]->setText(QStringLiteral("3.0"));
    m_spread->setChecked(false);
    m_fields[kSpine]->setText(QStringLiteral("0"));
}

void DialogComicGuide::storeToDocument(CMangaDoc& doc) const
{
    TComicGuide& guide = doc.comicGuide();
    // Text that is not a number, or none, is 0.
    guide.outerWidth = m_fields[kOuterWidth]->text().toDouble();
    guide.outerHeight = m_fields[kOuterHeight]->text().toDouble();
    guide.innerWidth = m_fields[kInnerWidth]->text().toDouble();
    guide.innerHeight = m_fields[kInnerHeight]->text().toDouble();
    guide.outerWidthUnit = m_units[kOuterWidth]->currentIndex();
    guide.outerHeightUnit = m_units[kOuterHeight]->currentIndex();
    guide.innerWidthUnit = m_units[kInnerWidth]->currentIndex();
    guide.innerHeightUnit = m_units[kInnerHeight]->currentIndex();
    guide.nuritashi = m_fields[kBleed]->text().toDouble() / 10.0;
    guide.spread = m_spread->isChecked() ? 1 : 0;
    // Read even while the field is disabled: 5 typed before the spread box is unticked is stored
    // as 0.5 cm, though the next load shows 0.
    guide.spineWidth = m_fields[kSpine]->text().toDouble() / 10.0;
    // From now on loadFromDocument takes its first branch and shows these sizes instead of the
    // defaults.
    guide.defined = 1;
    guide.visible = 1;
}

namespace vemo {

bool execComicGuideDialog(QWidget* parent, CMangaDoc& doc, CMangaUndo& history)
{
    DialogComicGuide dialog(parent);
    dialog.loadFromDocument(doc);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The callback refers to the dialog on this stack, so it may run only during this call and
    // must not be kept.
    return changeComicGuideCommand(doc, history, [&dialog](CMangaDoc& d) { dialog.storeToDocument(d); });
}

} // namespace vemo
