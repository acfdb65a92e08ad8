/*
 * Builds the text entry dialog and moves values between its controls, a process-wide memory of the
 * last choices, and a CTextInfo that loadTextInfo reads and storeTextInfo fills. The constructor
 * loads the settings into the memory, sets the controls from it and connects the handlers last. A
 * changed control marks the dialog as changed, and a 100 ms timer calls previewHook once the
 * changes have rested for a second, or at the next tick after a finished rotation. Hiding the
 * dialog writes face, size and unit back to the settings.
 */
#include "ui/dialogs/text/dialog_text.h"

#include "core/numeric.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "objects/font_list.h"
#include "objects/text_info.h"
#include "objects/text_painter.h"
#include "ui/dialogs/text/dialog_text_font.h"
#include "ui/app/widget_trace.h"
#include "ui/dialogs/text/widget_text_color.h"
#include "ui/texts/text_edit_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"

#include <QtCore/QSettings>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QTimerEvent>
#include <QtGui/QIntValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace vemo;

namespace {

// The dialog constructed last; it is null before the first one and after that one is destroyed.
DialogText* g_textDialog = nullptr;

const char* const kTextKeyFaceIndex = "text/fontIndex";
const char* const kTextKeySize = "text/fontSize";
const char* const kTextKeyUnit = "text/fontUnit";

// Empty parts are kept: an empty text gives one empty part, and "a" with a line break after it
// gives "a" and an empty part. hasText and storeTextInfo both count on this.
QStringList textDialogParts(const QString& text) { return text.split(QLatin1Char('\n')); }

double textSizeOf(const QString& text, bool* ok)
{
    const double v = text.toDouble(ok);
    if (*ok && !std::isfinite(v))
        *ok = false;
    return *ok ? v : 0.0;
}

QSpinBox* textDialogSpin(int low, int high, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(low, high);
    return box;
}

} // namespace

// Steps whole numbers in pixels or above 20, and halves otherwise. In points "24" gives "23", "20"
// gives "19.5" and "1.2" stops at "1.0". An empty result means there is no smaller step.
QString textSizeMinus(const QString& text, bool pixels)
{
    bool ok = false;
    const double v = textSizeOf(text, &ok);
    if (v <= 1.0)
        return QString();
    if (v > 20.0 || pixels)
        return QString::number(int(v - 1.0));
    return QString::number(std::max(1.0, v - 0.5), 'f', 1);
}

// The mirror of textSizeMinus, with the border at 19.5 so that the step from there lands on a
// whole number: "19.5" gives "20", while "12" gives "12.5" in points and "13" in pixels. From 1024
// up the result is empty.
QString textSizePlus(const QString& text, bool pixels)
{
    bool ok = false;
    const double v = textSizeOf(text, &ok);
    if (v >= 1024.0)
        return QString();
    if (v >= 19.5 || pixels)
        return QString::number(int(v + 1.0));
    return QString::number(v + 0.5, 'f', 1);
}

// One static object serves all dialogs of the process, so a new dialog opens with the last
// choices. The colour swatches hold pointers into it, which stay valid because it outlives every
// dialog.
TTextDialogMemory& DialogText::memory()
{
    static TTextDialogMemory m;
    return m;
}

DialogText* DialogText::instance() { return g_textDialog; }

