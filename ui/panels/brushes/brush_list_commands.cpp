#include "ui/panels/brushes/brush_list_commands.h"

#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/panels/brushes/widget_brush_list.h"

#include <algorithm>

namespace vemo {

namespace {

constexpr TUpdateFlags kListChanged = update_flag::BRUSHLIST | update_flag::BRUSHCONTROL;

// Empties the list through the panel, so the stroke lets go of each brush
// before it goes. The files the entries name stay: the restored defaults
// may name them again, and the user's own groups still hold their place.
void emptyList(WidgetBrushList& panel)
{
    while (panel.list()->count() > 0)
        if (!panel.removeBrush(panel.list()->count() - 1, WidgetBrushList::TRemoveFiles::Keep))
            return;
}

} // namespace

TUpdateFlags brushAddGroup(WidgetBrushList& list, const QString& name)
{
    if (list.isBusy())
        return 0;
    list.list()->addGroup(name.toStdWString());
    list.relayout();
    return update_flag::BRUSHLIST;
}

TUpdateFlags brushDuplicate(WidgetBrushList& list)
{
    return list.duplicateBrush(list.list()->currentIndex()) >= 0 ? kListChanged : 0;
}

TUpdateFlags brushAddAfterCurrent(WidgetBrushList& list, const CBrushInfo& brush)
{
    return list.insertBrushAfterCurrent(brush) >= 0 ? kListChanged : 0;
}

TUpdateFlags brushRemoveCurrent(WidgetBrushList& list)
{
    if (list.list()->count() <= 1)
        return 0;
    return list.removeBrush(list.list()->currentIndex()) ? kListChanged : 0;
}

TUpdateFlags brushMoveCurrent(WidgetBrushList& list, int step)
{
    const int from = list.list()->currentIndex();
    const int to = std::max(0, std::min(list.list()->count() - 1, from + step));
    if (from < 0 || to == from)
        return 0;
    return list.moveBrush(from, to) ? kListChanged : 0;
}

TUpdateFlags restoreDefaultBrushes(WidgetBrushList& brushes, WidgetBrushList& erasers)
{
    if (brushes.isBusy() || erasers.isBusy())
        return 0;
    // Either panel's editor may still hold an entry of the list it does
    // not show (a closed editor keeps the brush it last showed): both
    // panels let go of both lists before any entry goes.
    for (WidgetBrushList* panel : {&brushes, &erasers})
        for (const WidgetBrushList* list : {&brushes, &erasers})
            panel->letGoOfList(*list->list());
    emptyList(erasers);
    erasers.list()->clearEntries();
    createDefaultErasers(*erasers.list());
    erasers.list()->select(0);
    erasers.relayout();
    emptyList(brushes);
    brushes.list()->clearEntries();
    addDefaultBrushes(*brushes.list());
    brushes.relayout();
    // The brush list's first entry is what the next stroke draws with.
    brushes.selectBrush(0);
    return kListChanged;
}

} // namespace vemo
