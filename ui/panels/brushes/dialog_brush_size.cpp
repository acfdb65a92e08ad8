/*
 * Holds a size list as editable text and gives it back parsed. The constructor keeps the list it
 * is given, each showing writes that list into the text field, and sizes() parses whatever the
 * field holds when it is called. Closing with OK or Cancel changes neither, so only the dialog's
 * result tells whether the text is meant to count. The last position is shared by all instances.
 */
#include "ui/panels/brushes/dialog_brush_size.h"

#include "core/ui_utils.h"
#include "ui/app/widget_trace.h"
#include "ui/panels/brushes/brush_size_list.h"
#include "ui/panels/brushes/widget_brush_size.h"
#include "ui/texts/dialog_texts.h"

#include <QtCore/QTimer>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <optional>

namespace {

// Where the dialog was when last hidden, for the rest of the session.
std::optional<QPoint>& lastPosition()
{
    static std::optional<QPoint> position;
    return position;
}

} // namespace

DialogBrushSize::DialogBrushSize(std::vector<double> sizes, QWidget* anchor)
    : QDialog(nullptr), m_shown(std::move(sizes)), m_anchor(anchor), m_text(new QTextEdit(this))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* init = new QPushButton(vemo::dialogTexts(vemo::kDialogTextInitBrushSize), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(init);
    auto* row = new QHBoxLayout;
    row->addWidget(buttons);
    layout->addLayout(row);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(init, &QPushButton::clicked, this, &DialogBrushSize::onButtonInit);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(vemo::dialogTexts(vemo::kDialogTextEditBrushSize));
}

std::vector<double> DialogBrushSize::sizes() const
{
    return parseBrushSizeText(m_text->toPlainText());
}

QSize DialogBrushSize::sizeHint() const
{
    return {vemo::scaleUi(350), vemo::scaleUi(400)};
}

void DialogBrushSize::onButtonInit(bool)
{
    // Only the text is replaced; m_shown keeps the list the dialog was made with.
    m_text->setPlainText(brushSizeText(defaultBrushSizes()));
}

void DialogBrushSize::showEvent(QShowEvent* event)
{
    // A remembered position wins over the anchor. Subtracting half the dialog's size turns the
    // anchor's centre into a top-left corner: a 350 by 400 dialog over a centre of (800, 500)
    // moves to (626, 301).
    if (lastPosition())
        move(*lastPosition());
    else if (m_anchor)
        move(m_anchor->frameGeometry().center() - rect().center());
    // Each showing starts again from m_shown, so text typed during an earlier showing of the same
    // dialog is dropped.
    m_text->setPlainText(brushSizeText(m_shown));
    QDialog::showEvent(event);
    // For the scenarios: where to type and what to press, once laid out.
    QTimer::singleShot(0, this, [this] {
        traceWidget(QStringLiteral("sizes"), QStringLiteral("SizeText"), m_text);
        if (const auto* buttons = findChild<QDialogButtonBox*>())
            traceWidget(QStringLiteral("sizes"), QStringLiteral("SizeOk"),
                        buttons->button(QDialogButtonBox::Ok));
    });
}

void DialogBrushSize::hideEvent(QHideEvent* event)
{
    // Runs however the dialog is closed, so a cancelled dialog is remembered too. pos() includes
    // the window frame, as move() expects.
    lastPosition() = pos();
    QDialog::hideEvent(event);
}
