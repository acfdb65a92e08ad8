/*
 * Keeps a list of colours behind a swatch grid: addColor enters the current foreground, and a pick
 * in the grid makes a colour the foreground again. The grid is bound to m_entries by pointer, so
 * code that changes the list must then call relayout or bind it again, and call updateControl to
 * set the two bar actions. Nothing here saves by itself; the owner calls save, for a clear from
 * the cleared callback.
 */
#include "ui/panels/history/widget_color_history.h"

#include "brush/paint_state.h"
#include "color/color_history.h"
#include "core/ui_utils.h"
#include "formats/palette/palette_file_bytes.h"
#include "formats/palette/palette_files.h"
#include "ui/panels/palette/panel_icons.h"
#include "ui/texts/message_box.h"
#include "ui/texts/palette_texts.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace vemo {

namespace {

constexpr int kHistoryClearQuestion = 200;
constexpr int kHistoryDeleteTip = 201;
constexpr int kHistoryClearTip = 202;

} // namespace

WidgetColorHistory::WidgetColorHistory(CPaintState& paint, QWidget* parent) : QWidget(parent), m_paint(paint)
{
    setObjectName(QStringLiteral("WidgetColorHistory"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(0);
    m_list = new SwatchListWidget(this);
    m_list->setObjectName(QStringLiteral("ColorHistoryList"));
    m_list->bindEntries(&m_entries);
    box->addWidget(m_list, 100);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ColorHistoryBar"));
    m_toolBar->setIconSize(QSize(scaleUi(20), scaleUi(20)));
    m_deleteAction = addPanelBarAction(*m_toolBar, ":/images/icon_trash", "edit-delete",
                                       paletteTexts(kHistoryDeleteTip), "ColorHistoryDelete");
    m_clearAction = addPanelBarAction(*m_toolBar, ":/images/icon_reset", "edit-clear",
                                      paletteTexts(kHistoryClearTip), "ColorHistoryClear");
    box->addWidget(m_toolBar, 1);
    m_list->picked = [this](uint32_t color) {
        // The alpha byte is forced to full, so an entry of 0x00336699 is set as 0xFF336699.
        m_paint.setForeColor(color | 0xFF000000u);
        if (colorChanged)
            colorChanged();
    };
    QObject::connect(m_deleteAction, &QAction::triggered, this, [this] { onDelete(); });
    QObject::connect(m_clearAction, &QAction::triggered, this, [this] { onClear(); });
    updateControl();
}

QToolButton* WidgetColorHistory::deleteButton() const
{
    // The tool bar makes the button for the action itself; the cast gives null if that widget is
    // of another type.
    return qobject_cast<QToolButton*>(m_toolBar->widgetForAction(m_deleteAction));
}

QToolButton* WidgetColorHistory::clearButton() const
{
    return qobject_cast<QToolButton*>(m_toolBar->widgetForAction(m_clearAction));
}

QSize WidgetColorHistory::sizeHint() const { return QSize(scaleUi(200), scaleUi(55)); }

void WidgetColorHistory::addColor()
{
    addHistoryColor(m_entries, m_paint.foreColor());
    // The new colour sits at the front, so the mark goes to index 0.
    m_list->grid().setSelected(0);
    m_list->relayout();
    updateControl();
}

void WidgetColorHistory::onDelete()
{
    // The action is enabled whenever there are entries, selected or not, so a press without a
    // selection has to end here.
    if (!m_list->grid().hasSelection())
        return;
    m_list->grid().removeSelected();
    m_list->relayout();
    updateControl();
}

void WidgetColorHistory::onClear()
{
    const bool yes = confirmClear
        ? confirmClear()
        : execMessageBox(this, QMessageBox::Question, paletteTexts(kHistoryClearQuestion),
                         QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok;
    if (!yes)
        return;
    m_entries.clear();
    // The marks refer to entries that are now gone, so they go before the grid is laid out again.
    m_list->grid().clearMarks();
    m_list->relayout();
    updateControl();
    // Run last, so a save made from it writes the emptied list.
    if (cleared)
        cleared();
}

void WidgetColorHistory::updateControl()
{
    m_deleteAction->setEnabled(!m_entries.empty());
    m_clearAction->setEnabled(!m_entries.empty());
}

bool WidgetColorHistory::load(const QString& path)
{
    m_entries.clear();
    // Only a damaged file counts as a failure; any other result, a missing file included, returns
    // true.
    const bool ok = readColorHistoryIni(path, m_entries) != kPaletteIniDamaged;
    if (!ok)
        (void)keepDamagedFile(path.toStdWString()); // the next save writes over it
    m_list->bindEntries(&m_entries);
    updateControl();
    return ok;
}

bool WidgetColorHistory::save(const QString& path) const { return writeColorHistoryIni(path, m_entries); }

void WidgetColorHistory::showEvent(QShowEvent* event)
{
    // While closing is set, as it is from the start, showing and hiding leave hidden alone. The
    // owner clears it once events should count, and sets it again before shutting down so that the
    // window's own hiding is not recorded.
    if (!closing)
        hidden = false;
    QWidget::showEvent(event);
}

void WidgetColorHistory::hideEvent(QHideEvent* event)
{
    if (!closing)
        hidden = true;
    QWidget::hideEvent(event);
}

} // namespace vemo
