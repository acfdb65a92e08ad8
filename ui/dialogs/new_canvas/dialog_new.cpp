/*
 * Collects the settings for a new canvas on three tabbed pages and turns the selected page into a
 * document spec. runNewCanvasDialog() drives the order: restore() fills the controls, exec() lets
 * the user edit them, choice() reads the selected page, and store() writes that page back. The
 * restore and store functions of a page are a pair that must agree on key names and value formats.
 * Pixel sizes, typed texts and units are separate keys, because a size typed in another unit
 * cannot be rebuilt exactly from its pixel count.
 */
#include "ui/dialogs/new_canvas/dialog_new.h"

#include "core/ui_utils.h"
#include "ui/dialogs/new_canvas/widget_bg.h"
#include "ui/dialogs/new_canvas/widget_new_anime.h"
#include "ui/dialogs/new_canvas/widget_new_comic.h"
#include "ui/dialogs/new_canvas/widget_new_standard.h"
#include "ui/dialogs/new_canvas/widget_select_color_profile.h"
#include "ui/texts/document_dialog_texts.h"
#include "ui/widgets/dialog_position.h"

#include <QtCore/QSettings>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Both reading and writing build their keys here, so the two cannot drift apart in the prefix:
// "tabIndex" becomes "newDialog/tabIndex".
QString key(const char* name)
{
    return QStringLiteral("newDialog/") + QLatin1String(name);
}

// Runs apply with the key's value when the key is present: an absent key
// leaves the control as the page built it.
template <class F>
void ifPresent(const QSettings& settings, const char* name, F apply)
{
    const QVariant value = settings.value(key(name));
    if (value.isValid())
        apply(value);
}

// The comic fields with their keys, in the order they are restored and written.
struct TComicFieldKey {
    // The page's own number for the field, as sizeField(), setSizeUnit() and unitBox() take it.
    int field;
    const char* text;
    const char* unit;
};
// Shared by restoreComic() and storeComic(), so a row added here is both saved and loaded.
// Changing a key string makes values saved under the old one unreachable.
constexpr TComicFieldKey kComicFields[] = {
    {WidgetNewComic::kOuterWidth, "comicOuterWidth", "comicOuterWidthUnit"},
    {WidgetNewComic::kOuterHeight, "comicOuterHeight", "comicOuterHeightUnit"},
    {WidgetNewComic::kInnerWidth, "comicInnerWidth", "comicInnerWidthUnit"},
    {WidgetNewComic::kInnerHeight, "comicInnerHeight", "comicInnerHeightUnit"},
};

// Limits from above only: zero or a negative size passes through, and choice() leaves those to
// clampedSpec().
int capped(int pixels)
{
    return std::min(pixels, vemo::TNewDocumentSpec::kMaxSide);
}

} // namespace

DialogNew::DialogNew(QWidget* parent, const vemo::TColorProfileSettings* profiles, bool proMode)
    : QDialog(parent)
{
    using namespace vemo;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(newImageTexts(kNewImageTitle));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);

    // The tabs must be added in the order of TTab, because choice() and store() compare the
    // current index with its values. The pages are created without a parent; addTab() hands them
    // to the tab widget, which then deletes them.
    m_tabs = new QTabWidget(this);
    m_standard = new WidgetNewStandard(nullptr, proMode);
    m_comic = new WidgetNewComic(nullptr);
    m_anime = new WidgetNewAnime(nullptr);
    m_tabs->addTab(m_standard, newImageTexts(kNewImageStandard));
    m_tabs->addTab(m_comic, newImageTexts(kNewImageComic));
    m_tabs->addTab(m_anime, newImageTexts(kNewImageAnimation));
    m_profiles = new WidgetSelectColorProfile(this, profiles);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter anywhere in the dialog accepts it.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, scaleUi(8));
    layout->addWidget(m_tabs);
    layout->addWidget(m_profiles);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(buttons);
    layout->addLayout(buttonRow);
}