DialogText::DialogText(QSettings* settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    g_textDialog = this;
    // This has to come before the controls are built, since they take their first values from the
    // memory.
    loadSettings();
    TTextDialogMemory& mem = memory();
    setWindowTitle(textEditTexts(kTextEditTitle));
    removeContextHelpButton(this);

    auto* layout = new QVBoxLayout(this);
    // Font name and preview.
    auto* row1 = new QHBoxLayout;
    m_face = new QComboBox(this);
    m_face->setMaxVisibleItems(30);
    auto* preview = new QPushButton(textEditTexts(kTextEditPreview), this);
    row1->addWidget(new QLabel(textEditTexts(kTextEditFontName), this), 2);
    row1->addWidget(m_face, 5);
    row1->addWidget(preview, 1);
    layout->addLayout(row1);

    // Size, its steps, unit and antialiasing.
    auto* row2 = new QHBoxLayout;
    m_size = new QComboBox(this);
    // The box must be editable before the next calls, because a combo box has no line edit to take
    // a completer or validator until then.
    m_size->setEditable(true);
    // Qt's default completer would fill in a match from the list while a number is being typed,
    // such as "10" for "1".
    m_size->setCompleter(nullptr);
    m_size->setMaxVisibleItems(30);
    for (const char* s : {"3", "6", "8", "10", "12", "14", "18", "24", "30", "36", "48", "60", "72",
                          "96", "128", "196", "256", "512"})
        m_size->addItem(QString::fromLatin1(s));
    m_size->lineEdit()->setValidator(new QIntValidator(1, 1024, m_size));
    m_size->setEditText(QString::number(mem.size, 'g', 6));
    m_minus = new QToolButton(this);
    m_minus->setText(QStringLiteral("-"));
    m_plus = new QToolButton(this);
    m_plus->setText(QStringLiteral("+"));
    m_unit = new QComboBox(this);
    m_unit->addItem(QStringLiteral("pt"));
    m_unit->addItem(QStringLiteral("pixel"));
    // The unit may come from the settings file with any value, so it is forced to one of the two
    // rows; row 1 means pixels.
    m_unit->setCurrentIndex(std::clamp(mem.unit, 0, 1));
    m_antialias = new QCheckBox(textEditTexts(kTextEditAntialias), this);
    m_antialias->setChecked(mem.antialias);
    row2->addWidget(new QLabel(textEditTexts(kTextEditTextSize), this), 100);
    row2->addWidget(m_size, 75);
    row2->addWidget(m_minus, 0);
    row2->addWidget(m_plus, 0);
    row2->addWidget(m_unit, 75);
    row2->addWidget(m_antialias, 150);
    layout->addLayout(row2);

    // Spacings.
    auto* row3 = new QHBoxLayout;
    m_charSpacing = textDialogSpin(-512, 512, this);
    m_charSpacing->setValue(mem.charSpacing);
    m_lineSpacing = textDialogSpin(-512, 512, this);
    m_lineSpacing->setValue(mem.lineSpacing);
    row3->addWidget(new QLabel(textEditTexts(kTextEditTextSpacing), this), 4);
    row3->addWidget(m_charSpacing, 3);
    row3->addWidget(new QLabel(textEditTexts(kTextEditLineSpacing), this), 4);
    row3->addWidget(m_lineSpacing, 3);
    row3->addWidget(new QLabel(this), 1);
    layout->addLayout(row3);

    // Alignment and style.
    auto* row4 = new QHBoxLayout;
    m_align = new QComboBox(this);
    for (int id : {kTextEditAlignLeft, kTextEditAlignCenter, kTextEditAlignRight})
        m_align->addItem(textEditTexts(id));
    m_align->setCurrentIndex(std::clamp(mem.align, 0, 2));
    m_bold = new QCheckBox(textEditTexts(kTextEditBold), this);
    m_bold->setChecked(mem.bold);
    m_italic = new QCheckBox(textEditTexts(kTextEditItalic), this);
    m_italic->setChecked(mem.italic);
    m_strike = new QCheckBox(textEditTexts(kTextEditStrikeOut), this);
    m_strike->setChecked(mem.strikeOut);
    row4->addWidget(m_align);
    row4->addWidget(m_bold);
    row4->addWidget(m_italic);
    row4->addWidget(m_strike);
    layout->addLayout(row4);

    // Text colour.
    auto* row5 = new QHBoxLayout;
    m_textColor = new WidgetTextColor(this);
    m_textColor->setColor(&mem.textColor);
    row5->addWidget(new QLabel(textEditTexts(kTextEditTextColor), this), 2);
    row5->addWidget(m_textColor, 1);
    row5->addStretch(5);
    layout->addLayout(row5);

    // The two edges.
    const auto edgeRow = [this](int n, QSpinBox*& width, QLabel*& colorLabel,
                                WidgetTextColor*& swatch, uint32_t* colour, QPushButton*& button,
                                int buttonText) {
        // Fills the members passed by reference and returns the row without a parent; addLayout
        // takes ownership of it. The width starts at 0, as edge widths are not part of the memory.
        auto* row = new QHBoxLayout;
        width = textDialogSpin(0, 32, this);
        colorLabel =
            new QLabel(textEditTexts(kTextEditEdgeColor) + QStringLiteral(" %1").arg(n), this);
        swatch = new WidgetTextColor(this);
        swatch->setColor(colour);
        button = new QPushButton(textEditTexts(buttonText), this);
        button->setMaximumHeight(scaleUi(24));
        row->addWidget(
            new QLabel(textEditTexts(kTextEditEdgeWidth) + QStringLiteral(" %1").arg(n), this), 1);
        row->addWidget(width, 1);
        row->addWidget(new QLabel(QStringLiteral("px"), this), 1);
        row->addStretch(1);
        row->addWidget(colorLabel, 1);
        row->addWidget(swatch, 1);
        row->addWidget(button, 2);
        return row;
    };
    layout->addLayout(edgeRow(1, m_edge1, m_edgeColorLabel1, m_edgeColor1, &mem.edgeColor1, m_clear,
                              kTextEditClear));
    layout->addLayout(edgeRow(2, m_edge2, m_edgeColorLabel2, m_edgeColor2, &mem.edgeColor2,
                              m_exchange, kTextEditExchange));

    // Rotation.
    auto* row8 = new QHBoxLayout;
    m_rotSlider = new QSlider(Qt::Horizontal, this);
    m_rotSlider->setRange(-180, 180);
    m_rotSlider->setValue(0);
    m_rotCombo = new QComboBox(this);
    m_rotCombo->setEditable(true);
    for (const char* s : {"-180", "-135", "-90", "-45", "0", "45", "90", "135", "180"})
        m_rotCombo->addItem(QString::fromLatin1(s));
    // Adding items selects the first one, -180, so the selection is dropped before 0 is shown as
    // free text.
    m_rotCombo->setCurrentIndex(-1);
    m_rotCombo->setEditText(QStringLiteral("0"));
    row8->addWidget(new QLabel(textEditTexts(kTextEditRotation), this), 2);
    row8->addWidget(m_rotSlider, 4);
    row8->addWidget(m_rotCombo, 1);
    row8->addWidget(new QLabel(textEditTexts(kTextEditDegrees), this), 1);
    layout->addLayout(row8);

    m_editor = new QPlainTextEdit(this);
    layout->addWidget(m_editor);
    m_buttons = okCancelButtons(this);
    layout->addWidget(m_buttons);

    if (ensureTextFaceList()) {
        // A new face list starts the edges from white inside, black outside.
        mem.edgeColor1 = 0xFFFFFFFFu;
        mem.edgeColor2 = 0xFF000000u;
    }
    // Rows follow the order of textFaceNames(), so a row number is also the face's index there.
    // storeTextInfo relies on this, and sorting the box would break it.
    for (const std::wstring& face : textFaceNames())
        m_face->addItem(QString::fromStdWString(face));
    // A remembered index may not fit the present list, for example after fonts were removed; the
    // box then keeps its first row.
    if (mem.faceIndex >= 0 && mem.faceIndex < m_face->count())
        m_face->setCurrentIndex(mem.faceIndex);

    // Connected only now so that filling the controls above runs no handler. activated and clicked
    // report user actions alone, while valueChanged and editTextChanged also fire when code sets a
    // value; loadTextInfo and the rotation handlers have to allow for that.
    connect(m_face, QOverload<int>::of(&QComboBox::activated), this, &DialogText::onFontSelect);
    connect(preview, &QPushButton::clicked, this, &DialogText::onFontPreview);
    connect(m_size, &QComboBox::editTextChanged, this, &DialogText::onCharSize);
    connect(m_minus, &QToolButton::clicked, this, &DialogText::onSizeMinus);
    connect(m_plus, &QToolButton::clicked, this, &DialogText::onSizePlus);
    connect(m_charSpacing, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DialogText::onCharSpacing);
    connect(m_lineSpacing, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DialogText::onLineSpacing);
    connect(m_edge1, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogText::onEdge);
    connect(m_edge2, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogText::onEdge);
    connect(m_clear, &QPushButton::clicked, this, &DialogText::onClear);
    connect(m_exchange, &QPushButton::clicked, this, &DialogText::onSwap);
    for (QCheckBox* box : {m_bold, m_italic, m_strike, m_antialias})
        connect(box, &QCheckBox::clicked, this, &DialogText::onBoldItalicStrike);
    connect(m_align, QOverload<int>::of(&QComboBox::activated), this,
            &DialogText::onBoldItalicStrike);
    connect(m_unit, QOverload<int>::of(&QComboBox::activated), this,
            &DialogText::onBoldItalicStrike);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &DialogText::onBoldItalicStrike);
    connect(m_rotSlider, &QSlider::sliderMoved, this, &DialogText::onSliderRot);
    connect(m_rotSlider, &QSlider::valueChanged, this, &DialogText::onSliderRot);
    connect(m_rotSlider, &QSlider::sliderReleased, this, &DialogText::onSliderRotDone);
    connect(m_rotCombo, QOverload<int>::of(&QComboBox::activated), this, &DialogText::onComboRot);
    connect(m_rotCombo, &QComboBox::editTextChanged, this, &DialogText::onComboRot2);

    updateEdgeControls();
    m_timer = startTimer(100);
    m_lastChange = 0;
    m_changed = false;
}

