/*
 * Fills, shows and edits the palettes, and keeps the grid's marks, the delete button and the name
 * label in step with them. The list widget owns the swatch lists and the grid works on whichever
 * one is bound, so code that replaces a palette's contents binds it again, which clears marks made
 * for the old contents. The foreground colour in the paint state is the other shared state:
 * picking or adding a swatch sets it, and syncPalette looks it up to decide which swatch is
 * marked. Both syncPalette and the pointer callbacks end in updateControl, which only reads state
 * and can run at any time.
 */
#include "ui/panels/palette/widget_palette.h"

#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "formats/palette/aco_swatches.h"
#include "formats/palette/palette_file_bytes.h"
#include "formats/palette/palette_files.h"
#include "ui/panels/palette/dialog_palette_name.h"
#include "ui/panels/palette/panel_icons.h"
#include "ui/texts/message_box.h"
#include "ui/texts/palette_texts.h"
#include "ui/widgets/keyboard_list.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtWidgets/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace vemo {

namespace {

// Indices for paletteTexts: the tips of the two bar buttons, then the questions asked before a
// delete and a clear.
constexpr int kPaletteAddTip = 0;
constexpr int kPaletteDeleteTip = 1;
constexpr int kPaletteDeleteQuestion = 2;
constexpr int kPaletteClearQuestion = 3;

// What the name label shows without a swatch to name.
const QString kPaletteNoName = QStringLiteral("---");

} // namespace

QString paletteFilePath(const QString& folder, int index)
{
    return folder + QStringLiteral("Palette") + (index > 0 ? QString::number(index + 1) : QString()) +
           QStringLiteral(".ini");
}

WidgetPaletteList::WidgetPaletteList(QWidget* parent) : SwatchListWidget(parent)
{
    setObjectName(QStringLiteral("PaletteList"));
    markKeyboardList(*this);
    // The grid keeps a pointer into m_palettes. The array never moves its lists, so the pointer
    // stays good while a list is cleared, swapped or appended to.
    bindEntries(&m_palettes[0]);
}

void WidgetPaletteList::setCurrent(int i)
{
    if (i < 0 || i >= kPaletteCount)
        return;
    m_current = i;
    // Binds even when i is already the current palette: loading, importing and clearing rely on
    // that to drop marks that belong to the old contents.
    bindEntries(&m_palettes[size_t(i)]);
}

QString WidgetPaletteList::paletteLabel() const
{
    return QStringLiteral("#") + QString::number(m_current + 1);
}