QSize DialogNew::sizeHint() const
{
    // Only the width matters here; the layout's minimum raises the height of 1 to what the
    // contents need.
    return QSize(vemo::scaleUi(400), 1);
}

QString DialogNew::rgbProfilePath() const
{
    return m_profiles ? m_profiles->rgbPath : QString();
}

QString DialogNew::cmykProfilePath() const
{
    return m_profiles ? m_profiles->cmykPath : QString();
}

void DialogNew::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
    // The restored index is applied only now and may be anything the settings held, so one outside
    // the tabs leaves the current tab selected. Until the dialog is shown, choice() and store()
    // still see the tab that was current before.
    if (tabToSelect >= 0 && tabToSelect < m_tabs->count())
        m_tabs->setCurrentIndex(tabToSelect);
    m_standard->widthField()->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the first key typed replaces the old width.
    m_standard->widthField()->selectAll();
    m_standard->updateDeleteButton();
}

void DialogNew::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}

void DialogNew::restore(const QSettings& settings, const QString& historyPath)
{
    // Only remembered here; showEvent() checks the range and switches the tab.
    ifPresent(settings, "tabIndex", [this](const QVariant& v) { tabToSelect = v.toInt(); });
    ifPresent(settings, "profileRGB",
              [this](const QVariant& v) { m_profiles->rgbPath = v.toString(); });
    ifPresent(settings, "profileCMYK",
              [this](const QVariant& v) { m_profiles->cmykPath = v.toString(); });
    // The two paths were assigned straight to the picker's fields, which cannot refresh its labels
    // by itself. It runs even when neither key was present.
    m_profiles->updateLabels();
    restoreStandard(settings, historyPath);
    restoreComic(settings);
    restoreAnime(settings);
}

void DialogNew::restoreStandard(const QSettings& settings, const QString& historyPath)
{
    WidgetNewStandard* p = m_standard;
    // Pixel sizes, resolution and units come before the texts, so that the typed text is the last
    // thing put in each field and no earlier setter can replace it. Keep this order when adding a
    // key.
    ifPresent(settings, "width", [p](const QVariant& v) { p->setPixelWidth(v.toInt()); });
    ifPresent(settings, "height", [p](const QVariant& v) { p->setPixelHeight(v.toInt()); });
    ifPresent(settings, "dpi", [p](const QVariant& v) { p->setDpi(v.toInt()); });
    ifPresent(settings, "layer", [p](const QVariant& v) { p->setLayerIndex(v.toInt()); });
    ifPresent(settings, "widthUnit", [p](const QVariant& v) { p->setWidthUnit(v.toInt()); });
    ifPresent(settings, "heightUnit", [p](const QVariant& v) { p->setHeightUnit(v.toInt()); });
    ifPresent(settings, "widthStr",
              [p](const QVariant& v) { p->widthField()->setText(v.toString()); });
    ifPresent(settings, "heightStr",
              [p](const QVariant& v) { p->heightField()->setText(v.toString()); });
    // This setter is static, so the lambda needs no page; the index is read back through the page
    // for the swatch below.
    ifPresent(settings, "bgIndex",
              [](const QVariant& v) { WidgetNewStandard::setBackgroundIndex(v.toInt()); });
    // Starts as opaque white. Each channel has its own key, so a missing one stays at 255 while
    // the others are still applied.
    quint32 color = 0xFFFFFFFFu;
    const int shifts[3] = {16, 8, 0};
    const char* names[3] = {"bgColorR", "bgColorG", "bgColorB"};
    for (int i = 0; i < 3; ++i)
        ifPresent(settings, names[i], [&color, shift = shifts[i]](const QVariant& v) {
            // Clears one byte and puts the new value there. With red stored as 18 and shift 16,
            // 0xFFFFFFFF becomes 0xFF00FFFF and then 0xFF12FFFF. The mask keeps an oversized value
            // inside its channel: 300 is 0x12C and ends up as 0x2C, which is 44.
            color = (color & ~(0xFFu << shift)) | ((quint32(v.toInt()) & 0xFFu) << shift);
        });
    if (!historyPath.isEmpty()) {
        p->loadHistory(historyPath);
        p->updateHistoryList();
    }
    // Index and colour are set together once all three channels are in. The index comes from the
    // page, not from the settings, so it is valid to use when "bgIndex" was absent.
    p->swatch()->setBackground(p->backgroundIndex(), color);
}

