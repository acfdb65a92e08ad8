// The palette dock: sixteen palettes of named colours, one shown at a time
// in a swatch grid (vemo::CSwatchGridView). A press on a swatch makes it
// the foreground colour; a drag reorders the swatches unless the palette is
// locked; the bar below picks the palette shown ("#1" .. "#16"), adds the
// foreground colour under a name asked for, deletes the selected swatch
// after asking, and names the swatch under the pointer (or the selected
// one). The palettes live in the files Palette.ini, Palette2.ini ...
// Palette16.ini of the data folder.
#pragma once

#include "ui/panels/palette/swatch_list_widget.h"

#include <QtWidgets/QWidget>

#include <array>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;

namespace vemo {

class CPaintState;

constexpr int kPaletteCount = 16;

// "Palette" + (i > 0 ? i + 1 : nothing) + ".ini" in the folder (ending "/").
QString paletteFilePath(const QString& folder, int index);

class WidgetPaletteList : public SwatchListWidget {
public:
    explicit WidgetPaletteList(QWidget* parent = nullptr);

    TSwatchList& palette(int i) { return m_palettes[size_t(i)]; }
    int current() const { return m_current; }
    // The palette shown (0..15; others are ignored); the marks are cleared.
    void setCurrent(int i);
    // "#" and the shown palette's number from 1.
    QString paletteLabel() const;

private:
    std::array<TSwatchList, kPaletteCount> m_palettes;
    int m_current = 0;
};

class WidgetPalette : public QWidget {
public:
    explicit WidgetPalette(CPaintState& paint, QWidget* parent = nullptr);

    WidgetPaletteList* list() const { return m_list; }
    // Every palette from its file in the folder; the first one, when it has
    // no file, takes the built-in colours. A file that does not read leaves
    // its palette empty, is counted and kept beside itself as ".damaged".
    int loadPalettes(const QString& folder);
    // Every palette to its file; an empty palette's file is removed. False
    // when any file could not be written (it keeps what it held).
    bool savePalettes(const QString& folder);
    bool hasColors() { return !m_list->palette(m_list->current()).empty(); }
    // The Color menu's palette files, on the palette shown. An import
    // replaces its colours only when the whole file reads and holds a
    // colour; false (the palette unchanged) otherwise, and for an export
    // that failed (the file keeps what it held).
    bool importPaletteFile(const QString& path);
    bool exportPaletteFile(const QString& path);
    bool importAcoPalette(const QString& path);
    bool exportAcoPalette(const QString& path);
    // Asks over the window, with the palette's number; on OK the palette
    // shown loses every colour (its file is rewritten at the next save).
    void clearPalette();
    // The palette shown, chosen as through the bar's list (0..15; others
    // are ignored).
    void selectPalette(int i);
    // The grid marks the first swatch of the foreground's red, green and
    // blue, or nothing when no swatch has them; the bar follows.
    void syncPalette();
    // The delete button enabled with a selected swatch, and the name shown:
    // the swatch's under the pointer, else the selected one's, else "---".
    void updateControl();
    // Asks for a name for the foreground colour ("Add Color"); accepted,
    // the named colour is appended, becomes the foreground and is saved.
    void onAdd();
    // Asks "Delete this color?" with the selected swatch's name; on OK the
    // swatch goes and the palettes are saved.
    void onDelete();
    QSize sizeHint() const override;

    QComboBox* choice() const { return m_choice; }
    QAction* addColorAction() const { return m_addAction; }
    QAction* deleteColorAction() const { return m_deleteAction; }
    QLabel* nameLabel() const { return m_nameLabel; }

    // Run after the foreground changed here.
    std::function<void()> colorChanged;
    // Run after a swatch was added or deleted (the main window saves then).
    std::function<void()> palettesChanged;

    bool hidden = false;
    bool closing = true;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CPaintState& m_paint;
    WidgetPaletteList* m_list = nullptr;
    QToolBar* m_toolBar = nullptr;
    QComboBox* m_choice = nullptr;
    QAction* m_addAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QLabel* m_nameLabel = nullptr;
};

} // namespace vemo
