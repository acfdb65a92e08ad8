// The palette dock: sixteen palettes of named colours, one shown at a time
// in a swatch grid (vemo::CSwatchGridView). A press on a swatch makes it
// the foreground colour; a drag reorders the swatches unless the palette is
// locked; the bar adds the foreground colour, deletes the selected swatch
// and picks the palette shown. The palettes live in the files Palette.ini,
// Palette2.ini ... Palette16.ini of the data folder.
#pragma once

#include "ui/panels/palette/swatch_list_widget.h"

#include <QtWidgets/QWidget>

#include <array>
#include <functional>

class QComboBox;
class QToolButton;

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
    void setCurrent(int i);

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
    // The grid marks the foreground when it is in the palette.
    void syncPalette();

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
    void addColor();
    void deleteColor();

    CPaintState& m_paint;
    QComboBox* m_choice = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_delete = nullptr;
    WidgetPaletteList* m_list = nullptr;
};

} // namespace vemo
