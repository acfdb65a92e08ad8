// A label that reports a press of any mouse button, for fields that open
// something when clicked (the colour code of the colour panel).
#pragma once

#include <QtWidgets/QLabel>

namespace vemo {

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    // Emits clicked() and keeps the press from the widgets below.
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace vemo