void DialogNew::restoreComic(const QSettings& settings)
{
    WidgetNewComic* p = m_comic;
    ifPresent(settings, "comicTemplate2",
              [p](const QVariant& v) { p->templateBox()->setCurrentIndex(v.toInt()); });
    // Restored as text, since the box is editable and may hold a resolution that is not in its
    // list.
    ifPresent(settings, "comicDpi",
              [p](const QVariant& v) { p->resolutionBox()->setEditText(v.toString()); });
    ifPresent(settings, "comicNuritashi",
              [p](const QVariant& v) { p->bleedField()->setText(v.toString()); });
    ifPresent(settings, "comicFrameWidth",
              [p](const QVariant& v) { p->frameWidthBox()->setValue(v.toInt()); });
    ifPresent(settings, "comicBgIndex",
              [p](const QVariant& v) { p->setBackgroundIndex(v.toInt()); });
    // The lambdas capture f by reference; that holds because ifPresent() calls them before it
    // returns and the table is static.
    for (const TComicFieldKey& f : kComicFields)
        ifPresent(settings, f.text,
                  [p, &f](const QVariant& v) { p->sizeField(f.field)->setText(v.toString()); });
    // A second pass, so that no unit is set before all four texts are in place.
    for (const TComicFieldKey& f : kComicFields)
        ifPresent(settings, f.unit,
                  [p, &f](const QVariant& v) { p->setSizeUnit(f.field, v.toInt()); });
    // These run once at the end and outside ifPresent(), so they work on the complete set of
    // values, including controls whose keys were absent.
    p->updateFrameWidthState();
    p->updateCaption();
    p->updatePixelSizes();
}

void DialogNew::restoreAnime(const QSettings& settings)
{
    WidgetNewAnime* p = m_anime;
    // The same order as on the standard page: pixels, resolution, units, and the typed texts after
    // them.
    ifPresent(settings, "animeWidth", [p](const QVariant& v) { p->setPixelWidth(v.toInt()); });
    ifPresent(settings, "animeHeight", [p](const QVariant& v) { p->setPixelHeight(v.toInt()); });
    ifPresent(settings, "animeDpi", [p](const QVariant& v) { p->setDpi(v.toInt()); });
    ifPresent(settings, "animeWidthUnit", [p](const QVariant& v) { p->setWidthUnit(v.toInt()); });
    ifPresent(settings, "animeHeightUnit",
              [p](const QVariant& v) { p->setHeightUnit(v.toInt()); });
    ifPresent(settings, "animeWidthStr",
              [p](const QVariant& v) { p->widthField()->setText(v.toString()); });
    ifPresent(settings, "animeHeightStr",
              [p](const QVariant& v) { p->heightField()->setText(v.toString()); });
    ifPresent(settings, "animeFrame", [p](const QVariant& v) { p->setFrameCount(v.toInt()); });
    ifPresent(settings, "animeFps", [p](const QVariant& v) { p->setFps(v.toInt()); });
    ifPresent(settings, "animeBgIndex",
              [p](const QVariant& v) { p->setBackgroundIndex(v.toInt()); });
}

