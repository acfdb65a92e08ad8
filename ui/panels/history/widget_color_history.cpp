#include "ui/panels/history/widget_color_history.h"

#include "brush/paint_state.h"
#include "color/color_history.h"
#include "core/ui_utils.h"
#include "formats/palette/palette_file_bytes.h"
#include "formats/palette/palette_files.h"
#include "ui/panels/palette/panel_icons.h"
#include "ui/texts/palette_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>

namespace vemo {

namespace {

constexpr int kTextClearQuestion = 200;
constexpr int kTextDeleteTip = 201;
constexpr int kTextClearTip = 202;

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
    auto* bar = new QHBoxLayout;
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("ColorHistoryDelete"));
    m_delete->setIcon(panelIcon("edit-delete", TPanelIcon::Minus));
    m_delete->setStatusTip(paletteTexts(kTextDeleteTip));
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("ColorHistoryClear"));
    m_clear->setIcon(panelIcon("edit-clear", TPanelIcon::Cross));
    m_clear->setStatusTip(paletteTexts(kTextClearTip));
    bar->addWidget(m_delete);
    bar->addWidget(m_clear);
    bar->addStretch(1);
    box->addLayout(bar, 1);
    m_list->picked = [this](uint32_t color) {
        m_paint.setForeColor(color | 0xFF000000u);
        if (colorChanged)
            colorChanged();
    };
    QObject::connect(m_delete, &QToolButton::clicked, this, [this] { onDelete(); });
    QObject::connect(m_clear, &QToolButton::clicked, this, [this] { onClear(); });
    updateControl();
}

QSize WidgetColorHistory::sizeHint() const { return QSize(scaleUi(200), scaleUi(55)); }

void WidgetColorHistory::addColor()
{
    addHistoryColor(m_entries, m_paint.foreColor());
    m_list->grid().setSelected(0);
    m_list->relayout();
    updateControl();
}

void WidgetColorHistory::onDelete()
{
    if (!m_list->grid().hasSelection())
        return;
    m_list->grid().removeSelected();
    m_list->relayout();
    updateControl();
}

void WidgetColorHistory::onClear()
{
    const bool yes = confirmClear ? confirmClear()
                                  : QMessageBox::question(this, QString(), paletteTexts(kTextClearQuestion),
                                                          QMessageBox::Ok | QMessageBox::Cancel,
                                                          QMessageBox::NoButton) == QMessageBox::Ok;
    if (!yes)
        return;
    m_entries.clear();
    m_list->grid().clearMarks();
    m_list->relayout();
    updateControl();
    if (cleared)
        cleared();
}

void WidgetColorHistory::updateControl()
{
    m_delete->setEnabled(!m_entries.empty());
    m_clear->setEnabled(!m_entries.empty());
}

bool WidgetColorHistory::load(const QString& path)
{
    m_entries.clear();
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
