/*
 * Asks for a name in a one-line dialog and remembers where it was left: hiding stores the position
 * in variables shared by all instances, and the next showing moves there.
 */
#include "ui/panels/brushes/dialog_brush_folder.h"

#include "core/timer.h"
#include "core/ui_utils.h"
#include "ui/texts/brush_panel_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// Where the last dialog of this run was left; shared by every one.
bool g_hasPosition = false;
// Meaningful only while g_hasPosition is true.
QPoint g_position;

} // namespace

DialogBrushFolder::DialogBrushFolder(QWidget* parent) : QDialog(parent), m_edit(new QLineEdit(this))
{
    vemo::removeContextHelpButton(this);
    setWindowTitle(vemo::brushGroupTexts(vemo::kBrushGroupTitle));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(vemo::brushGroupTexts(vemo::kBrushGroupName), this));
    row->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(buttons);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // The remainder gives a number from 0 to 998, for example 357 after 12345 ms; it is not
    // guaranteed to be unique.
    m_edit->setText(QString::number(vemo::elapsedMs() % 999));
}

QString DialogBrushFolder::text() const
{
    return m_edit->text();
}

void DialogBrushFolder::setText(const QString& text)
{
    m_edit->setText(text);
}

QSize DialogBrushFolder::sizeHint() const
{
    // A height of 1 leaves the real height to the layout's minimum.
    return {vemo::scaleUi(200), 1};
}

void DialogBrushFolder::forgetPosition()
{
    g_hasPosition = false;
}

void DialogBrushFolder::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (g_hasPosition) {
        move(g_position);
    } else {
        // Without a parent the active window is used, which may be this dialog itself or none;
        // then the default place stays.
        const QWidget* over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
        if (over && over != this)
            vemo::centerOnWidget(this, over);
    }
    // With the text selected, typing replaces the suggested number at once.
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
}

void DialogBrushFolder::hideEvent(QHideEvent* event)
{
    g_hasPosition = true;
    g_position = pos();
    QDialog::hideEvent(event);
}
