/*
 * Puts one text field with OK and Cancel in a dialog and turns the typed text into a bounded
 * percentage on request. The field is not checked while the user types, so percent() parses and
 * limits the text afresh on each call. Showing and hiding go through the shared position helpers.
 */
#include "ui/dialogs/layer_properties/dialog_layer_opacity.h"

#include "core/ui_utils.h"
#include "ui/texts/dialog_texts.h"
#include "ui/widgets/dialog_position.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kOpacityDialogTitle = 2900;
constexpr int kOpacityDialogLabel = 2901;

} // namespace

DialogLayerOpacity::DialogLayerOpacity(int percent, QWidget* parent)
    : QDialog(parent), m_edit(new QLineEdit(QString::number(percent)))
{
    setObjectName(QStringLiteral("DialogLayerOpacity"));
    setWindowTitle(vemo::dialogTexts(kOpacityDialogTitle));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(vemo::dialogTexts(kOpacityDialogLabel)));
    row->addWidget(m_edit, 1);
    row->addWidget(new QLabel(QStringLiteral("%")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    m_edit->setFocus();
    m_edit->selectAll();
}

int DialogLayerOpacity::percent() const
{
    bool ok = false;
    const int value = m_edit->text().trimmed().toInt(&ok, 10);
    // A parse failure and an out-of-range number both end inside the range: "150" gives 100, "-5"
    // gives 0, and "abc", "12.5" or an empty field give 0. A caller therefore cannot tell
    // unreadable text from a typed 0.
    return std::clamp(ok ? value : 0, 0, 100);
}

QSize DialogLayerOpacity::sizeHint() const
{
    return QSize(vemo::scaleUi(250), QDialog::sizeHint().height());
}

void DialogLayerOpacity::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void DialogLayerOpacity::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}
