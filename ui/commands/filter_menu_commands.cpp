#include "ui/commands/filter_menu_commands.h"

#include "canvas/canvas_core.h"
#include "canvas/manga_event.h"
#include "commands/filter_entries.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/commands/document_rows.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/dialogs/filters/filter_dialog_host.h"
#include "ui/dialogs/filters/filter_dialog_registry.h"
#include "ui/widgets/widget_processing.h"

#include <QtWidgets/QMainWindow>

#include <new>
#include <vector>

namespace vemo {

namespace filter_rows_of_entries {

const TFilterEntry& entryAt(std::size_t i) { return filterEntries()[i]; }

// The filters' commands' place in the shortcut settings: after the Layer
// menu's, before the Select menu's, in menu order.
constexpr int kFilterKeyPlace = 52;

// A filter row's rule and its apply at once, on the row's entry.
bool filterAllowed(const TActionRow& row, const CCanvasCore& canvas)
{
    const TFilterEntry* e = filterEntryOfRow(row);
    return e && canvas.document() && e->allowed && e->allowed(filterTargetsOf(*canvas.document()));
}

TUpdateFlags applyFilterAtOnce(const TActionRow& row, CCanvasCore* canvas)
{
    const TFilterEntry* e = filterEntryOfRow(row);
    uint32_t committed = 0;
    if (!e || !menuCommandController(canvas, committed))
        return committed;
    TFilterCore core;
    if (!filterCoreOf(canvas, core) || !e->apply)
        return committed;
    bool applied = false;
    try {
        applied = e->apply(core, e->startValues(), nullptr);
    } catch (const std::bad_alloc&) {
        core.outOfMemory = true; // its workers ran out of memory: the warning says so
    }
    if (!applied) {
        warnWhenFilterOutOfMemory(core);
        return committed;
    }
    return committed | e->appliedFlags;
}

std::vector<TActionRow> buildRows()
{
    std::vector<TActionRow> rows;
    for (std::size_t i = 0; i < filterEntryCount(); ++i) {
        const TFilterEntry& e = entryAt(i);
        const bool atOnce = e.dialog == TFilterDialogKind::atOnce;
        const bool none = e.dialog == TFilterDialogKind::none;
        TActionRowBuilder row = documentRow(kGroupFilter, e.id)
                                    .inMenu(kMenuFilter)
                                    .text(e.textId ? kTextTableMenuLayer : kTextTableNone, e.textId, e.english)
                                    .key(e.keyCommand, kFilterKeyPlace)
                                    .defaultKey(e.defaultKey, e.defaultModifiers)
                                    .allowedOn(filterAllowed)
                                    .parameter(int(i));
        if (e.separatorBefore)
            row = row.separatorBefore();
        if (atOnce)
            row = row.onCanvas(applyFilterAtOnce);
        else
            row = row.run(none ? nullptr : onFilterRow);
        rows.push_back(e.hidden ? row.hidden() : row);
    }
    return rows;
}

const std::vector<TActionRow>& rows()
{
    static const std::vector<TActionRow> all = buildRows();
    return all;
}

} // namespace filter_rows_of_entries

const TActionRow* filterMenuRows() { return filter_rows_of_entries::rows().data(); }

std::size_t filterMenuRowCount() { return filter_rows_of_entries::rows().size(); }

const TFilterEntry* filterEntryOfRow(const TActionRow& row)
{
    // The row's place in the table is its parameter; the table's rows are
    // copied into the action table, so the row is known by its id's pointer.
    if (row.group != kGroupFilter || row.parameter < 0
        || std::size_t(row.parameter) >= filterEntryCount())
        return nullptr;
    const TFilterEntry& e = filter_rows_of_entries::entryAt(std::size_t(row.parameter));
    return e.id == row.id ? &e : nullptr;
}

bool runFilterDialog(const TFilterEntry& entry, const TFilterDialogHost& host, QWidget* centreOver)
{
    const TFilterDialogRun dialog = filterDialogRun(entry);
    TFilterCore core;
    if (!dialog || !host.currentCore || !host.currentCore(core))
        return false;
    // OK applies while the preview still stands; the preview ends after.
    beginFilterPreview(core);
    const bool applied = dialog(entry, host, centreOver);
    if (host.currentCore(core))
        endFilterPreview(core);
    return applied;
}

TUpdateFlags onFilterRow(TCommandContext& context)
{
    const TFilterEntry* entry = context.row ? filterEntryOfRow(*context.row) : nullptr;
    if (!entry)
        return 0;
    if (filterDialogInDocks(*entry)) {
        if (CommandDocks* docks = context.docks())
            docks->runGradientMap();
        return 0;
    }
    CommandHost& window = context.host;
    if (window.isMenuForbidden() || !context.canvas)
        return 0;
    window.endFloating(true);
    TFilterDialogHost host;
    host.currentCore = [&window](TFilterCore& core) {
        return filterCoreOf(window.currentCanvasCore(), core);
    };
    host.requestRepaint = [&window] { window.mangaUpdate(update_flag::CHILD); };
    // A long apply shows the progress strip after its first second.
    host.beginBusy = beginBusy;
    host.endBusy = endBusy;
    host.progress = progressCallback;
    // While the dialog is open the canvas is in its filter command mode:
    // no stroke or drag starts on it.
    CMangaEvent* controller = context.canvas->controller();
    if (controller)
        controller->setCommandMode(1);
    // The first opening of each dialog stands over the middle of the window.
    const bool applied = runFilterDialog(*entry, host, &window.frame());
    // The dialog is modal: its canvas is still there.
    if (controller)
        controller->setCommandMode(0);
    return applied ? update_flag::LAYER | update_flag::NAVI | update_flag::CHILD
                   : update_flag::CHILD;
}

} // namespace vemo
