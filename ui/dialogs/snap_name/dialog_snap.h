// The name a saved snap ruler is stored under: one field and OK, Cancel.
#pragma once

#include <QtWidgets/QDialog>

class QLineEdit;

class DialogSnap : public QDialog {
    Q_OBJECT
public:
    explicit DialogSnap(QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }

public Q_SLOTS:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLineEdit* m_name = nullptr;
};
