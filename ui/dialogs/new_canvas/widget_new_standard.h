// The standard page of the new canvas dialog: size from the fields, a paper
// or print template or the size history; resolution; the initial layer kind
// (in pro mode only); a transparent or coloured background.
#pragma once

#include "ui/dialogs/new_canvas/new_size_page.h"

#include <QtCore/QModelIndex>
#include <QtCore/QStringList>

#include <vector>

class QListView;
class QStringListModel;
class WidgetBG;

// One remembered size: the numbers as they stood in the fields, their units
// and the resolution as typed.
struct SizeHistoryEntry {
    double width = 0;
    double height = 10.0;
    int widthUnit = kUnitPixel;
    int heightUnit = kUnitPixel;
    int dpi = 600;

    bool operator==(const SizeHistoryEntry& o) const
    {
        return width == o.width && height == o.height && widthUnit == o.widthUnit &&
               heightUnit == o.heightUnit && dpi == o.dpi;
    }
};

class WidgetNewStandard : public WidgetNewSizePage {
    Q_OBJECT
public:
    static constexpr int kTemplateCount = 21; // the blank entry and twenty sizes
    static constexpr int kHistoryLimit = 20;

    explicit WidgetNewStandard(QWidget* parent = nullptr, bool proMode = false);

    // The most recently built standard page.
    static WidgetNewStandard* instance() { return s_instance; }

    int layerIndex() const;
    int backgroundIndex() const;
    quint32 backgroundColor() const;
    void setLayerIndex(int index);
    // Selects the entry of the last built page's background box.
    static void setBackgroundIndex(int index);

    void loadHistory(const QString& path);
    void saveHistory(const QString& path) const;
    void updateHistoryList();
    void addHistoryEntry();
    void updateDeleteButton();
    const std::vector<SizeHistoryEntry>& history() const { return m_history; }
    static QString historyLine(const SizeHistoryEntry& entry);

    QComboBox* templateBox() const { return m_template; }
    QComboBox* backgroundBox() const { return m_background; }
    QComboBox* layerBox() const { return m_layer; }
    WidgetBG* swatch() const { return m_swatch; }
    QListView* historyView() const { return m_historyView; }
    QPushButton* deleteButton() const { return m_delete; }

public Q_SLOTS:
    void onTemplateSelect(int index);
    void onHistoryClick(const QModelIndex& index);
    void onComboBG(int index);
    void onHistoryDelete();

protected:
    void sizeEdited() override;

private:
    void applyHistoryEntry(const SizeHistoryEntry& entry);

    static WidgetNewStandard* s_instance;

    QComboBox* m_template = nullptr;
    QComboBox* m_layer = nullptr;
    QComboBox* m_background = nullptr;
    WidgetBG* m_swatch = nullptr;
    QListView* m_historyView = nullptr;
    QPushButton* m_delete = nullptr;
    QStringList m_historyLines;
    QStringListModel* m_historyModel = nullptr;
    std::vector<SizeHistoryEntry> m_history;
};
