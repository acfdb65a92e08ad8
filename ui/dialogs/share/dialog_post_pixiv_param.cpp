/*
 * Collects the settings for a sketch post and decides which of them can be edited together. The
 * picture kind and the limit switch are written to file-level variables as soon as the user
 * changes them, so even a cancelled dialog passes them on to the next one. The sizes take another
 * path: they are read from the settings when the dialog is built and written back only by a
 * successful limitSize. updateEnabled derives the enabled state of the controls from the two
 * switches.
 */
#include "ui/dialogs/share/dialog_post_pixiv_param.h"

#include "ui/texts/dialog_texts.h"
#include "ui/texts/document_dialog_texts.h"

#include <QtCore/QSettings>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// What the dialog remembers for the run, not across runs.
int g_type = 0;
// Follows the user's clicks through onCheckLimit; the transparent box has no such memory and
// starts unchecked.
bool g_limit = false;

const QString kWidthKey = QStringLiteral("pixivSketchDialog/width");
const QString kHeightKey = QStringLiteral("pixivSketchDialog/height");

// The field has no validator and accepts any text, so limitSize has to check what was typed.
QLineEdit* sizeRow(QVBoxLayout* layout, const QString& label, int value)
{
    auto* row = new QHBoxLayout;
    auto* field = new QLineEdit(QString::number(value));
    row->addWidget(new QLabel(label), 1);
    row->addWidget(field, 1);
    row->addWidget(new QLabel(QStringLiteral("px")), 1);
    layout->addLayout(row);
    return field;
}

// Falls back to 800 when there are no settings, when the key is absent and when the stored text is
// not a whole number. Zero or a negative number that was stored comes back unchanged.
int storedSize(const QSettings* settings, const QString& key)
{
    bool ok = false;
    const int value = settings ? settings->value(key, 800).toInt(&ok) : 800;
    return ok ? value : 800;
}

} // namespace

DialogPostPixivParam::DialogPostPixivParam(QSettings* settings, QWidget* parent)
    : PlacedDialog(parent), m_settings(settings)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(vemo::dialogTexts(36));
    auto* layout = new QVBoxLayout(this);
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("pixivTypeBox"));
    m_type->addItem(vemo::dialogTexts(39));
    m_type->addItem(vemo::dialogTexts(40));
    m_type->setCurrentIndex(g_type == 1 ? 1 : 0);
    layout->addWidget(m_type);
    m_transparent = new QCheckBox(vemo::dialogTexts(17));
    m_transparent->setObjectName(QStringLiteral("pixivTransparentBox"));
    layout->addWidget(m_transparent);
    auto* limitRow = new QHBoxLayout;
    m_limit = new QCheckBox(vemo::dialogTexts(37));
    m_limit->setObjectName(QStringLiteral("pixivLimitBox"));
    m_limit->setChecked(g_limit);
    limitRow->addWidget(m_limit);
    layout->addLayout(limitRow);
    m_width = sizeRow(layout, vemo::newImageTexts(0), storedSize(settings, kWidthKey));
    m_height = sizeRow(layout, vemo::newImageTexts(1), storedSize(settings, kHeightKey));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DialogPostPixivParam::onComboType);
    // clicked is sent for user actions only, so a setChecked from code changes neither g_limit nor
    // the enabled state; code that does so has to call updateEnabled itself.
    connect(m_limit, &QCheckBox::clicked, this, &DialogPostPixivParam::onCheckLimit);
    // Needed once here because the starting values were set before the signals were connected.
    updateEnabled();
}

int DialogPostPixivParam::imageType() const { return m_type->currentIndex(); }

bool DialogPostPixivParam::isTransparent() const { return m_transparent->isChecked(); }

// On false both arguments keep the caller's values and nothing is stored. " 640 " is accepted as
// 640, whereas "640px" in either field fails the whole call. Zero and negative numbers pass, so
// the caller has to test the range.
bool DialogPostPixivParam::limitSize(int& width, int& height)
{
    if (!m_limit->isChecked())
        return false;
    bool okWidth = false;
    bool okHeight = false;
    const int w = m_width->text().trimmed().toInt(&okWidth);
    const int h = m_height->text().trimmed().toInt(&okHeight);
    if (!okWidth || !okHeight)
        return false;
    // Reached only with two valid numbers, so a width is never stored without its height.
    if (m_settings) {
        m_settings->setValue(kWidthKey, w);
        m_settings->setValue(kHeightKey, h);
    }
    width = w;
    height = h;
    return true;
}

// For the workspace picture all four controls are off. For the canvas the two check boxes are on,
// and the size fields follow the limit box.
void DialogPostPixivParam::updateEnabled()
{
    const bool canvas = m_type->currentIndex() != 1;
    m_transparent->setEnabled(canvas);
    m_limit->setEnabled(canvas);
    m_width->setEnabled(canvas && m_limit->isChecked());
    m_height->setEnabled(canvas && m_limit->isChecked());
}

// The tiny hint leaves the real size to the layout's minimum.
QSize DialogPostPixivParam::sizeHint() const { return QSize(1, 1); }

void DialogPostPixivParam::resetRunMemory()
{
    g_type = 0;
    g_limit = false;
}

void DialogPostPixivParam::onCheckLimit(bool checked)
{
    g_limit = checked;
    updateEnabled();
}

void DialogPostPixivParam::onComboType(int index)
{
    g_type = index;
    updateEnabled();
}