DialogText::~DialogText()
{
    // A newer dialog may have taken the pointer over, and destroying the older one must not clear
    // it.
    if (g_textDialog == this)
        g_textDialog = nullptr;
}

QPushButton* DialogText::okButton() const { return m_buttons->button(QDialogButtonBox::Ok); }

QSize DialogText::sizeHint() const { return QSize(450, 1); }

void DialogText::markChanged()
{
    m_lastChange = elapsedMs();
    m_changed = true;
}

void DialogText::markChangedNow()
{
    // A second back: due at the next tick, however young the process is.
    m_lastChange = elapsedMs() - 1000;
    m_changed = true;
}

// True when a preview was due, with or without a hook. Each new change restarts the second:
// changes at 0 and 600 ms give one preview, at the first tick from 1600 ms on.
bool DialogText::previewTick(int64_t nowMs)
{
    if (!m_changed || uint64_t(nowMs - m_lastChange) < 1000u)
        return false;
    // Cleared before the hook runs, so a change marked during the preview stays pending for a
    // later tick.
    m_changed = false;
    if (previewHook)
        previewHook(*this);
    return true;
}

void DialogText::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        (void)previewTick(elapsedMs());
    else
        QDialog::timerEvent(event);
}

void DialogText::setForNewText(bool antialias, uint32_t foreColor)
{
    m_editor->clear();
    okButton()->setEnabled(false);
    m_antialias->setChecked(antialias);
    // setChecked does not emit clicked, so the memory has to be set by hand here.
    memory().antialias = antialias;
    // The top byte is alpha and is forced to full: 0x00112233 becomes 0xFF112233.
    memory().textColor = foreColor | 0xFF000000u;
    updateEdgeControls();
}