WidgetPalette::WidgetPalette(CPaintState& paint, QWidget* parent) : QWidget(parent), m_paint(paint)
{
    setObjectName(QStringLiteral("WidgetPalette"));
    setContentsMargins(0, 0, 0, 0);
    auto* box = new QVBoxLayout(this);
    m_list = new WidgetPaletteList(this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("PaletteBar"));
    m_toolBar->setIconSize(QSize(scaleUi(20), scaleUi(20)));
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("PaletteChoice"));
    m_choice->setMinimumWidth(scaleUi(40));
    m_choice->setMaxVisibleItems(40);
    // The items go in before currentIndexChanged is connected below, because the first one added
    // becomes current and would otherwise run the handler before the actions and the label exist.
    for (int i = 0; i < kPaletteCount; ++i)
        m_choice->addItem(QStringLiteral("#") + QString::number(i + 1));
    m_toolBar->addWidget(m_choice);
    m_addAction = addPanelBarAction(*m_toolBar, ":/images/icon_file", "list-add",
                                    paletteTexts(kPaletteAddTip), "PaletteAdd");
    m_deleteAction = addPanelBarAction(*m_toolBar, ":/images/icon_trash", "edit-delete",
                                       paletteTexts(kPaletteDeleteTip), "PaletteDelete");
    m_toolBar->addSeparator();
    m_nameLabel = new QLabel(kPaletteNoName, this);
    m_nameLabel->setObjectName(QStringLiteral("PaletteName"));
    m_nameLabel->setMargin(2);
    m_nameLabel->setWordWrap(true);
    m_toolBar->addWidget(m_nameLabel);
    box->addWidget(m_list, 100);
    box->addWidget(m_toolBar, 1);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(0);

    m_list->picked = [this](uint32_t color) {
        // The foreground is made opaque whatever alpha the swatch holds: 0x00204060 becomes
        // 0xFF204060.
        m_paint.setForeColor(color | 0xFF000000u);
        if (colorChanged)
            colorChanged();
        // Not syncPalette: that would move the mark to the first swatch of this colour when the
        // one clicked is a later duplicate.
        updateControl();
    };
    m_list->marksChanged = [this] { updateControl(); };
    // An edited colour marks the first swatch of its colour, as an added one.
    m_list->edited = [this] { syncPalette(); };
    // Another palette shows without a mark until the next sync, even when
    // it holds the foreground.
    QObject::connect(m_choice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                     [this](int i) {
                         m_list->setCurrent(i);
                         updateControl();
                     });
    QObject::connect(m_addAction, &QAction::triggered, this, [this] { onAdd(); });
    QObject::connect(m_deleteAction, &QAction::triggered, this, [this] { onDelete(); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The palettes are still empty here, so the delete button starts disabled and the label shows
    // "---".
    updateControl();
}

QSize WidgetPalette::sizeHint() const { return QSize(scaleUi(200), scaleUi(55)); }

int WidgetPalette::loadPalettes(const QString& folder)
{
    int damaged = 0;
    for (int i = 0; i < kPaletteCount; ++i) {
        TSwatchList& p = m_list->palette(i);
        p.clear();
        const TPaletteIniResult r = readPaletteIni(paletteFilePath(folder, i), p);
        // Only a missing first file brings the built-in colours; a damaged one does not. As
        // savePalettes removes the file of an empty palette, a first palette saved empty comes
        // back with the built-in colours at the next load.
        if (r == kPaletteIniMissing && i == 0)
            p = defaultPalette();
        if (r != kPaletteIniDamaged)
            continue;
        ++damaged;
        (void)keepDamagedFile(paletteFilePath(folder, i).toStdWString()); // the next save writes over it
    }
    m_list->setCurrent(m_list->current());
    syncPalette();
    return damaged;
}

bool WidgetPalette::savePalettes(const QString& folder)
{
    bool ok = true;
    // The write stands before "&& ok", so one failed file does not keep the later palettes from
    // being written.
    for (int i = 0; i < kPaletteCount; ++i) {
        const QString path = paletteFilePath(folder, i);
        const TSwatchList& p = m_list->palette(i);
        if (p.empty())
            QFile::remove(path);
        else
            ok = writePaletteIni(path, p) && ok;
    }
    return ok;
}

bool WidgetPalette::importPaletteFile(const QString& path)
{
    // Read into a list of its own and swapped in only on success, so a failed import leaves the
    // shown palette and its marks alone.
    TSwatchList read;
    // A file of another kind reads as an INI file without entries; an
    // exported palette always holds one.
    if (readPaletteIni(path, read) != kPaletteIniOk || read.empty())
        return false;
    m_list->palette(m_list->current()).swap(read);
    m_list->setCurrent(m_list->current());
    // palettesChanged is not run after an import; the new colours reach the palette's own file at
    // the next savePalettes.
    syncPalette();
    return true;
}

bool WidgetPalette::exportPaletteFile(const QString& path)
{
    return writePaletteIni(path, m_list->palette(m_list->current()));
}

bool WidgetPalette::importAcoPalette(const QString& path)
{
    TSwatchList read;
    // The result of importAco alone decides here; there is no separate check for an empty list as
    // in importPaletteFile.
    if (!importAco(path.toStdWString(), read))
        return false;
    m_list->palette(m_list->current()).swap(read);
    m_list->setCurrent(m_list->current());
    syncPalette();
    return true;
}

bool WidgetPalette::exportAcoPalette(const QString& path)
{
    return exportAco(path.toStdWString(), m_list->palette(m_list->current()));
}

void WidgetPalette::clearPalette()
{
    // Taken before the message box runs its own event loop, so the palette cleared is the one the
    // question names.
    const int current = m_list->current();
    const QString text =
        paletteTexts(kPaletteClearQuestion) + QStringLiteral("\n\n") + m_list->paletteLabel();
    if (execMessageBox(window(), QMessageBox::Warning, text, QMessageBox::Ok | QMessageBox::Cancel) !=
        QMessageBox::Ok)
        return;
    m_list->palette(current).clear();
    m_list->setCurrent(current);
    m_list->relayout();
    syncPalette();
}

void WidgetPalette::selectPalette(int i)
{
    if (i >= 0 && i < kPaletteCount)
        m_choice->setCurrentIndex(i);
    // The combo box sends no signal when i is already its index, so the controls are refreshed
    // here as well.
    updateControl();
}

void WidgetPalette::syncPalette()
{
    CSwatchGridView& grid = m_list->grid();
    // Alpha is left out on both sides, so a foreground of 0xFF204060 finds a swatch stored as
    // 0x00204060.
    const uint32_t rgb = m_paint.foreColor() & 0xFFFFFFu;
    const TSwatchList& p = m_list->palette(m_list->current());
    const auto found = std::find_if(
        p.begin(), p.end(), [rgb](const TSwatchEntry& e) { return (e.color & 0xFFFFFFu) == rgb; });
    if (found == p.end())
        grid.clearMarks();
    else
        grid.setSelected(int(found - p.begin()));
    updateControl();
    m_list->update();
}

void WidgetPalette::updateControl()
{
    const CSwatchGridView& grid = m_list->grid();
    const TSwatchList& p = m_list->palette(m_list->current());
    const int count = int(p.size());
    m_addAction->setEnabled(true);
    // The index is checked against the shown palette's size as well as for -1, since the palette
    // can have changed under the grid.
    m_deleteAction->setEnabled(grid.selectedIndex() >= 0 && grid.selectedIndex() < count);
    const int hover = grid.hoverIndex();
    const int selected = grid.selectedIndex();
    QString name = kPaletteNoName;
    // A swatch under the pointer wins over the selected one. A swatch whose name is empty shows an
    // empty label, not "---".
    if (m_list->isHovered() && hover >= 0 && hover < count)
        name = QString::fromStdWString(p[size_t(hover)].name);
    else if (selected >= 0 && selected < count)
        name = QString::fromStdWString(p[size_t(selected)].name);
    m_nameLabel->setText(name);
}

void WidgetPalette::onAdd()
{
    DialogPaletteName dialog(window());
    // The dialog starts from the opaque foreground and the placeholder name; the entry is read
    // back only after it is accepted, so cancelling changes nothing.
    dialog.setEntry(TSwatchEntry{m_paint.foreColor() | 0xFF000000u, kPaletteNoName.toStdWString()});
    if (dialog.exec() != QDialog::Accepted)
        return;
    TSwatchList& p = m_list->palette(m_list->current());
    const TSwatchEntry added = dialog.entry();
    p.push_back(added);
    m_list->grid().setSelected(int(p.size()) - 1);
    m_list->relayout();
    // Must come before syncPalette, which searches for the foreground. If the new colour is
    // appended at index 10 but index 2 already has it, the mark ends on 2.
    m_paint.setForeColor(added.color);
    if (colorChanged)
        colorChanged();
    // Marks the first swatch of that colour, which may be an earlier one.
    syncPalette();
    if (palettesChanged)
        palettesChanged();
}

void WidgetPalette::onDelete()
{
    // The entry serves only for its name in the question; the removal below goes by the grid's
    // selection, not by this pointer.
    const TSwatchEntry* entry = m_list->grid().selectedEntry();
    if (!m_list->grid().hasSelection() || !entry)
        return;
    const QString text = paletteTexts(kPaletteDeleteQuestion) + QStringLiteral("\n\n")
        + QString::fromStdWString(entry->name);
    if (execMessageBox(this, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    m_list->grid().removeSelected();
    m_list->relayout();
    // The foreground stays as it was, so the mark moves to another swatch of that colour if one is
    // left, and otherwise goes away.
    syncPalette();
    update();
    if (palettesChanged)
        palettesChanged();
}

void WidgetPalette::showEvent(QShowEvent* event)
{
    // hidden follows shows and hides only while closing is false. closing starts out true, so
    // events that come before it is cleared leave hidden unchanged.
    if (!closing)
        hidden = false;
    QWidget::showEvent(event);
}

void WidgetPalette::hideEvent(QHideEvent* event)
{
    // With closing set, a hide is not recorded, and hidden keeps the state from before it.
    if (!closing)
        hidden = true;
    QWidget::hideEvent(event);
}

} // namespace vemo
