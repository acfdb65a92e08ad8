/*
 * Fills the texture page from a folder of images and passes the user's choices on as signals. The
 * names list and the combo are filled together, so a row number is also an index into the names,
 * with row 0 the empty name. The page writes nothing into the brush: getBrushInfo only brings the
 * brush's values into the controls. Blend and strength follow the combo's current row through
 * updateEnabled, which has to run after that row changes.
 */
#include "ui/dialogs/brush_edit/widget_brush_edit_texture.h"

#include "brush/brush_info.h"
#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "formats/kvp/kvp_summary.h"
#include "ui/texts/brush_preset_texts.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// Numbers handed to vemo::brushEditTexts for the captions; they have to agree with its numbering.
enum : int {
    kTextTexture = 61,
    kTextBlend = 62,
    kTextEffect = 63,
    kTextMultiply = 64,
    kTextSubtract = 65,
    kTextRandom = 103,
};

} // namespace

QStringList brushFolderImages(const QString& folder)
{
    QStringList names;
    // QDir takes an empty path for the working directory, so without this check its images would
    // be listed.
    if (folder.isEmpty())
        return names;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        // Only the part after the last dot counts: "Paper.PNG" gives "png" and is kept,
        // "a.png.bak" gives "bak" and is left out.
        const QString suffix = file.suffix().toLower();
        if (suffix == QLatin1String("png") || suffix == QLatin1String("kvp"))
            names << file.fileName();
    }
    return names;
}

QString textureLanguagePrefix()
{
    const vemo::UiLanguage* language = vemo::UiLanguage::instance();
    // The parentheses make the colon follow either code; without them it would join "en" alone.
    return (language->isEnabled() ? language->code() : QStringLiteral("en")) + QLatin1Char(':');
}

void fillTextureCombo(QStringList& names, QComboBox* combo, const QString& folder, const QString& languagePrefix)
{
    // With a.png and b.kvp in the folder the names are "", a.png, b.kvp, and row 2 is b.kvp. The
    // file has to be found by row, since a kvp row shows a title instead of its file name.
    names = QStringList{QString()} + brushFolderImages(folder);
    combo->clear();
    combo->addItem(QStringLiteral("---"));
    const QDir dir(folder);
    for (int i = 1; i < names.size(); ++i) {
        const QString& name = names.at(i);
        // A kvp texture names itself in its layers, once per language.
        if (name.endsWith(QLatin1String(".kvp"), Qt::CaseInsensitive))
            combo->addItem(QString::fromStdWString(vemo::readKvpTitle(
                QFileInfo(dir.filePath(name)).absoluteFilePath().toStdWString(), languagePrefix.toStdWString(),
                L"en:")));
        else
            combo->addItem(name);
    }
}

WidgetBrushEditTexture::WidgetBrushEditTexture(QWidget* parent)
    : QWidget(parent), m_strength(new vemo::WidgetTrackbarSimple2(this)), m_texture(new QComboBox(this)),
      m_blend(new QComboBox(this)), m_value(new QLabel(QStringLiteral("100 %"), this)),
      m_random(new QCheckBox(vemo::brushEditTexts(kTextRandom), this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    setContentsMargins(4, 4, 4, 4);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_texture->setMaxVisibleItems(20);
    auto* textureRow = new QHBoxLayout;
    textureRow->addWidget(new QLabel(vemo::brushEditTexts(kTextTexture), this), 1);
    textureRow->addWidget(m_texture, 2);
    column->addLayout(textureRow);
    m_blend->addItems({vemo::brushEditTexts(kTextMultiply), vemo::brushEditTexts(kTextSubtract),
                       vemo::brushEditTexts(kTextMultiply) + QLatin1Char('2')});
    auto* blendRow = new QHBoxLayout;
    blendRow->addWidget(new QLabel(vemo::brushEditTexts(kTextBlend), this), 1);
    blendRow->addWidget(m_blend, 2);
    column->addLayout(blendRow);
    auto* effectRow = new QHBoxLayout;
    effectRow->addWidget(new QLabel(vemo::brushEditTexts(kTextEffect), this), 2);
    effectRow->addWidget(m_strength, 3);
    effectRow->addWidget(m_value, 1);
    column->addLayout(effectRow);
    column->addWidget(m_random);
    column->addStretch(0);
    // The old map goes first; then the bar's ends stand for 0 and 100, so strength() reads in
    // percent.
    m_strength->bar.clearMap();
    m_strength->bar.addMapPoint(0.0, 0.0);
    m_strength->bar.addMapPoint(1.0, 100.0);
    m_strength->bar.setLowerLimit(0.0);
    m_strength->bar.setValue(12.0);
    fillTextureCombo(textureNames, m_texture, QString::fromStdWString(vemo::brushTextureFolder()));
    // activated and clicked fire for the user's actions only, not for setCurrentIndex or
    // setChecked, so getBrushInfo can set the controls without sending signals back.
    connect(m_texture, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (index < 0 || index >= textureNames.size())
            return;
        Q_EMIT textureChosen(textureNames.at(index));
        updateEnabled();
    });
    connect(m_blend, QOverload<int>::of(&QComboBox::activated), this, &WidgetBrushEditTexture::blendChosen);
    connect(m_random, &QCheckBox::clicked, this, &WidgetBrushEditTexture::randomChosen);
}

QSize WidgetBrushEditTexture::sizeHint() const
{
    return {vemo::scaleUi(400), vemo::scaleUi(50)};
}

void WidgetBrushEditTexture::getBrushInfo(const vemo::CBrushInfo& brush)
{
    const vemo::CBrushStroke& s = brush.unified.stroke[0];
    // A stroke with an empty texture name finds row 0 and shows "---". The comparison heeds case.
    const int entry = textureNames.indexOf(QString::fromStdWString(s.textureFile()));
    // A texture that is not in the folder leaves the list where it was.
    if (entry >= 0)
        m_texture->setCurrentIndex(entry);
    m_texture->setEnabled(brush.supportsTexture());
    m_blend->setCurrentIndex(s.textureOp());
    // The stroke keeps the effect as a fraction: 0.35 is shown as 35.
    showStrength(s.textureEffect() * 100.0);
    m_random->setChecked(s.textureRandomOffset());
    // Comes after the list is set, because it reads the current row.
    updateEnabled();
}

void WidgetBrushEditTexture::showStrength(double percent)
{
    m_strength->bar.setValue(percent);
    m_strength->update();
}

void WidgetBrushEditTexture::updateEnabled()
{
    const bool chosen = m_texture->currentIndex() != 0;
    m_blend->setEnabled(chosen);
    m_strength->bar.setEnabled(chosen);
    m_strength->setEnabled(chosen);
    update();
}