bool DialogText::hasText() const
{
    const QStringList parts = textDialogParts(m_editor->toPlainText());
    // Only a completely empty editor counts as no text; a single line break splits into two parts
    // and so counts as text.
    return !(parts.size() == 1 && parts[0].isEmpty());
}

void DialogText::loadTextInfo(const CTextInfo& text)
{
    TTextDialogMemory& mem = memory();
    m_editor->clear();
    QString all;
    // Each line gets a line break, the last one too: "ab" and "cd" end with an empty third part,
    // which storeTextInfo removes again, so the two lines survive the round trip.
    for (const std::wstring& line : text.lines)
        all += QString::fromStdWString(line) + QLatin1Char('\n');
    m_editor->setPlainText(all);
    m_changed = false;
    const int face = m_face->findText(QString::fromStdWString(text.face), Qt::MatchExactly
                                                                              | Qt::MatchCaseSensitive);
    // A face that is not in the list leaves the selected row as it is.
    if (face >= 0)
        m_face->setCurrentIndex(face);
    m_size->setEditText(QString::number(text.size, 'g', 6));
    m_unit->setCurrentIndex(std::clamp(text.unit, 0, 1));
    m_charSpacing->setValue(saturateTrunc(text.charSpacing));
    m_lineSpacing->setValue(saturateTrunc(text.lineSpacing));
    m_antialias->setChecked(text.antialias);
    m_align->setCurrentIndex(std::clamp(text.align, 0, 2));
    m_bold->setChecked(text.bold);
    m_italic->setChecked(text.italic);
    m_strike->setChecked(text.strikeOut);
    mem.textColor = text.color;
    m_edge1->setValue(text.edgeWidth[0]);
    m_edge2->setValue(text.edgeWidth[1]);
    // The colour of an edge of width 0 is not taken over, so the remembered colour remains ready
    // for when that edge gets a width.
    if (text.edgeWidth[0] > 0)
        mem.edgeColor1 = text.edgeColor[0];
    if (text.edgeWidth[1] > 0)
        mem.edgeColor2 = text.edgeColor[1];
    // Rotation is shown in whole degrees, and the slider limits it to -180 to 180.
    const int degrees = saturateRound(radToDeg(text.rotation));
    m_rotSlider->setValue(degrees);
    m_rotCombo->setCurrentIndex(-1);
    m_rotCombo->setEditText(QString::number(degrees));
    okButton()->setEnabled(hasText());
    updateEdgeControls();
    // The setters above ran handlers that marked changes, the rotation box even as due at once.
    // Without this reset, loading a text would trigger a preview.
    m_changed = false;
    update();
}

