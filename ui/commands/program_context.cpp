/*
 * Gathers what the menu rules need to know into a TRuleContext and finds the current canvas core.
 * The main window installs a lookup function and a rule host, both kept in function-local statics,
 * and programRuleContext reads them afresh at each call. canvasRuleContext builds a much smaller
 * context from a canvas and settings given by the caller.
 */
#include "ui/commands/program_context.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "ui/app/app_state.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/command_host.h"
#include "ui/commands/document_windows.h"
#include "ui/commands/own_clipboard.h"
#include "ui/commands/tool_commands.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <utility>

namespace vemo {

namespace {

std::function<CCanvasCore*()>& canvasCoreSource()
{
    static std::function<CCanvasCore*()> source;
    return source;
}

CommandHost*& ruleHost()
{
    static CommandHost* host = nullptr;
    return host;
}

} // namespace

void setProgramRuleHost(CommandHost* host) { ruleHost() = host; }

CCanvasCore* currentCanvasCore()
{
    // An installed source has the last word: when it returns null, the document windows below are
    // not asked.
    const std::function<CCanvasCore*()>& source = canvasCoreSource();
    if (source)
        return source();
    // Without a main window (tests, tools) the document windows know the
    // current one.
    const DocumentWindows* windows = DocumentWindows::instance();
    const WidgetCanvas* canvas = windows ? windows->currentCanvasWindow() : nullptr;
    return canvas ? canvas->core() : nullptr;
}

// An empty function brings back the lookup through the document windows.
void setCurrentCanvasCoreSource(std::function<CCanvasCore*()> source)
{
    canvasCoreSource() = std::move(source);
}

TRuleContext programRuleContext()
{
    AppState& app = *AppState::instance();
    TRuleContext context;
    context.host = ruleHost();
    if (const CCanvasCore* canvas = currentCanvasCore()) {
        context.doc = canvas->document();
        // The canvas is passed on only together with a document, so a rule that sees a canvas may
        // use its document.
        context.canvas = context.doc ? canvas : nullptr;
        context.canUndo = canvas->canUndo();
        context.canRedo = canvas->canRedo();
        context.recordingLapse = WidgetCanvas::recordsTimeLapse(canvas);
    }
    context.openDocuments = app.slotsInUse();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    // Either clipboard is enough: own layers count even when the system one has no image.
    context.clipboardHasContent = (data && data->hasImage()) || ownClipboard();
    context.currentTool = toolIndexOf(*app.toolState(), *app.canvasSettings());
    context.snapKind = app.snapState()->snapKind();
    context.snapSettingMode = app.snapState()->settingPoints;
    context.snapCurvePoints = int(app.snapState()->curvePoints.size());
    if (const CCanvasSettings* settings = app.canvasSettings())
        context.selectionDisplay = settings->selectionDisplay;
    return context;
}

CommandDocks* ruleDocks(const TRuleContext& context)
{
    return context.host ? context.host->commandDocks() : nullptr;
}

// Goes through the host, not AppState::instance(), so a context without a host yields null and
// callers must check.
AppState* ruleApp(const TRuleContext& context)
{
    return context.host ? &context.host->appState() : nullptr;
}

TRuleContext canvasRuleContext(const CCanvasCore* canvas, const CCanvasSettings* settings)
{
    // Host, history, clipboard, tool and snap fields keep their defaults here.
    TRuleContext context;
    context.doc = canvas ? canvas->document() : nullptr;
    context.canvas = context.doc ? canvas : nullptr;
    context.selectionDisplay = settings ? settings->selectionDisplay : 0;
    return context;
}

TActionRowState canvasRowState(const TActionRow& row, const CCanvasCore* canvas, const CCanvasSettings* settings)
{
    return actionRowState(row, canvasRuleContext(canvas, settings));
}

} // namespace vemo
