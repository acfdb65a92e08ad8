// The pen input question: which kind of computer and pen is in use. Every
// kind reaches the canvas as Qt's tablet events here; the choice is kept
// for the settings file and the canvas's tablet mode.
#pragma once

#include <QtWidgets/QDialog>

class QRadioButton;

class DialogTabletAPI : public QDialog {
    Q_OBJECT
public:
    // The choice values: none, touch computer with a pen tablet, computer
    // with a pen tablet, tablet computer.
    enum TApi : int { kNone = -1, kTouchPen = 0, kPcPen = 1, kTabletPc = 2 };

    explicit DialogTabletAPI(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // Selects the button of value; any other value selects none.
    void setApi(int value);
    int api() const;
    QRadioButton* button(int value) const;

private:
    QRadioButton* m_pcPen;
    QRadioButton* m_tabletPc;
    QRadioButton* m_touchPen;
};

namespace vemo {
// File > Stylus Pressure API Settings: the dialog at the stored choice; on OK
// the new choice is stored and the canvas's tablet mode follows it (mode 1
// when none was chosen). True when accepted.
bool execTabletApiDialog(QWidget* parent);
} // namespace vemo
