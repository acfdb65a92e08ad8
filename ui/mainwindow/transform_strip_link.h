// The transform option strips of the central area and what they edit: the
// current canvas's transform. The link keeps the strips' remembered
// choices, starts a transform box with them and shows the strip of its
// kind.
#pragma once

#include "ui/canvas/transform_strip_host.h"

#include <QtCore/QObject>

class MainWindow;
class WidgetCanvas;
class WidgetCentral;

namespace vemo {
class CTransformState;
class WidgetTransform;
class WidgetTransformMesh;
} // namespace vemo

class TransformStripLink : public QObject, public vemo::TransformStripHost {
    Q_OBJECT
public:
    // A child of the window; the strips go into the central area.
    static TransformStripLink* install(MainWindow& window, WidgetCentral& central);
    // The window's link, or null before install.
    static TransformStripLink* of(MainWindow& window);

    // The select commands' transform of kind 0 (plain), 1 (mesh) or 2
    // (free) on the canvas: commits the one in progress, else starts one of
    // the selected pixels with the remembered filter and shows its strip.
    void selectionTransform(WidgetCanvas& canvas, int kind);
    // The shown strip's angle after the box was turned.
    void followTransform();

    bool hasCanvas() const override;
    vemo::TTransformChoices& choices() override { return m_choices; }
    bool isPlainTransform() const override;
    double angle() const override;
    void toggleFlip() override;
    void setPerspective(bool on) override;
    void setAnchorFixCenter(bool on) override;
    void setPreviewFilter(int filter) override;
    void setMeshSize(int columns, int rows) override;
    void setMeshSymmetry(bool leftRight, bool upDown) override;
    void setMeshLocked(bool on) override;
    void relayout() override;
    void commit() override;
    void cancel() override;

private:
    TransformStripLink(MainWindow& window, WidgetCentral& central);
    WidgetCanvas* canvas() const;
    // The current canvas's transform while one runs, else null.
    vemo::CTransformState* state() const;

    MainWindow& m_window;
    vemo::TTransformChoices m_choices;
    vemo::WidgetTransform* m_transform = nullptr;
    vemo::WidgetTransformMesh* m_mesh = nullptr;
};
