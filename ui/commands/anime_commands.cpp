/*
 * Carries out the animation commands and answers the rules that enable or tick their rows. The row
 * handlers turn the row's parameter into an option, a composite mode or a direction and pass it to
 * a helper, which changes the document's animation state and returns flags for what has to be
 * refreshed, or 0. The rules read that same state without changing it. The playback dialog is
 * looked up among the main window's children whenever it is needed, so the command, the cache
 * clearing and the tick all refer to one dialog.
 */
#include "ui/commands/anime_commands.h"

#include "_manga/canvas_settings.h"
#include "_manga/document_anime.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "commands/document_settings.h"
#include "core/wait_cursor.h"
#include "history/undo_history.h"
#include "history/update_flags.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/app/program_title.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/widget_central.h"
#include "ui/canvas/widget_timeline.h"
#include "ui/commands/program_context.h"
#include "ui/dialogs/onion/dialog_onion_color.h"
#include "ui/dialogs/onion/dialog_onion_play.h"
#include "ui/dialogs/timeline/dialog_timeline.h"
#include "ui/app/data_paths.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"

#include <QtWidgets/QMainWindow>
#include <QtCore/QTimer>
#include <QtWidgets/QAction>
#include <QtWidgets/QComboBox>

namespace vemo {

namespace {

CMangaDoc* currentDocument(CommandHost& window)
{
    WidgetCanvas* canvas = window.currentCanvas();
    return canvas ? canvas->document() : nullptr;
}

// Any nonzero flag counts as on: 0 becomes 1, while 1 or 2 becomes 0.
void flip(uint8_t& flag) { flag = flag ? 0 : 1; }

// The layer list and navigator follow a new size.
TUpdateFlags runTimelineSettings(TCommandContext& context, CMangaDoc& doc)
{
    WidgetCanvas* canvas = context.host.currentCanvas();
    // A non-null history also proves that context.canvas is set, which the resize branch below
    // relies on.
    CMangaUndo* history = context.canvas ? context.canvas->history() : nullptr;
    if (!canvas || !history)
        return 0;
    TUpdateFlags flags = 0;
    const TTimelineChange change = applyTimelineSettings(canvas, doc, *history);
    // Only a resize recentres the view and asks for the layer list; another change just renews the
    // status text and returns 0. The relayout runs in every case, even when nothing changed.
    if (change == kTimelineResized) {
        if (CCanvasView* view = context.canvas->view())
            view->centerCanvas();
        flags = update_flag::LAYER_R | update_flag::NAVI_R;
    }
    canvas->relayout();
    // The status bar names the size and the resolution.
    if (change != kTimelineUnchanged)
        context.host.updateStatusText();
    return flags;
}

// Flips the option, then re-selects the current layer so that the frame and
// its onion skins follow, and repaints the canvas and the navigator.
TUpdateFlags toggleAnimationOption(TCommandContext& context, TAnimeOption option)
{
    CMangaDoc* doc = context.document;
    CMangaAnime* anime = doc ? doc->anime() : nullptr;
    if (!anime)
        return 0;
    // These two flags go back for every option, the timeline strip included; the settings case can
    // only add to them.
    TUpdateFlags flags = update_flag::CHILD_R | update_flag::NAVI_R;
    switch (option) {
    case kAnimeMode:
        flip(anime->enabled);
        break;
    case kAnimeFirstFrame:
        flip(anime->baseLayer);
        break;
    case kAnimeNextPrev:
        flip(anime->showNextPrev);
        break;
    case kAnimeTimelineStrip:
        // isHidden reports the strip's own state even while a parent is not shown, so negating it
        // by setVisible is a true toggle.
        if (WidgetCentral* central = context.host.widgetCentral())
            if (WidgetTimeline* strip = central->timeline())
                strip->setVisible(strip->isHidden());
        break;
    case kAnimeTimelineSettings:
        flags |= runTimelineSettings(context, *doc);
        break;
    }
    // The wait cursor covers only the re-select. A return added before restoreCursor would leave
    // it on.
    const TCursorHandle cursor = beginWaitCursor();
    reselectCurrentLayer(*doc);
    restoreCursor(cursor);
    return flags;
}

// Onion skins composite by opacity (true) or by luminance (false); then the
// re-select and a relayout.
TUpdateFlags setOnionComposite(TCommandContext& context, bool byOpacity)
{
    CMangaDoc* doc = context.document;
    WidgetCanvas* canvas = context.host.currentCanvas();
    if (!canvas || !doc || !doc->anime())
        return 0;
    // The mode is set, not flipped, so choosing the same row twice changes nothing. The relayout
    // is done here directly, hence the 0 returned.
    doc->anime()->setOnionByOpacity(byOpacity);
    reselectCurrentLayer(*doc);
    canvas->relayout();
    return 0;
}

// The next (forward) or previous frame becomes current, wrapping; nothing
// unless animation mode is on, nor while a transform is in progress.
TUpdateFlags stepAnimationFrame(TCommandContext& context, bool forward)
{
    CMangaDoc* doc = context.document;
    if (!doc || !isDocumentAnimeEnabled(doc->anime()))
        return 0;
    const CCanvasView* view = context.canvas->view();
    const CTransformState* transform = view ? view->transformState() : nullptr;
    if (transform && transform->isActive())
        return 0;
    const TCursorHandle cursor = beginWaitCursor();
    doc->stepFrame(forward);
    restoreCursor(cursor);
    return update_flag::LAYER | update_flag::NAVI_R | update_flag::CHILD_R | update_flag::LAYERACTIVE;
}

} // namespace

// A parameter that matches no case of the switch changes no option, but the layer is still
// re-selected.
TUpdateFlags onAnimeOptionRow(TCommandContext& context) { return toggleAnimationOption(context, TAnimeOption(context.parameter)); }
TUpdateFlags onOnionCompositeRow(TCommandContext& context) { return setOnionComposite(context, context.parameter != 0); }
TUpdateFlags onAnimeFrameStepRow(TCommandContext& context) { return stepAnimationFrame(context, context.parameter != 0); }

TUpdateFlags onViewAnimeSettings(TCommandContext& context)
{
    CommandHost& window = context.host;
    CCanvasSettings& settings = *context.app.canvasSettings();
    // Copied before the dialog opens, because anything but Accepted, closing the window included,
    // has to bring both colours back and lay the canvas out again with them.
    const uint32_t previous = settings.onionPrevColor, next = settings.onionNextColor;
    const auto relayout = [&window] {
        if (WidgetCanvas* canvas = window.currentCanvas())
            canvas->relayout();
    };
    DialogOnionColor dialog(relayout, context.dialogParent);
    if (dialog.exec() == QDialog::Accepted)
        return 0;
    settings.onionPrevColor = previous;
    settings.onionNextColor = next;
    relayout();
    return 0;
}

TUpdateFlags onViewAnimePlay(TCommandContext& context)
{
    CommandHost& window = context.host;
    // Null only until the first use: the dialog is created with the main window as parent, so
    // later calls find it here.
    auto* play = window.frame().findChild<DialogOnionPlay*>();
    if (!play) {
        TPlaybackSource source;
        // The callbacks look up the current canvas at each call, so playback follows a change of
        // window. They hold the host by reference, so it must outlive the dialog.
        source.document = [&window] { return currentDocument(window); };
        // Playback has to wait while menus are forbidden, the pointer is down, a transform is
        // active or the progress strip is busy. A missing canvas or view does not count as a
        // reason to wait.
        source.mustWait = [&window] {
            WidgetCanvas* canvas = window.currentCanvas();
            const CCanvasCore* core = canvas ? canvas->core() : nullptr;
            const CCanvasView* view = core ? core->view() : nullptr;
            const CTransformState* transform = view ? view->transformState() : nullptr;
            WidgetCentral* central = window.widgetCentral();
            return window.isMenuForbidden() || (core && core->isPointerDown()) ||
                   (transform && transform->isActive()) || (central && central->isBusy());
        };
        play = new DialogOnionPlay(source, &window.frame());
    }
    if (CMangaDoc* doc = context.document)
        if (doc->anime())
            play->selectFps(doc->anime()->fps());
    // A new dialog starts hidden, so the first call shows it and the next one hides it.
    play->setVisible(play->isHidden());
    // The zero timer runs once control is back in the event loop, and with the dialog as its
    // context it is dropped if the dialog is destroyed first.
    if (play->isVisible() && startupTraceEnabled())
        QTimer::singleShot(0, play, [play] {
            // The speed list's place on the screen, for scenarios that pick a speed.
            const QWidget* box = play->fpsBox();
            const QPoint at = box->mapToGlobal(QPoint(0, 0));
            startupTrace(QStringLiteral("widget play OnionFps visible=1 %1x%2+%3+%4")
                             .arg(box->width()).arg(box->height()).arg(at.x()).arg(at.y()));
            startupTrace(QStringLiteral("dialog OnionPlay"));
        });
    return 0;
}

void clearOnionPlaybackCache(CommandHost& window)
{
    if (auto* play = window.frame().findChild<DialogOnionPlay*>())
        play->clearFrameCache();
}

bool isOnionPlaybackShown(const CommandHost& window)
{
    const auto* play = window.frame().findChild<DialogOnionPlay*>();
    return play && play->isVisible();
}

namespace {

const CMangaAnime* ruleAnime(const TRuleContext& context) { return context.doc ? context.doc->anime() : nullptr; }

bool ruleAnimeOn(const TRuleContext& context) { return isDocumentAnimeEnabled(ruleAnime(context)); }

} // namespace

bool animeDocumentOpen(const TActionRow&, const TRuleContext& context) { return ruleAnime(context) != nullptr; }

bool animeModeOn(const TActionRow&, const TRuleContext& context) { return ruleAnimeOn(context); }

bool animeFramesToStep(const TActionRow&, const TRuleContext& context)
{
    // The mode check must stay first, as it guards the dereference after it. Stepping wraps, so a
    // single frame would only lead back to itself.
    return ruleAnimeOn(context) && ruleAnime(context)->frameLayers().size() >= 2;
}

bool animeOptionTicked(const TActionRow& row, const TRuleContext& context)
{
    // With animation mode off no option is ticked, even if its flag is still set. Past this check
    // the mode row is ticked by definition.
    if (!ruleAnimeOn(context))
        return false;
    const CMangaAnime& anime = *ruleAnime(context);
    switch (row.parameter) {
    case kAnimeMode:
        return true;
    case kAnimeNextPrev:
        return anime.showNextPrev;
    case kAnimeFirstFrame:
        return anime.baseLayer;
    default:
        return false;
    }
}

bool onionCompositeTicked(const TActionRow& row, const TRuleContext& context)
{
    const CMangaAnime* anime = ruleAnime(context);
    // Parameter 1 is the opacity row and 0 the luminance row: with opacity off, row 0 compares
    // false with false and is ticked. Without animation data neither is.
    return anime && anime->onionByOpacity() == (row.parameter == 1);
}

bool onionPlaybackTicked(const TActionRow&, const TRuleContext& context)
{
    // A dialog left open while the mode is off does not tick the row.
    return ruleAnimeOn(context) && context.host && isOnionPlaybackShown(*context.host);
}

} // namespace vemo
