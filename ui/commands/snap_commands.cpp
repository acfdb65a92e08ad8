/*
 * Drives the snap rulers: choosing a kind, setting its points, saving it with the document and
 * painting along it. The functions at the top work on a CSnapState or a record list alone; the row
 * handlers call them with the program's state and then refresh the action rows. settingPoints is
 * the shared switch that tells whether the ruler's points are still being placed. setSnapKind and
 * beginSnapSetting both change it, so the order in which they run matters.
 */
#include "ui/commands/snap_commands.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "commands/brush_shape.h"
#include "commands/document_settings.h"
#include "commands/layer_commands.h"
#include "core/numeric.h"
#include "core/timer.h"
#include "core/wait_cursor.h"
#include "formats/kvp/document_xml.h"
#include "history/undo_history.h"
#include "history/update_flags.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/program_context.h"
#include "ui/commands/tool_commands.h"
#include "ui/dialogs/snap_name/dialog_snap.h"
#include "ui/app/data_paths.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/menu_texts.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QAction>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace vemo {

namespace {

void refreshSnapButtons(ActionRegistry& registry)
{
    // The rows are refreshed from the full context, then the canvas is redrawn so the ruler on it
    // matches.
    registry.refresh(programRuleContext());
    if (CCanvasCore* canvas = currentCanvasCore())
        canvas->requestRedraw();
}

} // namespace

bool setSnapKind(CSnapState& snap, int kind, bool documentOpen)
{
    // Relies on kOff and kGrid being the lowest and highest kinds; a refused kind leaves the state
    // untouched.
    if (kind < CSnapState::kOff || kind > CSnapState::kGrid)
        return false;
    // Choosing the curve again while its points are being set ends the
    // setting, as a double click does: a curve of three points or more is
    // kept, a shorter one is set anew below.
    if (kind == CSnapState::kCurve && snap.settingPoints && !snap.curvePoints.empty()) {
        // Has to be off before beginSnapSetting below, which refuses to start while a setting
        // runs. With 2 points the curve is then cleared and set anew; with 4 it is backed up as an
        // open curve and kept.
        snap.settingPoints = false;
        snap.moveDrag = false;
        if (snap.curvePoints.size() >= 3) {
            snap.curveBackup = snap.curvePoints;
            snap.settingFinishedAt = int32_t(elapsedMs());
            snap.curveClosed = false;
            snap.curveClosedBackup = false;
        }
    }
    snap.setSnapKind(kind);
    // A four-point ruler needs all 4 points and a curve at least 3 before it can guide; other
    // kinds never count as incomplete here.
    const bool guideMissing = (snap.isFourPoint() && snap.fourPointCount < 4) ||
                              (snap.isCurve() && snap.curvePoints.size() < 3);
    // Without a document the kind is still chosen, but its points are not asked for.
    if (guideMissing)
        beginSnapSetting(snap, documentOpen);
    return true;
}

bool beginSnapSetting(CSnapState& snap, bool documentOpen)
{
    // A setting already running is not restarted, so the points placed so far survive; false means
    // nothing was changed.
    if (!documentOpen || snap.settingPoints || !snap.hasSettingPoints())
        return false;
    if (snap.isFourPoint())
        snap.resetFourPoint();
    if (snap.isCurve()) {
        snap.curvePoints.clear();
        snap.curveClosed = false;
    }
    snap.settingPoints = true;
    return true;
}

void saveSnapRecord(std::vector<TSnapRecord>& records, const CSnapState& snap,
                    const std::wstring& name)
{
    TSnapRecord record;
    record.storeFrom(snap);
    record.name = name;
    // Newest first, so the cut below drops the oldest records.
    records.insert(records.begin(), record);
    if (records.size() > size_t(kKvpMaxSnaps))
        records.resize(size_t(kKvpMaxSnaps));
}

bool chooseSnapRecord(std::vector<TSnapRecord>& records, CSnapState& snap, int index)
{
    if (index < 0 || size_t(index) >= records.size())
        return false;
    // Moves the chosen record to the front and keeps the order of the others: index 2 of A, B, C,
    // D gives C, A, B, D. The index must be checked before this, as the iterators are built from
    // it.
    std::rotate(records.begin(), records.begin() + index, records.begin() + index + 1);
    records.front().applyTo(snap);
    return true;
}

TUpdateFlags onSnapSave(TCommandContext& context)
{
    CCanvasCore* canvas = context.canvas;
    CMangaDoc* doc = context.document;
    if (!doc)
        return 0;
    DialogSnap dialog(context.dialogParent);
    dialog.nameField()->setText(generalTexts(kGeneralTextUntitled));
    dialog.nameField()->setFocus(Qt::OtherFocusReason);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    saveSnapRecord(doc->snaps(), *context.app.snapState(),
                   dialog.nameField()->text().toStdWString());
    // No undo takes the record back out, so no undo makes the file current.
    noteUnrecordedChange(*doc, canvas->history());
    return 0;
}

TUpdateFlags onSnapAdd3D(TCommandContext& context)
{
    CommandHost& window = context.host;
    CMangaDoc* doc = context.document;
    WidgetCanvas* canvas = window.currentCanvas();
    // All refusals come before endFloating, so a refused command leaves floating content as it is.
    if (!doc || !canvas || !doc->canAddLayer() || window.isMenuForbidden())
        return 0;
    window.endFloating(true);
    const TUpdateFlags flags = addLayerCommand(context.canvas->controller(), kAdd3DLayer);
    // Zero flags mean no layer was added; stopping here keeps the current layer from being
    // renamed.
    if (!flags || !doc->currentLayer())
        return 0;
    doc->currentLayer()->setName(menuSnapTexts(kSnapTextPerspectiveLayer).toStdWString());
    canvas->onUpdate();
    // Switches to the path tool once the layer is in place.
    if (ActionRegistry* registry = window.actionRegistry())
        (void)chooseTool(window.frame(), *registry, kToolPath);
    return flags | update_flag::NAVI_R | update_flag::LAYER_R;
}