void DialogText::storeTextInfo(CTextInfo& text)
{
    TTextDialogMemory& mem = memory();
    QStringList parts = textDialogParts(m_editor->toPlainText());
    // A trailing line break adds no line.
    if (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast();
    text.lines.clear();
    for (const QString& part : parts)
        text.lines.push_back(part.toStdWString());
    bool ok = false;
    const double size = textSizeOf(m_size->currentText(), &ok);
    // A size that is not a number, or below the smallest the dialog offers,
    // keeps the text's size: a zero-height font draws nothing.
    if (ok && size >= 1.0)
        text.size = size;
    text.unit = m_unit->currentIndex();
    text.charSpacing = m_charSpacing->value();
    text.lineSpacing = m_lineSpacing->value();
    text.antialias = m_antialias->isChecked();
    // The slider is the source of the angle, not the box, whose text may be half typed.
    text.rotation = degToRad(m_rotSlider->value());
    text.align = m_align->currentIndex();
    text.bold = m_bold->isChecked();
    text.italic = m_italic->isChecked();
    text.strikeOut = m_strike->isChecked();
    const int face = m_face->currentIndex();
    const auto& names = textFaceNames();
    // With no valid row the text keeps its face, character set and vertical flag. The names and
    // character sets are read with the same index, so the two lists must stay parallel.
    if (face >= 0 && size_t(face) < names.size()) {
        text.setFace(names[size_t(face)], textFaceCharsets()[size_t(face)]);
        text.vertical = isVerticalFace(names[size_t(face)]);
    }
    text.color = mem.textColor;
    text.edgeColor[0] = mem.edgeColor1;
    text.edgeWidth[0] = m_edge1->value();
    text.edgeColor[1] = mem.edgeColor2;
    text.edgeWidth[1] = m_edge2->value();
    // No handler remembers these four values, so they reach the memory only when a text is stored.
    mem.align = text.align;
    mem.bold = text.bold;
    mem.italic = text.italic;
    mem.strikeOut = text.strikeOut;
}

// The second edge depends on the first: at a first width of 0 its width box is disabled but keeps
// its value. Exchange needs both widths, so 2 and 0 leave it disabled.
void DialogText::updateEdgeControls()
{
    const int w1 = m_edge1->value();
    const int w2 = m_edge2->value();
    m_edgeColorLabel1->setEnabled(w1 != 0);
    m_edgeColorLabel2->setEnabled(w2 != 0);
    m_edge2->setEnabled(w1 != 0);
    m_exchange->setEnabled(w1 != 0 && w2 != 0);
}

// Selecting a row from code does not emit activated, so this does the work of onFontSelect itself.
// A row outside the list changes nothing.
void DialogText::selectFontRow(int row)
{
    if (row < 0 || row >= m_face->count())
        return;
    m_face->setCurrentIndex(row);
    memory().faceIndex = row;
    markChanged();
}

// Values found in the settings replace the remembered ones, and missing keys leave them alone.
// Face index and unit are taken unchecked here; the constructor limits them when it sets the
// controls.
void DialogText::loadSettings()
{
    if (!m_settings)
        return;
    TTextDialogMemory& mem = memory();
    if (m_settings->contains(QLatin1String(kTextKeyFaceIndex)))
        mem.faceIndex = saturateTrunc(m_settings->value(QLatin1String(kTextKeyFaceIndex)).toDouble());
    if (m_settings->contains(QLatin1String(kTextKeySize))) {
        bool ok = false;
        const double v = m_settings->value(QLatin1String(kTextKeySize)).toDouble(&ok);
        if (ok && std::isfinite(v) && v >= 1.0)
            mem.size = v;
    }
    if (m_settings->contains(QLatin1String(kTextKeyUnit)))
        mem.unit = saturateTrunc(m_settings->value(QLatin1String(kTextKeyUnit)).toDouble());
}

void DialogText::saveSettings()
{
    if (!m_settings)
        return;
    const TTextDialogMemory& mem = memory();
    m_settings->setValue(QLatin1String(kTextKeyFaceIndex), mem.faceIndex);
    m_settings->setValue(QLatin1String(kTextKeySize), mem.size);
    m_settings->setValue(QLatin1String(kTextKeyUnit), mem.unit);
}

void DialogText::onFontSelect(int index)
{
    memory().faceIndex = index;
    markChanged();
}

void DialogText::onFontPreview(bool)
{
    DialogTextFont picker(this);
    // exec() runs its own event loop, so the 100 ms timer goes on and previews can still appear
    // while the picker is open.
    picker.exec();
}

void DialogText::onCharSize()
{
    bool ok = false;
    const double v = textSizeOf(m_size->currentText(), &ok);
    // A box emptied or below the smallest size on the way to a new number
    // keeps the last real size: remembered and saved, 0 would open the next
    // dialog at a size no text can take.
    if (ok && v >= 1.0)
        memory().size = v;
    markChanged();
}

void DialogText::onSizeMinus()
{
    const QString next = textSizeMinus(m_size->currentText(), m_unit->currentIndex() == 1);
    if (next.isEmpty())
        return;
    // Setting the text runs onCharSize, which puts the new size into the memory.
    m_size->setEditText(next);
    markChanged();
}

void DialogText::onSizePlus()
{
    const QString next = textSizePlus(m_size->currentText(), m_unit->currentIndex() == 1);
    if (next.isEmpty())
        return;
    m_size->setEditText(next);
    markChanged();
}

void DialogText::onCharSpacing(int value)
{
    memory().charSpacing = value;
    markChanged();
}

void DialogText::onLineSpacing(int value)
{
    memory().lineSpacing = value;
    markChanged();
}

void DialogText::onEdge(int)
{
    updateEdgeControls();
    markChanged();
}

void DialogText::onClear(bool)
{
    memory().edgeColor1 = 0xFFFFFFFFu;
    memory().edgeColor2 = 0xFF000000u;
    // setValue emits nothing when the width is already 0, so the steps below are needed for a
    // clear that changes only the colours.
    m_edge1->setValue(0);
    m_edge2->setValue(0);
    update();
    updateEdgeControls();
    markChanged();
}

void DialogText::onSwap(bool)
{
    std::swap(memory().edgeColor1, memory().edgeColor2);
    // The first width is saved because the next line overwrites it: 2 and 5 become 5 and 2. Equal
    // widths emit no signal, so the change is marked explicitly below.
    const int w1 = m_edge1->value();
    m_edge1->setValue(m_edge2->value());
    m_edge2->setValue(w1);
    update();
    updateEdgeControls();
    markChanged();
}

// Shared by the check boxes, the alignment, the unit and the editor, so each of them also
// refreshes the OK button, which is enabled only while there is text.
void DialogText::onBoldItalicStrike()
{
    memory().antialias = m_antialias->isChecked();
    memory().unit = m_unit->currentIndex();
    okButton()->setEnabled(hasText());
    markChanged();
}

void DialogText::onSliderRot(int value)
{
    const QString text = QString::number(value);
    if (m_rotCombo->currentText() != text) {
        // The slider leads here: the box's own road would preview at once.
        const QSignalBlocker quiet(m_rotCombo);
        m_rotCombo->setEditText(text);
    }
    markChanged();
}

// Letting go ends the drag, so the preview need not wait out the second that each movement
// restarts.
void DialogText::onSliderRotDone() { markChangedNow(); }

void DialogText::onComboRot(int)
{
    bool ok = false;
    const int value = m_rotCombo->currentText().toInt(&ok, 10);
    // An emptied box or a lone "-" is not a number yet and leaves the slider alone.
    if (!ok)
        return;
    // A new value runs onSliderRot, which marks an ordinary change, so markChangedNow has to come
    // after it to win. Typing 200 with the slider at 0 moves it to 180, and onSliderRot writes 180
    // back into the box.
    m_rotSlider->setValue(value);
    markChangedNow();
}

void DialogText::onComboRot2(const QString&) { onComboRot(0); }

void DialogText::showEvent(QShowEvent* event)
{
    placeDialogWithSizeOnShow(this);
    QDialog::showEvent(event);
    // For the scenarios: where to type and what to press, once laid out.
    QTimer::singleShot(0, this, [this] {
        traceWidget(QStringLiteral("text"), QStringLiteral("TextEditor"), m_editor);
        traceWidget(QStringLiteral("text"), QStringLiteral("TextOk"), okButton());
    });
}

void DialogText::hideEvent(QHideEvent* event)
{
    keepDialogGeometry(this);
    // Runs on every hide, so face, size and unit are saved after Cancel as well as after OK.
    saveSettings();
    QDialog::hideEvent(event);
}
