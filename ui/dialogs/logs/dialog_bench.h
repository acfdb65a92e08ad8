// The Benchmark Log window: the log of timing lines and its Clear button.
// The measurement buttons join it from the benchmark window's own code.
#pragma once

#include <QtWidgets/QDialog>

class QTextEdit;
class QVBoxLayout;

class DialogBench : public QDialog {
    Q_OBJECT
public:
    explicit DialogBench(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    QTextEdit* log() const { return m_log; }
    // The window's layout, for the measurement controls.
    QVBoxLayout* controlsLayout() const { return m_layout; }

    void onClear(bool);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTextEdit* m_log = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
