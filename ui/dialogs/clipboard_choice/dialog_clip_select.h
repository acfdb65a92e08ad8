// Which clipboard a paste takes when both hold something: the program's own
// clipboard of whole layers or the system clipboard's image. The choice is
// remembered until the program exits, also when the dialog is cancelled.
#pragma once

#include <QtWidgets/QDialog>

class QRadioButton;

class DialogClipSelect : public QDialog {
    Q_OBJECT
public:
    explicit DialogClipSelect(QWidget* parent = nullptr);

    // True unless the own clipboard is chosen.
    bool useOsClipboard() const;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRadioButton* m_own;
    QRadioButton* m_system;
};
