// The layer panel's "Custom..." opacity: a percentage typed into one field.
#pragma once

#include <QtWidgets/QDialog>

class QLineEdit;

class DialogLayerOpacity : public QDialog {
public:
    // The field starts with the percentage given.
    explicit DialogLayerOpacity(int percent, QWidget* parent = nullptr);

    // The field as a whole number (0 when it is none), clamped to 0..100.
    int percent() const;
    QLineEdit* field() const { return m_edit; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLineEdit* m_edit;
};
