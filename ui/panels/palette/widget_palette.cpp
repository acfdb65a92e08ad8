#include "ui/panels/palette/widget_palette.h"

#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "ui/panels/palette/panel_icons.h"
#include "ui/texts/message_box.h"
#include "ui/texts/palette_texts.h"
#include "ui/widgets/keyboard_list.h"
#include "formats/palette/aco_swatches.h"
#include "formats/palette/palette_file_bytes.h"
#include "formats/palette/palette_files.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QToolButton>

namespace vemo {

QString paletteFilePath(const QString& folder, int index)
{
    return folder + QStringLiteral("Palette") + (index > 0 ? QString::number(index + 1) : QString()) +
           QStringLiteral(".ini");
}

WidgetPaletteList::WidgetPaletteList(QWidget* parent) : SwatchListWidget(parent)
{
    setObjectName(QStringLiteral("PaletteList"));
    markKeyboardList(*this);
    bindEntries(&m_palettes[0]);
}

void WidgetPaletteList::setCurrent(int i)
{
    if (i < 0 || i >= kPaletteCount)
        return;
    m_current = i;
    bindEntries(&m_palettes[size_t(i)]);
}

WidgetPalette::WidgetPalette(CPaintState& paint, QWidget* parent) : QWidget(parent), m_paint(paint)
{
    setObjectName(QStringLiteral("WidgetPalette"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("PaletteChoice"));
    for (int i = 0; i < kPaletteCount; ++i)
        m_choice->addItem(QString::number(i + 1));
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("PaletteAdd"));
    m_add->setIcon(panelIcon("list-add", TPanelIcon::Plus));
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("PaletteDelete"));
    m_delete->setIcon(panelIcon("list-remove", TPanelIcon::Minus));
    bar->addWidget(m_choice, 1);
    bar->addWidget(m_add);
    bar->addWidget(m_delete);
    box->addLayout(bar);
    m_list = new WidgetPaletteList(this);
    box->addWidget(m_list, 100);
    m_list->picked = [this](uint32_t color) {
        m_paint.setForeColor(color | 0xFF000000u);
        if (colorChanged)
            colorChanged();
    };
    QObject::connect(m_choice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                     [this](int i) { m_list->setCurrent(i); syncPalette(); });
    QObject::connect(m_add, &QToolButton::clicked, this, [this] { addColor(); });
    QObject::connect(m_delete, &QToolButton::clicked, this, [this] { deleteColor(); });
}

int WidgetPalette::loadPalettes(const QString& folder)
{
    int damaged = 0;
    for (int i = 0; i < kPaletteCount; ++i) {
        TSwatchList& p = m_list->palette(i);
        p.clear();
        const TPaletteIniResult r = readPaletteIni(paletteFilePath(folder, i), p);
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
    TSwatchList read;
    // A file of another kind reads as an INI file without entries; an
    // exported palette always holds one.
    if (readPaletteIni(path, read) != kPaletteIniOk || read.empty())
        return false;
    m_list->palette(m_list->current()).swap(read);
    m_list->setCurrent(m_list->current());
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
    const int current = m_list->current();
    const QString text = paletteTexts(3) + QStringLiteral("\n\n#") + QString::number(current + 1);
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
}

void WidgetPalette::syncPalette()
{
    m_list->grid().selectColor(m_paint.foreColor());
    m_delete->setEnabled(m_list->grid().hasSelection());
    m_list->update();
}

void WidgetPalette::addColor()
{
    TSwatchList& p = m_list->palette(m_list->current());
    p.push_back(TSwatchEntry{m_paint.foreColor(), L"NONAME"});
    m_list->grid().setSelected(int(p.size()) - 1);
    m_list->relayout();
    syncPalette();
    if (palettesChanged)
        palettesChanged();
}

void WidgetPalette::deleteColor()
{
    m_list->grid().removeSelected();
    m_list->relayout();
    syncPalette();
    if (palettesChanged)
        palettesChanged();
}

void WidgetPalette::showEvent(QShowEvent* event)
{
    if (!closing)
        hidden = false;
    QWidget::showEvent(event);
}

void WidgetPalette::hideEvent(QHideEvent* event)
{
    if (!closing)
        hidden = true;
    QWidget::hideEvent(event);
}

} // namespace vemo
