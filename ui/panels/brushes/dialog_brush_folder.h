// The small dialog that asks for a brush group's name: a "Name" field and
// OK / Cancel. The field starts with a number so that OK alone gives a name
// at all. The first one of a run opens centred over the window it belongs
// to; after that every one opens where the last was left.
#pragma once

#include <QtWidgets/QDialog>

class QLineEdit;

class DialogBrushFolder : public QDialog {
    Q_OBJECT
public:
    explicit DialogBrushFolder(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* field() const { return m_edit; }

    QSize sizeHint() const override;

    // Forgets the remembered place (tests start from a fresh run).
    static void forgetPosition();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLineEdit* m_edit;
};
