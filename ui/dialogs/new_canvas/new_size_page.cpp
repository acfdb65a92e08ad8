/*
 * Provides the width, height, unit and resolution controls of a canvas size page, and the rows
 * that lay them out. Each side keeps a pixel count beside its text and unit, and typing re-reads
 * the text into that count at the current resolution before sizeEdited() is called. A resolution
 * change takes the same path for both sides, while unit picks and the exchange work on the pair
 * directly. The constructor adds nothing to a layout, so a page places the controls through the
 * add functions.
 */
#include "ui/dialogs/new_canvas/new_size_page.h"

#include "ui/texts/document_dialog_texts.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

WidgetNewSizePage::WidgetNewSizePage(QWidget* parent) : QWidget(parent)
{
    // The text and the count passed in must describe the same size, because setting the initial
    // text does not run the code that reads it.
    const auto side = [this](const char* text, int count) {
        TSizeSide s;
        s.field = new QLineEdit(QString::fromLatin1(text), this);
        setupSizeField(s.field, this);
        s.unitBox = new QComboBox(this);
        fillUnitBox(s.unitBox);
        s.count = count;
        return s;
    };
    m_pair.width = side("1600", 1600);
    m_pair.height = side("1200", 1200);
    m_exchange = new QPushButton(vemo::newImageTexts(vemo::kNewImageReverse), this);
    m_resolution = new QComboBox(this);
    m_resolution->setEditable(true);
    // What is typed is the resolution, not completed to an entry's.
    m_resolution->setCompleter(nullptr);
    m_resolution->addItem(QStringLiteral("350"));
    m_resolution->addItem(QStringLiteral("600"));
    // Set before the signals are connected, so no handler runs on a half-built page.
    m_resolution->setEditText(QStringLiteral("350"));

    // textEdited comes only from the user's typing, so code that calls setText() does not re-enter
    // these handlers. The activated signal of the unit boxes is likewise sent only for a user's
    // pick.
    connect(m_pair.width.field, &QLineEdit::textEdited, this, &WidgetNewSizePage::onWidthKeyUp);
    connect(m_pair.height.field, &QLineEdit::textEdited, this, &WidgetNewSizePage::onHeightKeyUp);
    connect(m_pair.width.unitBox, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewSizePage::onUnitXChanged);
    connect(m_pair.height.unitBox, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewSizePage::onUnitYChanged);
    connect(m_resolution, &QComboBox::editTextChanged, this, &WidgetNewSizePage::onDpiChanged);
    connect(m_resolution, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewSizePage::onDpiChanged2);
    // Reacts when the button goes down, not when it is released.
    connect(m_exchange, &QPushButton::pressed, this, &WidgetNewSizePage::onExchange);
}

int WidgetNewSizePage::widthUnit() const
{
    return m_pair.width.unitBox->currentIndex();
}

int WidgetNewSizePage::heightUnit() const
{
    return m_pair.height.unitBox->currentIndex();
}

int WidgetNewSizePage::dpi() const
{
    // Parsed from the visible text, not from the selected entry, so a typed value counts as well.
    return resolutionFromText(m_resolution->currentText());
}

void WidgetNewSizePage::setDpi(int dpi)
{
    // Changing the text emits editTextChanged, so onDpiChanged() re-reads both sides; setting the
    // text already shown emits nothing.
    m_resolution->setEditText(QString::number(dpi));
}

void WidgetNewSizePage::onWidthKeyUp()
{
    CSizeFieldPair::read(m_pair.width, dpi());
    sizeEdited();
}

void WidgetNewSizePage::onHeightKeyUp()
{
    CSizeFieldPair::read(m_pair.height, dpi());
    sizeEdited();
}

void WidgetNewSizePage::onUnitXChanged(int unit)
{
    // Hands the new unit to the pair together with the resolution; sizeEdited() is not called for
    // a unit pick.
    CSizeFieldPair::pickUnit(m_pair.width, unit, dpi());
}

void WidgetNewSizePage::onUnitYChanged(int unit)
{
    CSizeFieldPair::pickUnit(m_pair.height, unit, dpi());
}

void WidgetNewSizePage::onDpiChanged(const QString&)
{
    // Treats the change as if both fields had just been typed in, so sizeEdited() runs twice, the
    // first time with the height not yet re-read.
    onWidthKeyUp();
    onHeightKeyUp();
}

void WidgetNewSizePage::onDpiChanged2(int)
{
    // Picking the entry already shown changes no text, so only this signal reports it; picking
    // another one can run the update twice, which gives the same counts.
    onDpiChanged(m_resolution->currentText());
}

void WidgetNewSizePage::onExchange()
{
    m_pair.exchange();
}

void WidgetNewSizePage::addRow(QVBoxLayout* layout, int textId, int labelStretch,
                               QWidget* control, int controlStretch, QWidget* trailing,
                               int trailingStretch)
{
    // Created without a parent; addLayout() below gives it to the page's layout.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(vemo::newImageTexts(textId), this), labelStretch);
    row->addWidget(control, controlStretch);
    // Without a trailing widget an empty stretch takes its share, so the control keeps its column
    // in line with the other rows.
    if (trailing)
        row->addWidget(trailing, trailingStretch);
    else
        row->addStretch(trailingStretch);
    layout->addLayout(row);
}

void WidgetNewSizePage::addSizeRows(QVBoxLayout* layout)
{
    addRow(layout, vemo::kNewImageWidth, 1, m_pair.width.field, 1, m_pair.width.unitBox, 1);
    addRow(layout, vemo::kNewImageHeight, 1, m_pair.height.field, 1, m_pair.height.unitBox, 1);
    auto* row = new QHBoxLayout;
    // One empty part and two for the button put it under the field and unit columns of the rows
    // above, which are split 1:1:1.
    row->addStretch(1);
    row->addWidget(m_exchange, 2);
    layout->addLayout(row);
}

void WidgetNewSizePage::addResolutionRow(QVBoxLayout* layout)
{
    addRow(layout, vemo::kNewImageResolution, 1, m_resolution, 1,
           new QLabel(QStringLiteral("dpi"), this), 1);
}