TNewCanvasChoice DialogNew::choice(int colorLayerKind, int grayLayerKind) const
{
    TNewCanvasChoice c;
    c.tab = m_tabs->currentIndex();
    c.rgbProfile = rgbProfilePath();
    c.cmykProfile = cmykProfilePath();
    vemo::TNewDocumentSpec& s = c.spec;
    // The default for each tab; only the standard page can replace it, when its second layer entry
    // (index 1) is selected.
    s.layerKind = colorLayerKind;
    if (c.tab == kTabStandard) {
        s.width = capped(m_standard->pixelWidth());
        s.height = capped(m_standard->pixelHeight());
        s.dpi = m_standard->dpi();
        if (m_standard->layerIndex() == 1)
            s.layerKind = grayLayerKind;
        // Background index 0 means transparent, and any other index asks for the colour to be
        // painted.
        s.transparent = m_standard->backgroundIndex() == 0;
        s.setBackground = !s.transparent;
        // Forces the colour opaque whatever alpha the page gives: 0x00336699 becomes 0xFF336699.
        // It is filled in even for a transparent document, where setBackground is false.
        s.background = m_standard->backgroundColor() | 0xFF000000u;
    } else if (c.tab == kTabComic) {
        s.width = capped(m_comic->documentWidth());
        s.height = capped(m_comic->documentHeight());
        s.dpi = m_comic->dpi();
        s.transparent = m_comic->backgroundIndex() == 0;
        s.comic = true;
        s.guide = m_comic->guide();
        const int t = m_comic->templateBox()->currentIndex();
        // 1 for the plain template, 2 for the one with a title, and 0 for each other template.
        s.fourPanel = t == WidgetNewComic::kTemplateYonkoma
                          ? 1
                          : (t == WidgetNewComic::kTemplateYonkomaTitle ? 2 : 0);
        s.frameWidth = m_comic->frameWidthBox()->value();
        s.panelsName = vemo::newImageTexts(vemo::kNewImagePanels).toStdWString();
    } else {
        // Reached for any index that is not one of the first two tabs. These sizes are not capped
        // here and rely on clampedSpec() below.
        s.width = m_anime->pixelWidth();
        s.height = m_anime->pixelHeight();
        s.dpi = m_anime->dpi();
        s.animation = true;
        s.frames = m_anime->frameCount();
        s.folderPerFrame = m_anime->folderPerFrame();
        s.fps = m_anime->fps();
        s.transparent = m_anime->backgroundIndex() == 0;
        s.frameName = vemo::newImageTexts(vemo::kNewImageFrame).toStdWString();
    }
    // Must stay after the branches, so that it sees the final fields of whichever page was read.
    s = vemo::clampedSpec(s);
    return c;
}

void DialogNew::store(QSettings& settings, const QString& historyPath)
{
    // Written for each tab, as are the profiles below, while the page keys depend on the selected
    // one. Keys of the other pages keep what an earlier OK stored.
    settings.setValue(key("tabIndex"), m_tabs->currentIndex());
    if (m_tabs->currentIndex() == kTabStandard)
        storeStandard(settings, historyPath);
    else if (m_tabs->currentIndex() == kTabComic)
        storeComic(settings);
    else if (m_tabs->currentIndex() == kTabAnimation)
        storeAnime(settings);
    settings.setValue(key("profileRGB"), rgbProfilePath());
    settings.setValue(key("profileCMYK"), cmykProfilePath());
}

