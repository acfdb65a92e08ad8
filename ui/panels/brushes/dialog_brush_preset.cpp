/*
 * Offers a combo box of presets with a picture of the chosen brush. The dialog is given a list of
 * names and a make function, and the combo index is passed to that function unchanged, so names
 * and function must agree on the numbering. Each choice rebuilds the dialog's own brush record and
 * draws the preview again. The second dialog reuses all of this with the unified presets.
 */
#include "ui/panels/brushes/dialog_brush_preset.h"

#include "brush/paint_state.h"
#include "canvas/brush_preview.h"
#include "canvas/image_view.h"
#include "core/ui_utils.h"
#include "formats/kvp/tip_documents.h"
#include "ui/panels/brushes/brush_texture_load.h"
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/texts/brush_panel_texts.h"
#include "ui/texts/dialog_texts.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kVisibleItems = 25;

QStringList builtinChoices()
{
    QStringList names;
    for (int i = 0; i < kBuiltinBrushCount; ++i)
        names << builtinBrushName(i);
    return names;
}

QStringList unifiedChoices()
{
    // The placeholder takes index 0, so that index k in the combo is preset k.
    QStringList names{QStringLiteral("---")};
    for (int k = 1; k <= kUnifiedPresetCount; ++k)
        names << unifiedPresetName(k);
    return names;
}

} // namespace

QString unifiedPresetName(int k)
{
    if (k < 1 || k > kUnifiedPresetCount)
        return QString();
    // Relies on the preset texts having consecutive numbers, starting with the one for k = 1.
    return vemo::brushPanelTexts(vemo::kBrushPanelUnifiedPreset1 + k - 1);
}

void makeUnifiedPreset(vemo::CBrushInfo* brush, int k)
{
    if (!brush)
        return;
    brush->resetDefaults();
    // The function called for k has to fit the k-th name text, so the two orders can only change
    // together. For 0, the "---" entry, the record keeps its defaults and gets an empty name.
    switch (k) {
    case 1:
        vemo::presetUnifiedBrushA(*brush);
        break;
    case 2:
        vemo::presetUnifiedBrushC(*brush);
        break;
    case 3:
        vemo::presetUnifiedBrushD(*brush);
        break;
    case 4:
        vemo::presetUnifiedBrushB(*brush);
        break;
    default:
        break;
    }
    brush->name = unifiedPresetName(k).toStdWString();
}

DialogBrushPreset::DialogBrushPreset(QWidget* parent)
    : DialogBrushPreset(parent, builtinChoices(), &makeBuiltinBrush)
{
}

DialogBrushPreset::DialogBrushPreset(QWidget* parent, const QStringList& choices,
                                     TMakeChoice make)
    : QDialog(parent), m_images(std::make_unique<vemo::TBrushImageSet>()), m_make(make),
      m_preview(new QLabel(this)), m_combo(new QComboBox(this))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_preview->setFixedSize(vemo::scaleUi(300), vemo::scaleUi(100));
    // Needs the label's fixed size set just above, since the picture is made exactly that large.
    updateBrushPreview();
    m_combo->setMaxVisibleItems(kVisibleItems);
    m_combo->addItems(choices);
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
    // activated reports a user's choice and not a change made by code, so filling the box makes no
    // brush; the plain record stays on offer until something is picked.
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &DialogBrushPreset::onComboSelect);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(vemo::dialogTexts(vemo::kDialogTextSelectPreset));
}

// Defined here, where TBrushImageSet is complete, as the unique_ptr needs that to delete it.
DialogBrushPreset::~DialogBrushPreset() = default;

QSize DialogBrushPreset::sizeHint() const
{
    return {vemo::scaleUi(300), 1};
}

void DialogBrushPreset::onComboSelect(int index)
{
    // Each choice starts from the plain record, so nothing of an earlier
    // choice (a texture, a tip image) stays in the brush on offer.
    m_make(&m_brush, index);
    updateBrushPreview();
}

DialogBrushPreset2::DialogBrushPreset2(QWidget* parent)
    : DialogBrushPreset(parent, unifiedChoices(), &makeUnifiedPreset)
{
    // The preview keeps the plain record's picture until a preset is chosen.
    brushOnOffer().setKind(vemo::kBrushKindUnified);
    brushOnOffer().name = vemo::brushPanelTexts(vemo::kBrushPanelDefaultPen).toStdWString();
}

// Loads tip images and textures into the dialog's image set, then renders, since the renderer
// draws from what the strokes refer to. The loading is repeated on each call because the
// references are cleared at the end. If the image cannot be sized, the old picture stays.
void DialogBrushPreset::updateBrushPreview()
{
    vemo::CImageView image;
    if (!image.resize(m_preview->width(), m_preview->height()))
        return;
    (void)vemo::loadBrushTipImagesWithDocuments(*m_images, m_brush, vemo::brushBitmapFolder());
    (void)loadBrushTexture(m_brush, *m_images, vemo::brushTextureFolder());
    (void)vemo::renderBrushPreview(m_brush, image, 0);
    // The brush on offer is copied into the list, where it must not point
    // at this dialog's images once the dialog is gone.
    for (vemo::CBrushStroke& stroke : m_brush.unified.stroke) {
        // Clearing has to wait until the rendering is done; the pixmap set below is a copy and no
        // longer needs the images.
        stroke.setTexture(nullptr, nullptr);
        stroke.setTipImageCache(nullptr);
    }
    m_preview->setPixmap(QPixmap::fromImage(image.qimage()));
}
