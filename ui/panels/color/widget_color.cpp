/*
 * Shows the paint state's foreground as swatches, decimal fields and a code beside a picker, and
 * writes edits from each of them back. The paint state holds the colours; the widgets read them
 * from there, so a change is stored first and syncColor called afterwards. Typing and pasting
 * follow that path, while a pick in the picker updates the column directly. The transparent flag
 * affects only the swatches here, and changing it calls repaintAll. Typing and the end of a drag
 * also run colorSettled, once the new foreground is stored.
 */
#include "ui/panels/color/widget_color.h"
#include "ui/widgets/paint_memory_edge.h"

#include "brush/paint_state.h"
#include "controls/color_panel.h"
#include "core/ui_utils.h"
#include "ui/texts/dialog_texts.h"
#include "ui/widgets/clickable_label.h"
#include "ui/widgets/color_picker_widget.h"

#include <QtGui/QClipboard>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QIntValidator>
#include <QtGui/QPainter>
#include <QtWidgets/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

namespace vemo {

namespace {

// The code comes without "#"; callers that show or copy one put it in front.
QString codeText(uint32_t colour) { return QString::fromStdString(colorCode(colour)); }

void setClipboardText(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace

// ---- Swatches

ColorSwatchWidget::ColorSwatchWidget(WidgetColor& panel, QWidget* parent)
    : QWidget(parent), m_panel(panel)
{
    // The product is truncated: a scale of 1.25 gives 37 pixels, not 38.
    const int side = int(30 * uiScale());
    (void)m_image.resize(side, side); // a failure keeps the 1 by 1 image
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ColorSwatchWidget::sizeHint() const { return QSize(scaleUi(30), scaleUi(30)); }

void ColorSwatchWidget::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        // The image is kept between paints, so the ground is refilled first to wipe the previous
        // swatch. The OR forces alpha to 255.
        m_image.fill(palette().color(QPalette::Window).rgb() | 0xFF000000u);
        paintSwatch(m_image);
        QPainter painter(this);
        m_image.drawAt(painter, 0, 0);
    });
}

void WidgetForeBG::paintSwatch(CImage32& image)
{
    const CPaintState& paint = m_panel.paint();
    const int side = image.width;
    // The division comes first and drops the remainder: a side of 30 gives 7 * 3 = 21. The flag is
    // the opposite of the one WidgetToumei passes, so exactly one of the two swatches is drawn
    // with it set.
    drawSwatchFrame(image, paint.foreColor(), paint.backColor(), side, (side / 4) * 3,
                    !paint.foreTransparent, uiScale());
}

void WidgetForeBG::mousePressEvent(QMouseEvent*)
{
    CPaintState& paint = m_panel.paint();
    // Leaving the transparent colour takes a press of its own, which keeps both colours in place;
    // the next press swaps them.
    if (paint.foreTransparent) {
        paint.foreTransparent = false;
        m_panel.repaintAll();
    } else if (m_panel.swapColors) {
        // With the hook set, nothing is synced or repainted here; that is left to the hook.
        m_panel.swapColors();
    } else {
        paint.swapColors();
        m_panel.syncColor();
        m_panel.repaintAll();
    }
}

void WidgetToumei::paintSwatch(CImage32& image)
{
    drawPanelFrame(image, 4, m_panel.paint().foreTransparent, uiScale());
}

void WidgetToumei::mousePressEvent(QMouseEvent*)
{
    // This sets the flag rather than toggling it, so a second press changes nothing.
    m_panel.paint().foreTransparent = true;
    m_panel.repaintAll();
}

// ---- The fields

WidgetRGBCode::WidgetRGBCode(QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // The three fields share this validator. It lets through numbers above 255, so the channel's
    // range is left to colorWithChannelText.
    auto* validator = new QIntValidator(0, 9999, this);
    // The channel letters are the colour model's own names, not words.
    const char* letters[3] = {"R", "G", "B"};
    const char* names[3] = {"ColorRed", "ColorGreen", "ColorBlue"};
    // The index is also the channel number: updateControl and onEditChannel rely on the order R,
    // G, B.
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromLatin1(letters[i]), this));
        edits[i] = new QLineEdit(QStringLiteral("0"), this);
        edits[i]->setObjectName(QLatin1String(names[i]));
        edits[i]->setValidator(validator);
        row->addWidget(edits[i]);
        box->addLayout(row);
    }
    code = new ClickableLabel(this);
    code->setText(QStringLiteral("#000000"));
    box->addWidget(code);
}

WidgetColorInfo::WidgetColorInfo(WidgetColor& panel, QWidget* parent)
    : QWidget(parent), m_panel(panel)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    auto* swatches = new QHBoxLayout;
    foreBG = new WidgetForeBG(panel, this);
    foreBG->setObjectName(QStringLiteral("ColorForeBack"));
    toumei = new WidgetToumei(panel, this);
    swatches->addWidget(foreBG);
    swatches->addWidget(toumei);
    box->addLayout(swatches);
    rgbCode = new WidgetRGBCode(this);
    box->addWidget(rgbCode);
    box->addStretch();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);

    copyCodeAction = new QAction(dialogTexts(kDialogTextCopy), this);
    copyHashCodeAction = new QAction(dialogTexts(kDialogTextCopy), this);
    pasteCodeAction = new QAction(dialogTexts(kDialogTextPaste), this);

    // textEdited fires for the user's typing but not for setText. With textChanged, the setText
    // calls in updateControl would come back into onEditChannel.
    connect(rgbCode->edits[0], &QLineEdit::textEdited, this, [this] { onEditRed(); });
    connect(rgbCode->edits[1], &QLineEdit::textEdited, this, [this] { onEditGreen(); });
    connect(rgbCode->edits[2], &QLineEdit::textEdited, this, [this] { onEditBlue(); });
    connect(rgbCode->code, &ClickableLabel::clicked, this, [this] { onColorCode(); });
    connect(copyCodeAction, &QAction::triggered, this, &WidgetColorInfo::onActCopy1);
    connect(copyHashCodeAction, &QAction::triggered, this, &WidgetColorInfo::onActCopy2);
    connect(pasteCodeAction, &QAction::triggered, this, &WidgetColorInfo::onActPaste);
}

