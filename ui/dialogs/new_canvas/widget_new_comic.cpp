/*
 * Builds the comic page and works out from its fields the document size in pixels and the guide
 * that describes the page. Each of the four sizes has a text, a unit box and a remembered unit and
 * pixel count. The document size and the guide come from the texts and boxes, while the counts are
 * refreshed by edits, unit picks and templates. A template fills all four sizes in centimetres,
 * and the four-panel templates and the spread switch exclude each other.
 */
#include "ui/dialogs/new_canvas/widget_new_comic.h"

#include "core/numeric.h"
#include "objects/comic_page.h"
#include "objects/comic_page_size.h"
#include "ui/texts/document_dialog_texts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Text that is not a number, an empty field included, counts as 0.
double numberOf(const QLineEdit* field)
{
    return field->text().toDouble();
}

QComboBox* millimetreBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItem(QStringLiteral("mm"));
    box->setEnabled(false);
    return box;
}

// Each cell is a widget and its stretch. The row has no parent until the caller adds it to a
// layout, which then owns it.
QHBoxLayout* rowOf(std::initializer_list<std::pair<QWidget*, int>> cells)
{
    auto* row = new QHBoxLayout;
    for (const auto& cell : cells)
        row->addWidget(cell.first, cell.second);
    return row;
}

} // namespace

WidgetNewComic::WidgetNewComic(QWidget* parent) : QWidget(parent)
{
    using namespace vemo;
    m_template = new QComboBox(this);
    // onTemplateSelect() and isYonkoma() go by this order: 0 is blank, 1 to 4 are A4, A5, B4 and
    // B5, and 5 and 6 are the four-panel templates.
    for (const QString& entry : {QString(), QStringLiteral("A4"), QStringLiteral("A5"),
                                 QStringLiteral("B4"), QStringLiteral("B5"),
                                 newImageTexts(18), newImageTexts(26)})
        m_template->addItem(entry);
    m_resolution = new QComboBox(this);
    m_resolution->setEditable(true);
    // What is typed is the resolution, not completed to an entry's.
    m_resolution->setCompleter(nullptr);
    for (const char* dpi : {"300", "350", "600"})
        m_resolution->addItem(QString::fromLatin1(dpi));
    // Set before the sizes below, whose counts are computed with dpi(), which reads this text.
    m_resolution->setEditText(QStringLiteral("600"));
    m_background = new QComboBox(this);
    m_background->addItem(newImageTexts(kNewImageTransparent));
    m_background->addItem(newImageTexts(kNewImageWhite));

    const char* starts[4] = {"20", "30", "15", "20"};
    for (int i = 0; i < 4; ++i) {
        TSizeSide& s = m_sides[i];
        s.field = new QLineEdit(QString::fromLatin1(starts[i]), this);
        setupSizeField(s.field, this);
        s.unitBox = new QComboBox(this);
        fillUnitBox(s.unitBox);
        s.unitBox->setCurrentIndex(kUnitCm);
        s.unit = kUnitCm;
        s.count = cmToPixel(QString::fromLatin1(starts[i]).toDouble(), dpi());
    }
    m_bleed = new QLineEdit(QStringLiteral("5"), this);
    setupSizeField(m_bleed, this);
    m_frameWidth = new QSpinBox(this);
    m_frameWidth->setRange(1, 100);
    m_frameWidth->setValue(16);
    m_caption = new QLabel(this);
    m_spread = new QCheckBox(newImageTexts(27), this);
    m_spine = new QLineEdit(QStringLiteral("0"), this);
    m_spine->setEnabled(false);
    m_spine->setAttribute(Qt::WA_InputMethodEnabled, false);

    auto* layout = new QVBoxLayout(this);
    const auto label = [this](int id) { return new QLabel(newImageTexts(id), this); };
    layout->addLayout(rowOf({{label(15), 1}, {m_template, 2}}));
    layout->addLayout(
        rowOf({{label(kNewImageResolution), 1}, {m_resolution, 1},
               {new QLabel(QStringLiteral("dpi"), this), 1}}));
    layout->addLayout(rowOf({{label(kNewImageBackground), 4}, {m_background, 5},
                             {new QLabel(this), 3}}));
    for (int group = 0; group < 2; ++group) {
        auto* box = new QGroupBox(newImageTexts(group == 0 ? 12 : 13), this);
        auto* inner = new QVBoxLayout(box);
        for (int k = 0; k < 2; ++k) {
            // The index follows TField: group 1 with k 0 gives 2, kInnerWidth.
            const TSizeSide& s = m_sides[group * 2 + k];
            inner->addLayout(rowOf({{label(k == 0 ? kNewImageWidth : kNewImageHeight), 1},
                                    {s.field, 1}, {s.unitBox, 1}}));
        }
        layout->addWidget(box);
    }
    layout->addLayout(rowOf({{label(14), 1}, {m_bleed, 1}, {millimetreBox(this), 1}}));
    layout->addLayout(rowOf({{label(28), 3}, {m_frameWidth, 2},
                             {new QLabel(QStringLiteral("px"), this), 1}, {m_caption, 3}}));
    layout->addLayout(rowOf({{new QLabel(this), 1}, {m_spread, 2}}));
    layout->addLayout(rowOf({{label(30), 1}, {m_spine, 1}, {millimetreBox(this), 1}}));
    layout->addStretch();

    // Connected last, because filling the boxes above would otherwise call slots that use widgets
    // not yet created. The caption is therefore brought up to date by hand at the end.
    connect(m_template, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetNewComic::onTemplateSelect);
    connect(m_spread, &QCheckBox::clicked, this, &WidgetNewComic::onCheckSpread);
    connect(m_frameWidth, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &WidgetNewComic::updateCaption);
    connect(m_resolution, &QComboBox::editTextChanged, this, &WidgetNewComic::updateCaption);
    for (int i = 0; i < 4; ++i) {
        // m_sides is a member array, so the captured pointer stays valid as long as the page
        // exists.
        TSizeSide* side = &m_sides[i];
        connect(side->field, &QLineEdit::textEdited, this,
                [this, side] { CSizeFieldPair::read(*side, dpi()); });
        connect(side->unitBox, QOverload<int>::of(&QComboBox::activated), this,
                [this, side](int unit) { CSizeFieldPair::pickUnit(*side, unit, dpi()); });
    }
    updateCaption();
}

