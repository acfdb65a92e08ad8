// The two small dialogs of the Select menu's amounts: how many pixels the
// selection grows or shrinks (with round corners or not), and where and how
// wide its border is drawn. Both remember their last values until the
// program exits; the expand amount also when cancelled, the border only
// once it was drawn (rememberValues).
#pragma once

#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

class DialogExpand : public QDialog {
    Q_OBJECT
public:
    explicit DialogExpand(QWidget* parent = nullptr);

    int amount() const;
    bool roundCorner() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QSpinBox* m_amount;
    QCheckBox* m_round;
};

class DialogBorder : public QDialog {
    Q_OBJECT
public:
    explicit DialogBorder(QWidget* parent = nullptr);

    // 0 inside, 1 outside, 2 on the boundary.
    int position() const;
    int borderWidth() const;
    bool roundCorner() const;

    // What the next dialog starts with; the opener calls it after drawing.
    static void rememberValues(int position, int width, bool roundCorner);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QComboBox* m_position;
    QSpinBox* m_width;
    QCheckBox* m_round;
};
