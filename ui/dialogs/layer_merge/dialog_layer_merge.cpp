#include "ui/dialogs/layer_merge/dialog_layer_merge.h"

#include "core/ui_utils.h"
#include "ui/texts/layer_texts.h"
#include "ui/widgets/dialog_position.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kTextTitle = 200;
constexpr int kTextBackground = 203;
constexpr int kTextInvisible = 204;
constexpr int kTextText = 205;

vemo::TMergeAllOptions& remembered()
{
    static vemo::TMergeAllOptions options = [] {
        vemo::TMergeAllOptions o;
        o.includeBackground = true;
        return o;
    }();
    return options;
}

} // namespace

DialogLayerMerge::DialogLayerMerge(QWidget* parent)
    : QDialog(parent), m_invisible(new QCheckBox(vemo::layerTexts(kTextInvisible))),
      m_text(new QCheckBox(vemo::layerTexts(kTextText))),
      m_background(new QCheckBox(vemo::layerTexts(kTextBackground)))
{
    setObjectName(QStringLiteral("DialogLayerMerge"));
    setWindowTitle(vemo::layerTexts(kTextTitle));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const vemo::TMergeAllOptions& start = remembered();
    m_invisible->setChecked(start.preserveInvisible);
    m_text->setChecked(start.preserveText);
    m_background->setChecked(start.includeBackground);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_invisible);
    layout->addWidget(m_text);
    layout->addWidget(m_background);
    layout->addWidget(buttons);
}

vemo::TMergeAllOptions DialogLayerMerge::options() const
{
    vemo::TMergeAllOptions o;
    o.preserveInvisible = m_invisible->isChecked();
    o.preserveText = m_text->isChecked();
    o.includeBackground = m_background->isChecked();
    return o;
}

void DialogLayerMerge::accept()
{
    remembered() = options();
    QDialog::accept();
}

void DialogLayerMerge::setBackgroundAvailable(bool available)
{
    m_background->setEnabled(available);
    if (!available)
        m_background->setChecked(false);
}

QSize DialogLayerMerge::sizeHint() const
{
    return QSize(vemo::scaleUi(250), QDialog::sizeHint().height());
}

void DialogLayerMerge::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
}

void DialogLayerMerge::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}