void DialogNew::storeStandard(QSettings& settings, const QString& historyPath)
{
    const WidgetNewStandard* p = m_standard;
    // The pixel counts are capped but the texts below are stored as typed, so for an oversized
    // entry the two can disagree.
    settings.setValue(key("width"), capped(p->pixelWidth()));
    settings.setValue(key("height"), capped(p->pixelHeight()));
    settings.setValue(key("widthUnit"), p->widthUnit());
    settings.setValue(key("heightUnit"), p->heightUnit());
    settings.setValue(key("widthStr"), p->widthField()->text());
    settings.setValue(key("heightStr"), p->heightField()->text());
    settings.setValue(key("dpi"), p->dpi());
    settings.setValue(key("layer"), p->layerIndex());
    settings.setValue(key("bgIndex"), p->backgroundIndex());
    // With a transparent background the colour keys are left alone, so the last colour used is
    // still there when the user goes back to a painted one.
    if (p->backgroundIndex() != 0) {
        const quint32 color = p->backgroundColor();
        // The reverse of the packing in restoreStandard(): 0xFF336699 is stored as 51, 102 and
        // 153. Alpha is not stored, because restoring starts from 0xFF.
        settings.setValue(key("bgColorR"), int((color >> 16) & 0xFFu));
        settings.setValue(key("bgColorG"), int((color >> 8) & 0xFFu));
        settings.setValue(key("bgColorB"), int(color & 0xFFu));
    }
    // Added before saving so that the file includes the size just accepted. With an empty path the
    // entry stays in the page's list and is not written.
    m_standard->addHistoryEntry();
    if (!historyPath.isEmpty())
        m_standard->saveHistory(historyPath);
}

void DialogNew::storeComic(QSettings& settings) const
{
    const WidgetNewComic* p = m_comic;
    settings.setValue(key("comicTemplate2"), p->templateBox()->currentIndex());
    settings.setValue(key("comicDpi"), p->resolutionBox()->currentText());
    settings.setValue(key("comicNuritashi"), p->bleedField()->text());
    settings.setValue(key("comicFrameWidth"), p->frameWidthBox()->value());
    settings.setValue(key("comicBgIndex"), p->backgroundIndex());
    // Sizes are kept as text and unit index only; no pixel counts are stored for this page, so
    // restoreComic() finishes by updating them.
    for (const TComicFieldKey& f : kComicFields)
        settings.setValue(key(f.text), p->sizeField(f.field)->text());
    for (const TComicFieldKey& f : kComicFields)
        settings.setValue(key(f.unit), p->unitBox(f.field)->currentIndex());
}

void DialogNew::storeAnime(QSettings& settings) const
{
    const WidgetNewAnime* p = m_anime;
    // Stored without capped(); an excessive value is limited when choice() builds the spec.
    settings.setValue(key("animeWidth"), p->pixelWidth());
    settings.setValue(key("animeHeight"), p->pixelHeight());
    settings.setValue(key("animeWidthUnit"), p->widthUnit());
    settings.setValue(key("animeHeightUnit"), p->heightUnit());
    settings.setValue(key("animeWidthStr"), p->widthField()->text());
    settings.setValue(key("animeHeightStr"), p->heightField()->text());
    settings.setValue(key("animeDpi"), p->dpi());
    settings.setValue(key("animeFrame"), p->frameCount());
    settings.setValue(key("animeFps"), p->fps());
    settings.setValue(key("animeBgIndex"), p->backgroundIndex());
}

std::optional<TNewCanvasChoice> runNewCanvasDialog(QWidget* parent, QSettings* settings,
                                                   const QString& historyPath,
                                                   const vemo::TColorProfileSettings* profiles,
                                                   bool proMode, int colorLayerKind,
                                                   int grayLayerKind)
{
    DialogNew dialog(parent, profiles, proMode);
    // Null settings skip both the restore and the store, and with them the size history, even if
    // historyPath is given.
    if (settings)
        dialog.restore(*settings, historyPath);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read before store(), which adds to the standard page's history, so the result reflects the
    // controls exactly as they were accepted.
    TNewCanvasChoice choice = dialog.choice(colorLayerKind, grayLayerKind);
    if (settings)
        dialog.store(*settings, historyPath);
    return choice;
}

void applyProfiles(const TNewCanvasChoice& choice, vemo::CColorManager* manager)
{
    // The choice holds its own copies of the paths, so this can run after the dialog is gone, once
    // the new document has its colour manager.
    WidgetSelectColorProfile::applyPaths(manager, choice.rgbProfile, choice.cmykProfile);
}
