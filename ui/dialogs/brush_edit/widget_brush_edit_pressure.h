// The editor's pen pressure page: the brush's pressure gamma curve.
#pragma once

#include <QtWidgets/QWidget>

class WidgetBrushGamma;

class WidgetBrushEditPressure : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBrushEditPressure(QWidget* parent = nullptr);

    WidgetBrushGamma* gammaWidget() const { return m_gamma; }
    QSize sizeHint() const override;

private:
    WidgetBrushGamma* m_gamma;
};