// The height of 1 has no effect, because the vertical policy is Ignored and the layout decides the
// height.
QSize WidgetColorInfo::sizeHint() const { return QSize(scaleUi(55), 1); }

void WidgetColorInfo::updateControl()
{
    const uint32_t colour = m_panel.paint().foreColor();
    // The shifts are 16, 8 and 0, so 0xFF336699 fills the fields with 51, 102 and 153.
    for (int i = 0; i < 3; ++i)
        rgbCode->edits[i]->setText(QString::number((colour >> (16 - 8 * i)) & 0xFFu));
    rgbCode->code->setText(QLatin1Char('#') + codeText(colour));
    update();
}

void WidgetColorInfo::onEditChannel(int channel)
{
    CPaintState& paint = m_panel.paint();
    const auto colour = colorWithChannelText(
        paint.foreColor(), channel, rgbCode->edits[channel]->text().toStdString());
    // Text that yields no colour changes nothing, and the field keeps what was typed.
    if (!colour)
        return;
    paint.setForeColor(*colour);
    // This rewrites all three fields, the edited one included, from the stored colour.
    m_panel.syncColor();
    if (m_panel.colorSettled)
        m_panel.colorSettled();
}

void WidgetColorInfo::prepareCodeMenu()
{
    const QString code = codeText(m_panel.paint().foreColor());
    const QString copy = dialogTexts(kDialogTextCopy);
    const QString paste = dialogTexts(kDialogTextPaste);
    copyCodeAction->setText(copy + QStringLiteral(" (") + code + QLatin1Char(')'));
    copyHashCodeAction->setText(copy + QStringLiteral(" (#") + code + QLatin1Char(')'));
    // The actions outlive the menu, so the paste entry is first reset from its last use and
    // enabled again only if the clipboard holds a colour code. A missing clipboard counts as empty
    // text.
    pasteCodeAction->setEnabled(false);
    pasteCodeAction->setText(paste);
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const auto pasted =
        pastedColorCode(clipboard ? clipboard->text().toStdString() : std::string());
    if (pasted) {
        // The colour is kept now, so the entry applies the code it shows even if the clipboard
        // changes while the menu is open.
        pasteColor = pasted->colour;
        pasteCodeAction->setEnabled(true);
        pasteCodeAction->setText(paste + QStringLiteral(" (#") +
                                 QString::fromStdString(pasted->digits) + QLatin1Char(')'));
    }
}

void WidgetColorInfo::onColorCode()
{
    // The position is taken before the clipboard is read, so a pointer moving meanwhile does not
    // shift the menu.
    const QPoint at = QCursor::pos();
    prepareCodeMenu();
    QMenu menu(this);
    menu.addAction(copyCodeAction);
    menu.addAction(copyHashCodeAction);
    menu.addSeparator();
    menu.addAction(pasteCodeAction);
    menu.exec(at);
}

void WidgetColorInfo::onActCopy1(bool) { setClipboardText(codeText(m_panel.paint().foreColor())); }

void WidgetColorInfo::onActCopy2(bool)
{
    setClipboardText(QLatin1Char('#') + codeText(m_panel.paint().foreColor()));
}

void WidgetColorInfo::onActPaste(bool)
{
    // pasteColor is what prepareCodeMenu last stored; before any code was found it is still
    // 0xFF000000.
    m_panel.paint().setForeColor(pasteColor);
    m_panel.syncColor();
}

// ---- The panel

WidgetColor::WidgetColor(CPaintState& paint, QWidget* parent) : QWidget(parent), m_paint(paint)
{
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    m_info = new WidgetColorInfo(*this, this);
    m_picker = new WidgetColorPicker(m_paint, this);
    box->addWidget(m_info, 1);
    box->addWidget(m_picker, 100);
    setMinimumHeight(scaleUi(90));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Called for picks during a drag, so it does little: the picker already shows the colour and
    // is not synced back.
    m_picker->colorPicked = [this](uint32_t colour) {
        m_paint.setForeColor(colour);
        m_info->updateControl();
        m_info->foreBG->update();
    };
    // The rest follows once, at the end of the drag, not at every move.
    m_picker->dragEnded = [this](uint32_t colour) {
        // The final colour is stored before colorSettled runs, so its listeners read the finished
        // foreground.
        m_picker->colorPicked(colour);
        if (colorSettled)
            colorSettled();
    };
    syncColor();
}

void WidgetColor::syncColor()
{
    m_picker->syncColor();
    m_info->updateControl();
}

// Repaints without touching the fields' text; after a colour change syncColor is needed too.
void WidgetColor::repaintAll()
{
    m_info->foreBG->update();
    m_info->toumei->update();
    m_picker->update();
}

QSize WidgetColor::sizeHint() const { return QSize(scaleUi(240), scaleUi(120)); }

void WidgetColor::showEvent(QShowEvent* event)
{
    // closing starts out true, so show and hide events leave hidden alone until the owner clears
    // it.
    if (!closing)
        hidden = false;
    QWidget::showEvent(event);
}

void WidgetColor::hideEvent(QHideEvent* event)
{
    if (!closing)
        hidden = true;
    QWidget::hideEvent(event);
}

} // namespace vemo
