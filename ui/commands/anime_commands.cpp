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

void flip(uint8_t& flag) { flag = flag ? 0 : 1; }

void runTimelineSettings(CommandHost& window, CMangaDoc& doc)
{
    WidgetCanvas* canvas = window.currentCanvas();
    CMangaUndo* history = canvas->core() ? canvas->core()->history() : nullptr;
    if (!history)
        return;
    if (applyTimelineSettings(canvas, doc, *history)) {
        if (CCanvasView* view = canvas->core()->view())
            view->centerCanvas();
        window.mangaUpdate(update_flag::LAYER_R | update_flag::NAVI_R);
    }
    canvas->relayout();
}

void setRow(const ActionRegistry& registry, const char* id, bool enabled, bool checked)
{
    if (QAction* action = registry.action(QLatin1String(id))) {
        action->setEnabled(enabled);
        action->setChecked(checked);
    }
}

} // namespace

TUpdateFlags toggleAnimationOption(CommandHost& window, TAnimeOption option)
{
    CMangaDoc* doc = currentDocument(window);
    CMangaAnime* anime = doc ? doc->anime() : nullptr;
    if (!anime)
        return 0;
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
        if (WidgetCentral* central = window.widgetCentral())
            if (WidgetTimeline* strip = central->timeline())
                strip->setVisible(strip->isHidden());
        break;
    case kAnimeTimelineSettings:
        runTimelineSettings(window, *doc);
        break;
    }
    const TCursorHandle cursor = beginWaitCursor();
    reselectCurrentLayer(*doc);
    restoreCursor(cursor);
    return update_flag::CHILD_R | update_flag::NAVI_R;
}

void setOnionComposite(CommandHost& window, bool byOpacity)
{
    CMangaDoc* doc = currentDocument(window);
    if (!doc || !doc->anime())
        return;
    doc->anime()->setOnionByOpacity(byOpacity);
    reselectCurrentLayer(*doc);
    window.currentCanvas()->relayout();
}

TUpdateFlags stepAnimationFrame(CommandHost& window, bool forward)
{
    WidgetCanvas* canvas = window.currentCanvas();
    CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    if (!doc || !isDocumentAnimeEnabled(doc->anime()))
        return 0;
    const CCanvasView* view = canvas->core() ? canvas->core()->view() : nullptr;
    const CTransformState* transform = view ? view->transformState() : nullptr;
    if (transform && transform->isActive())
        return 0;
    const TCursorHandle cursor = beginWaitCursor();
    doc->stepFrame(forward);
    restoreCursor(cursor);
    return update_flag::LAYER | update_flag::NAVI_R | update_flag::CHILD_R | update_flag::LAYERACTIVE;
}

void onViewAnimeSettings(CommandHost& window)
{
    CCanvasSettings& settings = *AppState::instance()->canvasSettings();
    const uint32_t previous = settings.onionPrevColor, next = settings.onionNextColor;
    const auto relayout = [&window] {
        if (WidgetCanvas* canvas = window.currentCanvas())
            canvas->relayout();
    };
    DialogOnionColor dialog(relayout, &window.frame());
    if (dialog.exec() == QDialog::Accepted)
        return;
    settings.onionPrevColor = previous;
    settings.onionNextColor = next;
    relayout();
}

void onViewAnimePlay(CommandHost& window)
{
    auto* play = window.frame().findChild<DialogOnionPlay*>();
    if (!play) {
        TPlaybackSource source;
        source.document = [&window] { return currentDocument(window); };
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
    if (CMangaDoc* doc = currentDocument(window))
        if (doc->anime())
            play->selectFps(doc->anime()->fps());
    play->setVisible(play->isHidden());
    if (play->isVisible() && startupTraceEnabled())
        QTimer::singleShot(0, play, [play] {
            // The speed list's place on the screen, for scenarios that pick a speed.
            const QWidget* box = play->fpsBox();
            const QPoint at = box->mapToGlobal(QPoint(0, 0));
            startupTrace(QStringLiteral("widget play OnionFps visible=1 %1x%2+%3+%4")
                             .arg(box->width()).arg(box->height()).arg(at.x()).arg(at.y()));
            startupTrace(QStringLiteral("dialog OnionPlay"));
        });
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

void refreshAnimeMenu(CommandHost& window, ActionRegistry& registry)
{
    registry.refresh(programRuleContext());
    applyAnimeMenuStates(window, registry);
}

void applyAnimeMenuStates(CommandHost& window, const ActionRegistry& registry)
{
    const CMangaDoc* doc = currentDocument(window);
    const CMangaAnime* anime = doc ? doc->anime() : nullptr;
    const bool on = isDocumentAnimeEnabled(anime);
    const bool byOpacity = anime && anime->onionByOpacity();
    const bool severalFrames = on && anime->frameLayers().size() >= 2;
    setRow(registry, "action_AnimeOnion", anime, on);
    setRow(registry, "action_AnimeOnionNextPrev", on, on && anime->showNextPrev);
    setRow(registry, "action_AnimeOnionBase", on, on && anime->baseLayer);
    setRow(registry, "action_AnimeOnionBright", on, anime && !byOpacity);
    setRow(registry, "action_AnimeOnionOpacity", on, byOpacity);
    setRow(registry, "action_AnimeOnionUpper", severalFrames, false);
    setRow(registry, "action_AnimeOnionLower", severalFrames, false);
    setRow(registry, "action_AnimeTimeline", anime, false);
    setRow(registry, "action_AnimeTimelineSettings", anime, false);
    setRow(registry, "action_AnimeOnionPlay", on, on && isOnionPlaybackShown(window));
    setRow(registry, "action_AnimeOnionSettings", true, false);
}

} // namespace vemo
