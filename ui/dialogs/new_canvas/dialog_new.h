// The new canvas dialog: the standard, comic and animation pages as tabs,
// the colour profile picker below them, OK and Cancel. Its values live in
// the settings group "newDialog", restored before it is shown and written
// back only after OK (only the selected tab's keys, with the tab index and
// the two profiles); the standard page's size history is a file of its own.
#pragma once

#include "commands/new_document.h"

#include <QtWidgets/QDialog>

#include <optional>

class QSettings;
class QTabWidget;
class WidgetNewAnime;
class WidgetNewComic;
class WidgetNewStandard;
class WidgetSelectColorProfile;

namespace vemo {
class CColorManager;
struct TColorProfileSettings;
} // namespace vemo

// What OK chose: the document to build, and the profiles to hand to its
// colour manager.
struct TNewCanvasChoice {
    int tab = 0;
    vemo::TNewDocumentSpec spec;
    QString rgbProfile;
    QString cmykProfile;
};

class DialogNew : public QDialog {
    Q_OBJECT
public:
    enum TTab : int { kTabStandard = 0, kTabComic = 1, kTabAnimation = 2 };

    // profiles may be null (no profiles offered); proMode shows the initial
    // layer choice of the standard page.
    explicit DialogNew(QWidget* parent = nullptr,
                       const vemo::TColorProfileSettings* profiles = nullptr,
                       bool proMode = false);

    QSize sizeHint() const override;

    int tabToSelect = 0;

    QString rgbProfilePath() const;
    QString cmykProfilePath() const;

    // Every control from the settings, in the order the setters need; an
    // absent key leaves its control as built. An empty history path reads
    // no history.
    void restore(const QSettings& settings, const QString& historyPath);
    // What OK on the current tab makes. Sizes come limited to the document's
    // range (settings edited by hand can hold anything). colorLayerKind and
    // grayLayerKind are the kinds the canvas settings give new layers.
    TNewCanvasChoice choice(int colorLayerKind, int grayLayerKind) const;
    // After OK: the current tab's keys, the tab index and the profiles; the
    // standard tab also adds its size to the history and saves it.
    void store(QSettings& settings, const QString& historyPath);

    QTabWidget* tabs() const { return m_tabs; }
    WidgetNewStandard* standardPage() const { return m_standard; }
    WidgetNewComic* comicPage() const { return m_comic; }
    WidgetNewAnime* animePage() const { return m_anime; }
    WidgetSelectColorProfile* profilePicker() const { return m_profiles; }

public Q_SLOTS:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void restoreStandard(const QSettings& settings, const QString& historyPath);
    void restoreComic(const QSettings& settings);
    void restoreAnime(const QSettings& settings);
    void storeStandard(QSettings& settings, const QString& historyPath);
    void storeComic(QSettings& settings) const;
    void storeAnime(QSettings& settings) const;

    QTabWidget* m_tabs = nullptr;
    WidgetNewStandard* m_standard = nullptr;
    WidgetNewComic* m_comic = nullptr;
    WidgetNewAnime* m_anime = nullptr;
    WidgetSelectColorProfile* m_profiles = nullptr;
};

// Restores the dialog from settings and the history file, runs it, and on OK
// stores it and returns the choice; Cancel gives nothing and writes nothing.
std::optional<TNewCanvasChoice> runNewCanvasDialog(QWidget* parent, QSettings* settings,
                                                   const QString& historyPath,
                                                   const vemo::TColorProfileSettings* profiles,
                                                   bool proMode, int colorLayerKind,
                                                   int grayLayerKind);

// Hands the chosen profiles to a new document's colour manager.
void applyProfiles(const TNewCanvasChoice& choice, vemo::CColorManager* manager);
