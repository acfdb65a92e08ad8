// The brush-script editor's parameter panel: the preview width, one row per
// parameter the script declares (param1 .. param10: a check box for a 0..1
// range, else a slider), the language code bs_lang() gives, and the
// script's debug lines. Only the user's press, release and drag of a slider
// and click of a check box change the brush and render again; a value set
// from the brush changes nothing.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QSlider;

namespace vemo {
class CBrushInfo;
}

class WidgetBSParam : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowCount = 10;

    explicit WidgetBSParam(QWidget* parent = nullptr);
    ~WidgetBSParam() override;

    // Called after each change the user made (the dialog applies the panel
    // to its brush and renders again).
    void setChangedHandler(std::function<void()> changed) { m_changed = std::move(changed); }

    // The title from the language code, the width from the base radius
    // (1 .. 200), and the first option-count rows from the brush's options;
    // the other rows hidden.
    void setFromBrush(const vemo::CBrushInfo& brush);
    // The current radius from the width, each row's value (1 or 0 for a
    // check box) into the brush's options; counts, names and ranges stay.
    void applyToBrush(vemo::CBrushInfo& brush) const;
    void refreshValueLabels();
    // The width and parameter rows; the title and the debug log stay.
    void setControlsEnabled(bool enabled);

    QLabel* title() const { return m_title; }
    QSlider* widthSlider() const { return m_width; }
    QSlider* rowSlider(int i) const { return m_rows[i].slider; }
    QCheckBox* rowCheck(int i) const { return m_rows[i].check; }
    QLabel* rowName(int i) const { return m_rows[i].name; }
    QLabel* rowValue(int i) const { return m_rows[i].value; }
    QPlainTextEdit* debugLog() const { return m_debugLog; }

public Q_SLOTS:
    void onControlChanging();
    void onControlChanged();

private:
    struct Row {
        QLabel* name = nullptr;
        QSlider* slider = nullptr;
        QCheckBox* check = nullptr;
        QLabel* value = nullptr;
        bool checkMode = false;
    };
    QLabel* m_title;
    QSlider* m_width;
    QLabel* m_widthValue;
    Row m_rows[kRowCount];
    QPlainTextEdit* m_debugLog;
    std::function<void()> m_changed;
};
