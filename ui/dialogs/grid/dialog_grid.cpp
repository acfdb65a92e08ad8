#include "ui/dialogs/grid/dialog_grid.h"

#include "_manga/grid_settings.h"
#include "core/ui_utils.h"
#include "ui/texts/dialog_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace vemo;

namespace {

QComboBox* countBox(int last, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (int i = 1; i <= last; ++i)
        box->addItem(QString::number(i));
    return box;
}

// The count a box shows; the stored one when it shows none.
int pickedCount(const QComboBox& box, int stored)
{
    return box.currentIndex() < 0 ? stored : box.currentIndex() + 1;
}

// A row of widgets with their stretch factors.
void addRow(QVBoxLayout* page, std::initializer_list<std::pair<QWidget*, int>> items)
{
    auto* row = new QHBoxLayout;
    for (const auto& [widget, stretch] : items)
        row->addWidget(widget, stretch);
    page->addLayout(row);
}

// Width and height fields with their unit label.
void sizeRows(QVBoxLayout* layout, QWidget* page, QLineEdit*& width, QLineEdit*& height,
              const QString& unit, const QString& start)
{
    width = new QLineEdit(start, page);
    height = new QLineEdit(start, page);
    addRow(layout, {{new QLabel(dialogTexts(kDialogTextGridWidth), page), 1}, {width, 1},
                    {new QLabel(unit, page), 1}});
    addRow(layout, {{new QLabel(dialogTexts(kDialogTextGridHeight), page), 1}, {height, 1},
                    {new QLabel(unit, page), 1}});
}

QVBoxLayout* pageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    page->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    return layout;
}

} // namespace

WidgetGridPage::WidgetGridPage(int hintWidth, QWidget* parent)
    : QWidget(parent), m_hintWidth(hintWidth)
{
}

QSize WidgetGridPage::sizeHint() const { return QSize(scaleUi(m_hintWidth), 1); }

void WidgetGridPage::paintEvent(QPaintEvent*) {}

DialogGrid::DialogGrid(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(dialogTexts(kDialogTextGridTitle));
    vemo::removeContextHelpButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, scaleUi(8));
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    auto* pixel = new WidgetGridPage(200, m_tabs);
    QVBoxLayout* pixelRows = pageLayout(pixel);
    sizeRows(pixelRows, pixel, pixelWidth, pixelHeight, QStringLiteral("px"), QStringLiteral("101"));
    subdivisions = countBox(TGridSettings::kMaxSubdivisions, pixel);
    addRow(pixelRows, {{new QLabel(dialogTexts(kDialogTextGridSubdivisions), pixel), 1},
                       {subdivisions, 2}});
    pixelRows->addStretch();

    auto* cm = new WidgetGridPage(250, m_tabs);
    QVBoxLayout* cmRows = pageLayout(cm);
    sizeRows(cmRows, cm, cmWidth, cmHeight, QStringLiteral("cm"), QStringLiteral("1.1"));
    cmRows->addStretch();

    auto* mm = new WidgetGridPage(250, m_tabs);
    QVBoxLayout* mmRows = pageLayout(mm);
    sizeRows(mmRows, mm, mmWidth, mmHeight, QStringLiteral("mm"), QStringLiteral("1"));
    mmRows->addStretch();

    auto* division = new WidgetGridPage(200, m_tabs);
    QVBoxLayout* divisionRows = pageLayout(division);
    // Every count the grid accepts, so a stored count always shows.
    divisionsX = countBox(TGridSettings::kMaxDivisions, division);
    divisionsY = countBox(TGridSettings::kMaxDivisions, division);
    divisionsX->setMaxVisibleItems(50);
    divisionsY->setMaxVisibleItems(50);
    addRow(divisionRows,
           {{new QLabel(dialogTexts(kDialogTextGridWidth), division), 1}, {divisionsX, 1}});
    addRow(divisionRows,
           {{new QLabel(dialogTexts(kDialogTextGridHeight), division), 1}, {divisionsY, 1}});
    divisionRows->addStretch();

    m_tabs->addTab(pixel, QStringLiteral("pixel"));
    m_tabs->addTab(cm, QStringLiteral("cm"));
    m_tabs->addTab(mm, QStringLiteral("mm"));
    m_tabs->addTab(division, dialogTexts(kDialogTextGridDivision));
    m_tabs->setCurrentIndex(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(buttons);
    layout->addLayout(row);
}

int DialogGrid::tabIndex() const { return m_tabs->currentIndex(); }

void DialogGrid::setTabIndex(int index) { m_tabs->setCurrentIndex(std::clamp(index, 0, 3)); }

void DialogGrid::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
}

void DialogGrid::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}

namespace vemo {

void fillGridDialog(DialogGrid& d, const TGridSettings& g)
{
    d.setTabIndex(g.unit() >= 0 && g.unit() <= 3 ? g.unit() : 0);
    d.pixelWidth->setText(QString::number(g.pixelWidth()));
    d.pixelHeight->setText(QString::number(g.pixelHeight()));
    d.subdivisions->setCurrentIndex(g.subdivisions() - 1);
    d.cmWidth->setText(QString::number(g.cmWidth(), 'g', 6));
    d.cmHeight->setText(QString::number(g.cmHeight(), 'g', 6));
    d.mmWidth->setText(QString::number(g.mmWidth(), 'g', 6));
    d.mmHeight->setText(QString::number(g.mmHeight(), 'g', 6));
    d.divisionsX->setCurrentIndex(g.divisionsX() - 1);
    d.divisionsY->setCurrentIndex(g.divisionsY() - 1);
}

void storeGridDialog(const DialogGrid& d, TGridSettings& g)
{
    switch (d.tabIndex()) {
    case 1:
        g.setCmSize(d.cmWidth->text().toDouble(), d.cmHeight->text().toDouble());
        break;
    case 2:
        g.setMmSize(d.mmWidth->text().toInt(), d.mmHeight->text().toInt());
        break;
    case 3:
        g.setDivisions(pickedCount(*d.divisionsX, g.divisionsX()),
                       pickedCount(*d.divisionsY, g.divisionsY()));
        break;
    default:
        g.setPixelSize(d.pixelWidth->text().toInt(), d.pixelHeight->text().toInt());
        g.setSubdivisions(d.subdivisions->currentIndex() + 1);
        break;
    }
}

bool runGridDialog(QWidget* parent, TGridSettings& grid)
{
    DialogGrid dialog(parent);
    fillGridDialog(dialog, grid);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    storeGridDialog(dialog, grid);
    return true;
}

} // namespace vemo
