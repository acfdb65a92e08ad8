// The Debug Log window: nine status lines, the log, and its switches.
#pragma once

#include <QtWidgets/QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QTextEdit;

class DialogDebug : public QDialog {
    Q_OBJECT
public:
    static constexpr int kStatusLines = 9;

    explicit DialogDebug(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    QTextEdit* log() const { return m_log; }
    QLabel* statusLabel(int index) const { return m_status[static_cast<size_t>(index)]; }
    QCheckBox* addLogCheck() const { return m_addLog; }
    QCheckBox* addWmLogCheck() const { return m_addWmLog; }

    void onClear(bool);
    // The screen's resolution and the interface scale, as two entries.
    void onInfo(bool);

protected:
    // Showing either log window switches the engine's profiler on, hiding
    // either switches it off.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::array<QLabel*, kStatusLines> m_status{};
    QTextEdit* m_log = nullptr;
    QCheckBox* m_addLog = nullptr;
    QCheckBox* m_addWmLog = nullptr;
};
