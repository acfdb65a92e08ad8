#include "ui/dialogs/new_canvas/dialog_bg_color.h"

#include "_manga/manga_doc.h"
#include "core/ui_utils.h"
#include "ui/texts/document_dialog_texts.h"
#include "ui/widgets/dialog_position.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

WidgetColorBG::WidgetColorBG(vemo::CMangaDoc* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setMouseTracking(true);
    picker.reset();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetColorBG::sizeHint() const
{
    return QSize(vemo::scaleUi(128), vemo::scaleUi(100));
}

void WidgetColorBG::mousePressEvent(QMouseEvent* event)
{
    picker.press(event->pos().x(), event->pos().y(), 1);
    repaint();
}

void WidgetColorBG::mouseMoveEvent(QMouseEvent* event)
{
    (void)picker.drag(event->pos().x(), event->pos().y(), 1);
    repaint();
}

void WidgetColorBG::mouseReleaseEvent(QMouseEvent* event)
{
    picker.endDrag(event->pos().x(), event->pos().y(), 1);
    repaint();
    if (!m_doc)
        return;
    m_doc->setBackgroundColor(picker.color());
    if (onPreview)
        onPreview();
}

void WidgetColorBG::paintEvent(QPaintEvent*)
{
    picker.render(palette().color(QPalette::Window).rgba());
    QPainter painter(this);
    painter.drawImage(0, 0, picker.image());
}

void WidgetColorBG::resizeEvent(QResizeEvent*)
{
    picker.layout(width(), height(), vemo::uiScale());
}

DialogBgColor::DialogBgColor(vemo::CMangaDoc* doc, QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(vemo::newImageTexts(vemo::kNewImageBackground));
    m_picker = new WidgetColorBG(doc, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picker);
    auto* row = new QHBoxLayout;
    row->addWidget(buttons);
    layout->addLayout(row);
}

QSize DialogBgColor::sizeHint() const
{
    return QSize(vemo::scaleUi(100), 1);
}

void DialogBgColor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
    m_picker->picker.setColor(m_startColor);
    repaint();
}

void DialogBgColor::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}
