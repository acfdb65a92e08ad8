// Three dialogs that no command opens yet, kept ready for the commands that
// will: an empty pattern dialog that keeps its size as well as its place,
// an autosave question with OK and Cancel, and a colour choice titled for
// the shortcut settings. All follow the dialogs' place rule.
#pragma once

#include <QtWidgets/QDialog>

class DialogPattern : public QDialog {
    Q_OBJECT
public:
    explicit DialogPattern(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

class DialogAutosave : public QDialog {
    Q_OBJECT
public:
    explicit DialogAutosave(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

class DialogSelectColor : public QDialog {
    Q_OBJECT
public:
    explicit DialogSelectColor(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};
