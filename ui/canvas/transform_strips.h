// The option strips under the document area while a transform runs:
// WidgetTransform for the plain and the free Transform, WidgetTransformMesh
// for the mesh. They edit the current canvas's transform through the host
// and end it with OK or Cancel.
#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vemo {

class TransformStripHost;

// The angle label's text: radians held in 0..2 pi shown in -180..180
// degrees, truncated to a tenth ("-170 Degree", "12.3 Degree").
QString transformAngleText(double radians);

class WidgetTransform : public QWidget {
    Q_OBJECT
public:
    explicit WidgetTransform(TransformStripHost& host, QWidget* parent = nullptr);

    // The strip's set-up when a transform starts: the filter list enabled
    // for the layer kinds it applies to, the remembered choices, the
    // perspective box from the state.
    void start(bool filterApplies, bool perspective);
    // The angle, empty unless a plain Transform runs; untouched without a
    // canvas.
    void updateAngle();
    int filter() const;

    QLabel* angleLabel;
    QPushButton* flipButton;
    QComboBox* anchorCombo;
    QCheckBox* perspectiveCheck;
    QComboBox* filterCombo;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onFlip();
    void onPersp();
    void onFilterSelect(int index);
    void onAnchorSelect(int index);

    TransformStripHost& m_host;
};

class WidgetTransformMesh : public QWidget {
    Q_OBJECT
public:
    explicit WidgetTransformMesh(TransformStripHost& host, QWidget* parent = nullptr);

    // The mesh size from the lists, the remembered filter, the boxes from
    // the state.
    void start(bool filterApplies, bool locked, bool symmetricX, bool symmetricY);
    int filter() const;

    QLabel* columnLabel;
    QComboBox* columnCombo;
    QLabel* rowLabel;
    QComboBox* rowCombo;
    QComboBox* filterCombo;
    QCheckBox* symmetryXCheck;
    QCheckBox* symmetryYCheck;
    QCheckBox* lockCheck;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A mesh of one by one division never results: choosing 1 while the
    // other list shows 1 moves the other to 2.
    void onDiv(QComboBox* changed, QComboBox* other);
    void applyMeshSize();
    void applyOptions();

    TransformStripHost& m_host;
};

} // namespace vemo