int WidgetNewComic::dpi() const
{
    return resolutionFromText(m_resolution->currentText());
}

bool WidgetNewComic::isYonkoma() const
{
    const int index = m_template->currentIndex();
    return index == kTemplateYonkoma || index == kTemplateYonkomaTitle;
}

void WidgetNewComic::updateFrameWidthState()
{
    m_frameWidth->setEnabled(isYonkoma());
    m_caption->setEnabled(isYonkoma());
    updateCaption();
}

void WidgetNewComic::updateCaption()
{
    // Shows the frame width as it measures in print: 16 px at 600 dpi is 0.68 mm.
    const int r = static_cast<int>(m_resolution->currentText().toDouble());
    const double mm = vemo::pixelToCm(m_frameWidth->value(), r) * 10.0;
    m_caption->setText(QString::number(mm, 'f', 2) + QStringLiteral(" mm"));
}

void WidgetNewComic::updatePixelSizes()
{
    for (TSizeSide& side : m_sides)
        CSizeFieldPair::read(side, dpi());
}

void WidgetNewComic::setSizeUnit(int field, int index)
{
    if (field < 0 || field > 3)
        return;
    // setCurrentIndex() does not emit activated, so pickUnit() is not run from here.
    m_sides[field].unit = index;
    m_sides[field].unitBox->setCurrentIndex(index);
}

int WidgetNewComic::backgroundIndex() const
{
    return m_background->currentIndex();
}

void WidgetNewComic::setBackgroundIndex(int index)
{
    m_background->setCurrentIndex(index);
}