namespace {

// A stroke along the curve ruler, with or without the fade.
TUpdateFlags drawAlongSnapCurve(TCommandContext& context, bool fade)
{
    if (!context.canvas)
        return 0;
    // The stroke's own result is ignored, so the refresh flags are returned whenever there is a
    // canvas.
    const TCursorHandle cursor = beginWaitCursor();
    (void)strokeShapeBrush(context.canvas->controller(), context.app.snapState()->curvePoints, fade, true);
    restoreCursor(cursor);
    return update_flag::NAVI_R | update_flag::CHILD | update_flag::LAYER_R;
}

// The program's snap state changed, then the snap buttons' checks and the
// settings button's enabled state follow it.
TUpdateFlags onSnap(TCommandContext& context, int kind)
{
    // The ruler a stroke follows stays until the stroke ends; the pressed
    // button gives its check back.
    if (!context.host.isMenuForbidden())
        setSnapKind(*context.app.snapState(), kind, context.canvas != nullptr);
    refreshSnapButtons(*context.host.actionRegistry());
    return 0;
}

TUpdateFlags savedSnap(TCommandContext& context, int index)
{
    CMangaDoc* doc = context.document;
    // The rows are refreshed only when a record was really applied; an index past the list changes
    // nothing.
    if (doc && chooseSnapRecord(doc->snaps(), *context.app.snapState(), index))
        refreshSnapButtons(*context.host.actionRegistry());
    return 0;
}

} // namespace

// A parameter other than 0 asks for the fade.
TUpdateFlags onSnapDrawRow(TCommandContext& context) { return drawAlongSnapCurve(context, context.parameter != 0); }

TUpdateFlags onSnapKindRow(TCommandContext& context) { return onSnap(context, context.parameter); }

TUpdateFlags onSnapSettingButton(TCommandContext& context)
{
    CSnapState& snap = *context.app.snapState();
    CCanvasCore* canvas = context.canvas;
    // A parallel ruler turns about the point at the view's centre.
    if (beginSnapSetting(snap, canvas != nullptr) && snap.isParallel() && canvas->view()) {
        const TPointD c = canvas->view()->viewCenterOnCanvas();
        snap.pivot = {saturateTrunc(c.x), saturateTrunc(c.y)};
    }
    refreshSnapButtons(*context.host.actionRegistry());
    return 0;
}

TUpdateFlags onSnapParaShortcut(TCommandContext& context)
{
    CSnapState& snap = *context.app.snapState();
    CCanvasCore* canvas = context.canvas;
    // A parallel ruler is never incomplete in setSnapKind, so that call does not begin a setting
    // itself. The switch read below therefore tells whether one was already running: if so, this
    // press ends it, otherwise it begins one.
    setSnapKind(snap, CSnapState::kParallel, canvas != nullptr);
    if (canvas) {
        if (snap.settingPoints)
            snap.settingPoints = false;
        else
            onSnapSettingButton(context);
    }
    // Needed for the branch that only clears the switch, as the other one has refreshed already.
    refreshSnapButtons(*context.host.actionRegistry());
    return 0;
}

TUpdateFlags onSavedSnapRow(TCommandContext& context) { return savedSnap(context, context.parameter); }

QString snapRecordMenuText(const TSnapRecord& record)
{
    QString kind;
    // The type is added to a text index, so the texts must stand in the order of the record types.
    // A type out of range leaves the kind empty and the row reads ": name".
    if (record.type >= TSnapRecord::kParallel && record.type <= TSnapRecord::kFourPoint)
        kind = generalTexts(kGeneralTextSnapParallel + record.type);
    return kind + QStringLiteral(": ") + QString::fromStdWString(record.name);
}

void refreshSnapMenu(ActionRegistry& registry)
{
    CCanvasCore* canvas = currentCanvasCore();
    const CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    const int count = doc ? int(doc->snaps().size()) : 0;
    // Bounded by the records and by kKvpMaxSnaps; a row that is not registered is skipped.
    for (int i = 0; i < count && i < kKvpMaxSnaps; ++i)
        if (QAction* row = registry.action(QStringLiteral("action_Snap%1").arg(i)))
            row->setText(snapRecordMenuText(doc->snaps()[size_t(i)]));
    TRuleContext context = programRuleContext();
    // programRuleContext does not fill this count, so it is set afterwards and before the refresh.
    context.snapRecordCount = count;
    registry.refresh(context);
}

void refreshSnapRows(ActionRegistry& registry)
{
    // Only what the snap rows ask: the full context also reads the
    // clipboard, which is too slow for every release.
    TRuleContext context;
    if (const CCanvasCore* canvas = currentCanvasCore()) {
        context.doc = canvas->document();
        context.canvas = context.doc ? canvas : nullptr;
    }
    const CSnapState& snap = *AppState::instance()->snapState();
    context.snapKind = snap.snapKind();
    context.snapSettingMode = snap.settingPoints;
    context.snapCurvePoints = int(snap.curvePoints.size());
    // Only the two snap groups may be refreshed from this context: its clipboard, history and tool
    // fields are left at their defaults and would mislead the rules of other rows.
    registry.refreshGroup(kGroupSnap, context);
    registry.refreshGroup(kGroupSnapMenu, context);
}

} // namespace vemo
