// The grid settings dialog: one tab per grid unit (pixels, centimetres,
// millimetres, divisions of the canvas), each with the cell size in its
// unit, and the subdivisions of a pixel cell. The opener fills every tab
// from the grid record; OK stores the current tab's values only, which
// also makes that tab's unit the grid's.
#pragma once

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

class QComboBox;
class QLineEdit;
class QTabWidget;

namespace vemo {
class TGridSettings;
}

// A page of the dialog: its rows and nothing drawn of its own.
class WidgetGridPage : public QWidget {
    Q_OBJECT
public:
    WidgetGridPage(int hintWidth, QWidget* parent);
    QSize sizeHint() const override;

public Q_SLOTS:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_hintWidth;
};

class DialogGrid : public QDialog {
    Q_OBJECT
public:
    explicit DialogGrid(QWidget* parent = nullptr);

    int tabIndex() const;
    // Held to the four tabs.
    void setTabIndex(int index);

    QLineEdit* pixelWidth = nullptr;
    QLineEdit* pixelHeight = nullptr;
    QComboBox* subdivisions = nullptr;
    QLineEdit* cmWidth = nullptr;
    QLineEdit* cmHeight = nullptr;
    QLineEdit* mmWidth = nullptr;
    QLineEdit* mmHeight = nullptr;
    QComboBox* divisionsX = nullptr;
    QComboBox* divisionsY = nullptr;

public Q_SLOTS:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTabWidget* m_tabs = nullptr;
};

namespace vemo {

// Every tab from the record, and the tab of its unit made current (tab 0
// for a unit without a tab).
void fillGridDialog(DialogGrid& dialog, const TGridSettings& grid);
// The current tab's values into the record, through its limiting setters:
// a field that is not a number reads as 0 and so becomes the lower limit.
void storeGridDialog(const DialogGrid& dialog, TGridSettings& grid);
// Opens the dialog over the record; true when OK stored it.
bool runGridDialog(QWidget* parent, TGridSettings& grid);

} // namespace vemo