void WidgetNewComic::onTemplateSelect(int index)
{
    // Done for entry 0 too, so that leaving a four-panel template disables the frame width box;
    // entry 0 then leaves the sizes alone.
    updateFrameWidthState();
    if (index <= 0 || index > kTemplateYonkomaTitle)
        return;
    vemo::TComicPageSize page;
    page.setB4Template();
    if (index == 1)
        page.setA4Template();
    else if (index == 2)
        page.setA5Template();
    else if (index == 4)
        page.setB5Template();
    else
        page.setB4Template2();
    const double values[4] = {page.outerWidth, page.outerHeight, page.innerWidth,
                              page.innerHeight};
    for (int i = 0; i < 4; ++i) {
        // setText() does not emit textEdited, so the edit handler does not run and the count is
        // set here.
        m_sides[i].field->setText(QString::number(values[i], 'g', 6));
        m_sides[i].count = vemo::cmToPixel(values[i], dpi());
    }
    // setChecked() does not emit clicked. If onCheckSpread() ran here, it would see a four-panel
    // template and set the template box back to 0.
    if (isYonkoma())
        m_spread->setChecked(false);
    for (int i = 0; i < 4; ++i)
        setSizeUnit(i, kUnitCm);
    m_bleed->setText(QStringLiteral("5"));
    updatePixelSizes();
}

void WidgetNewComic::onCheckSpread()
{
    // Selecting entry 0 runs onTemplateSelect(0), which disables the frame width box and keeps the
    // sizes.
    if (isYonkoma())
        m_template->setCurrentIndex(0);
    const bool spread = m_spread->isChecked();
    m_spine->setText(spread ? QStringLiteral("0") : QString());
    m_spine->setEnabled(spread);
}

double WidgetNewComic::pixelsOf(int field) const
{
    // Works from the text and the unit box, not from the remembered count, and leaves the rounding
    // of the sum to the callers. A pixel text of 100.7 gives 100.
    const double value = numberOf(m_sides[field].field);
    switch (m_sides[field].unitBox->currentIndex()) {
    case kUnitCm:
        return vemo::cmToPixelF(value, dpi());
    case kUnitInch:
        return vemo::inchToPixelF(value, dpi());
    default:
        return std::trunc(value);
    }
}

int WidgetNewComic::documentWidth() const
{
    // With an outer width of 20 cm, a bleed of 5 mm and a spine of 10 mm, a single page is 21 cm
    // wide and a spread 2 * 20 + 1 + 1 = 42 cm, at the current resolution. The division by 10 is
    // there because the millimetre texts are converted as if they were centimetres.
    double size = pixelsOf(kOuterWidth);
    if (m_spread->isChecked())
        size = 2 * size + vemo::cmToPixelF(numberOf(m_spine), dpi()) / 10.0;
    const double bleed = vemo::cmToPixelF(numberOf(m_bleed), dpi()) / 10.0;
    return vemo::saturateRound(bleed + bleed + size);
}

int WidgetNewComic::documentHeight() const
{
    const double bleed = vemo::cmToPixelF(numberOf(m_bleed), dpi()) / 10.0;
    return vemo::saturateRound(bleed + bleed + pixelsOf(kOuterHeight));
}

vemo::TComicGuide WidgetNewComic::guide() const
{
    vemo::TComicGuide g;
    g.defined = 1;
    g.visible = 1;
    g.spread = m_spread->isChecked() ? 1 : 0;
    g.outerWidth = numberOf(m_sides[kOuterWidth].field);
    g.outerHeight = numberOf(m_sides[kOuterHeight].field);
    g.innerWidth = numberOf(m_sides[kInnerWidth].field);
    g.innerHeight = numberOf(m_sides[kInnerHeight].field);
    g.outerWidthUnit = m_sides[kOuterWidth].unitBox->currentIndex();
    g.outerHeightUnit = m_sides[kOuterHeight].unitBox->currentIndex();
    g.innerWidthUnit = m_sides[kInnerWidth].unitBox->currentIndex();
    g.innerHeightUnit = m_sides[kInnerHeight].unitBox->currentIndex();
    // These two are stored in centimetres, 5 mm as 0.5, while the four sizes above keep the number
    // typed and its unit.
    g.nuritashi = numberOf(m_bleed) / 10.0;
    g.spineWidth = numberOf(m_spine) / 10.0;
    return g;
}
