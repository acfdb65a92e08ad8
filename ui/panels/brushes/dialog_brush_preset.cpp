#include "ui/panels/brushes/dialog_brush_preset.h"

#include "canvas/brush_preview.h"
#include "canvas/canvas_view.h"
#include "core/ui_utils.h"
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/texts/dialog_texts.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kVisibleItems = 25;

} // namespace

DialogBrushPreset::DialogBrushPreset(QWidget* parent)
    : QDialog(parent), m_preview(new QLabel(this)), m_combo(new QComboBox(this))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_preview->setFixedSize(vemo::scaleUi(300), vemo::scaleUi(100));
    updateBrushPreview();
    m_combo->setMaxVisibleItems(kVisibleItems);
    for (int i = 0; i < kBuiltinBrushCount; ++i)
        m_combo->addItem(builtinBrushName(i));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(vemo::dialogTexts(vemo::kDialogTextPresetName), this), 1);
    row->addWidget(m_combo, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_preview);
    layout->addLayout(row);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &DialogBrushPreset::onComboSelect);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(vemo::dialogTexts(vemo::kDialogTextSelectPreset));
}

QSize DialogBrushPreset::sizeHint() const
{
    return {vemo::scaleUi(300), 1};
}

void DialogBrushPreset::onComboSelect(int index)
{
    // Each choice starts from the plain record, so nothing of an earlier
    // choice (a texture, a tip image) stays in the brush on offer.
    makeBuiltinBrush(&m_brush, index);
    updateBrushPreview();
}

void DialogBrushPreset::updateBrushPreview()
{
    vemo::CImageView image;
    if (!image.resize(m_preview->width(), m_preview->height()))
        return;
    (void)vemo::renderBrushPreview(m_brush, image, 0);
    m_preview->setPixmap(QPixmap::fromImage(image.qimage()));
}
