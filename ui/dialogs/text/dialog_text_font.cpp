/*
 * Shows a scrollable list of the text faces and hands the clicked row to the open text dialog. The
 * scroll value, widget size and pointer position are fed into m_view, which draws into an image;
 * paintEvent() only copies that image, so a change of state shows up only after render(). The
 * preview text and the starting row come from DialogText::instance(), and a click reaches the
 * picker through DialogTextFont::instance(), so neither side stores a pointer to the other dialog.
 */
#include "ui/dialogs/text/dialog_text_font.h"

#include "core/ui_utils.h"
#include "objects/font_list.h"
#include "ui/dialogs/text/dialog_text.h"
#include "ui/texts/text_edit_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// The most recently constructed picker; null once that one is destroyed.
DialogTextFont* g_picker = nullptr;

// Read again at each render(), so the preview follows the editor's current text; without a text
// dialog it is empty.
std::wstring pickerEditorText()
{
    const DialogText* text = DialogText::instance();
    return text ? text->editor()->toPlainText().toStdWString() : std::wstring();
}

} // namespace

WidgetTextFont::WidgetTextFont(QWidget* parent) : QWidget(parent)
{
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // show no preview.
    setMouseTracking(true);
    // The order matters: layoutScrollBar() takes the range from the face count, and setValue()
    // clamps to that range, so the faces go in first and the starting row comes last.
    m_view.setFaces(&vemo::textFaceNames(), &vemo::textFaceCharsets());
    m_scroll = new QScrollBar(Qt::Vertical, this);
    layoutScrollBar();
    if (const DialogText* text = DialogText::instance())
        m_scroll->setValue(text->faceCombo()->currentIndex() * vemo::CFontPickerView::rowHeight());
    m_view.setScroll(m_scroll->value());
    // Connected after the starting value is set, so setting it does not already run onScroll().
    connect(m_scroll, &QScrollBar::sliderMoved, this, &WidgetTextFont::onScroll);
    connect(m_scroll, &QScrollBar::valueChanged, this, &WidgetTextFont::onScroll);
    connect(m_scroll, &QScrollBar::sliderReleased, this, &WidgetTextFont::onReleased);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

QSize WidgetTextFont::sizeHint() const { return QSize(vemo::scaleUi(500), vemo::scaleUi(400)); }

// The page is the height of the view's image, so the view must have its new size before this runs.
// With 100 faces in rows of 30 pixels and a page of 400, the range is 0 to 2600, which puts the
// last face at the bottom edge; a list shorter than the page gets the range 0 to 0.
void WidgetTextFont::layoutScrollBar()
{
    const int bar = vemo::scaleUi(20);
    m_scroll->setGeometry(width() - bar, 0, bar, height());
    const int total = vemo::CFontPickerView::rowHeight() * m_view.faceCount();
    const int page = m_view.image().height;
    m_scroll->setRange(0, std::max(0, total - page));
    m_scroll->setPageStep(std::max(1, page));
    m_scroll->setSingleStep(10);
}

void WidgetTextFont::render()
{
    m_view.setScroll(m_scroll->value());
    m_view.render(pickerEditorText());
    update();
}

// The rows move under a resting pointer, so the hover position is dropped until the next mouse
// move sets it again.
void WidgetTextFont::onScroll(int)
{
    m_view.clearPointer();
    render();
}

void WidgetTextFont::onReleased() { render(); }

void WidgetTextFont::mouseMoveEvent(QMouseEvent* event)
{
    m_view.setPointer(int(std::lround(event->localPos().x())),
                      int(std::lround(event->localPos().y())));
    render();
}

void WidgetTextFont::mousePressEvent(QMouseEvent* event)
{
    const int row = m_view.rowAt(int(std::lround(event->localPos().y())));
    if (DialogTextFont* picker = DialogTextFont::instance())
        picker->chooseRow(row);
}

// One event moves one row, however large its delta; setValue() stops at both ends of the range.
void WidgetTextFont::wheelEvent(QWheelEvent* event)
{
    const int step = vemo::CFontPickerView::rowHeight();
    m_scroll->setValue(m_scroll->value() + (event->angleDelta().y() < 0 ? step : -step));
    render();
}

void WidgetTextFont::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The view leaves out the 20 scaled pixels that layoutScrollBar() gives to the bar; both
    // widths must stay equal.
    m_view.resize(width() - vemo::scaleUi(20), height());
    layoutScrollBar();
    render();
}

void WidgetTextFont::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_view.image().drawAt(painter, 0, 0);
}

DialogTextFont::DialogTextFont(QWidget* parent) : QDialog(parent)
{
    g_picker = this;
    vemo::removeContextHelpButton(this);
    auto* layout = new QVBoxLayout(this);
    m_list = new WidgetTextFont(this);
    layout->addWidget(m_list);
    setWindowTitle(vemo::textEditTexts(vemo::kTextEditPickFont));
}

DialogTextFont::~DialogTextFont()
{
    // A newer picker may have taken the pointer over, and it must stay registered.
    if (g_picker == this)
        g_picker = nullptr;
}

DialogTextFont* DialogTextFont::instance() { return g_picker; }

void DialogTextFont::chooseRow(int row)
{
    // A click below the last face picks nothing, but still closes.
    if (DialogText* text = DialogText::instance();
        text && row >= 0 && row < m_list->view().faceCount())
        text->selectFontRow(row);
    close();
}

void DialogTextFont::showEvent(QShowEvent* event)
{
    placeDialogWithSizeOnShow(this);
    QDialog::showEvent(event);
}

// Hiding follows the close() of chooseRow() as well as the window's own close button, so the
// geometry is kept on both ways out.
void DialogTextFont::hideEvent(QHideEvent* event)
{
    keepDialogGeometry(this);
    QDialog::hideEvent(event);
}
