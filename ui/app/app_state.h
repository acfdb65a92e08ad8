// The process-wide application state: the 32 document slots, the shared
// editing parts every document is wired to, the pen record, the touch
// options, and the status-bar message waiting to be shown.
//
// Created on first use and never deleted (documents may still point at its
// parts while the process ends). GUI thread only.
#pragma once

#include "canvas/canvas_hooks.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace vemo {
class CGradient;
class CSnapState;
class CToolState;
struct TBucketChoice;
struct TStoredSettings;
} // namespace vemo

class AppState final : public vemo::CCanvasAppServices {
public:
    static AppState* instance();

    vemo::CDocumentSlot* allocSlot() override;
    vemo::CDocumentSlot* retainSlot(vemo::CDocumentSlot* slot) override;
    void releaseSlot(vemo::CDocumentSlot* slot) override;
    vemo::CMangaDoc* newDocument() override;

    vemo::CPaintState* paintState() override;
    vemo::CPenState* penState() override;
    vemo::CCanvasSettings* canvasSettings() override;
    // The chosen tool and the drawing snap every document shares.
    vemo::CToolState* toolState();
    vemo::CSnapState* snapState();
    // The settings kept for panels and dialogs that do not hold them yet
    // (ui/app/settings_io.h).
    vemo::TStoredSettings& storedSettings();
    // The bucket bar's reference and erase choice every canvas's bucket reads.
    vemo::TBucketChoice& bucketChoice();
    // The gradient the gradient tool's custom fill draws: the source the
    // gradient list's owner set, null without one.
    const vemo::CGradient* customGradient() const;
    void setCustomGradientSource(std::function<const vemo::CGradient*()> source);

    bool singleTouchPaint() const override { return m_singleTouchPaint; }
    bool multiTouchRotate() const override { return m_multiTouchRotate; }
    void setTouchOptions(bool singleTouchPaint, bool multiTouchRotate);

    // False when all 32 slots are in use.
    bool hasFreeSlot() const;
    int slotsInUse() const;
    // How many document windows show the slot; 0 for a slot not in use.
    int slotRefCount(const vemo::CDocumentSlot* slot) const;

    // The status-bar message: kept, and marked pending when it differs from
    // the one kept before. takePendingStatus gives a pending message once.
    void setStatusText(const QString& text);
    bool takePendingStatus(QString* text);

private:
    AppState();
    ~AppState() override;

    struct Parts;
    std::unique_ptr<Parts> m_parts;
    bool m_singleTouchPaint = true;
    bool m_multiTouchRotate = true;
    QString m_statusText;
    bool m_statusPending = false;
};
