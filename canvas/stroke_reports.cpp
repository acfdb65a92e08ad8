/*
 * Turns the profiler's numbered slots and the canvas's current state into lines of text, and
 * clears the slots by group for the next measurement. The reports read the slots without clearing
 * them, so a caller prints first and resets afterwards. Labels are tied to slots by number alone,
 * so moving a slot means changing both its report and its reset. The canvas and memory reports
 * also read objects hanging off the core, and show zeros where one is missing.
 */
#include "canvas/stroke_reports.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "brush/pen_stroke.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/screen_tile_cache.h"
#include "history/undo_history.h"
#include "core/profiler.h"
#include "core/text_convert.h"

#include <QtCore/QString>

#include <cmath>

namespace vemo {

namespace {

int32_t slotMs(unsigned slot) { return profiler()->totalMs(slot); }

// The tick totals are printed as their low 32 bits taken as signed.
int32_t slotTicks(unsigned slot)
{
    return static_cast<int32_t>(static_cast<uint32_t>(profiler()->totalTicks(slot)));
}

// The value is narrowed to int before it is printed, so byte counts have to be reduced to
// megabytes first, as the memory line does.
std::wstring reportNum(int64_t v) { return intToWString(static_cast<int>(v)); }

// Comma, space and an ideographic space between the items of a line.
const std::wstring kReportSep = L", \u3000";

} // namespace

void beginStrokeTiming()
{
    CProfiler* p = profiler();
    p->resetSlots8to12();
    p->resetSlots13to19();
    p->resetSlots31to35();
    p->resetSlots20to30();
}

void resetStrokeTimers() { profiler()->resetSlots0to7(); }

void endStrokeTimers() { profiler()->resetSlots41to49(); }

void endViewTimers()
{
    profiler()->resetSlots63to65();
    profiler()->resetSlots66to71();
}

void resetUndoTimers() { profiler()->resetSlots57to62(); }

std::vector<std::wstring> strokeTimingReport()
{
    // The first term is widened so that the whole sum runs in 64 bits and six large 32-bit slots
    // cannot overflow it.
    const int64_t total =
        int64_t(slotMs(1)) + slotMs(2) + slotMs(4) + slotMs(5) + slotMs(6) + slotMs(7);
    return {L"rsz tmp " + reportNum(slotMs(1)) + L",  raster mip " + reportNum(slotMs(2))
            + L",  raster mip count " + reportNum(slotMs(3)) + L",  draw mip "
            + reportNum(slotMs(4)) + L",  draw line " + reportNum(slotMs(5)) + L",  blt rot "
            + reportNum(slotMs(6)) + L",  post " + reportNum(slotMs(7)) + L",  [Total] "
            + reportNum(total)};
}

std::vector<std::wstring> selectionTimingReport()
{
    return {L"poly " + reportNum(slotMs(63)) + L",  cut " + reportNum(slotMs(64)) + L",  closed "
                + reportNum(slotMs(65)),
            L"mono " + reportNum(slotMs(66)) + L",  pre " + reportNum(slotMs(67)) + L",  bucket "
                + reportNum(slotMs(68)) + L",  bucket times " + reportNum(slotMs(69))
                + L",  bucket2 " + reportNum(slotMs(70)) + L",  bucket2 times "
                + reportNum(slotMs(71))};
}

std::vector<std::wstring> undoTimingReport()
{
    return {L"restore " + reportNum(slotMs(57)) + L",  undo " + reportNum(slotMs(58)) + L",  cut "
            + reportNum(slotMs(59)) + L",  trans " + reportNum(slotMs(60)) + L",  move "
            + reportNum(slotMs(61)) + L",  edit " + reportNum(slotMs(62))};
}

std::vector<std::wstring> fillTimingReport()
{
    // The loop takes in the whole range 41 to 49, so a slot added to the phases below must lie in
    // that range to count in the total.
    int64_t total = 0;
    for (unsigned s = 41; s <= 49; ++s)
        total += slotMs(s);
    return {L"Total: " + reportNum(total),
            L"pre " + reportNum(slotMs(41)) + L",  rast " + reportNum(slotMs(42)) + L",  ext "
                + reportNum(slotMs(43)) + L",  shr " + reportNum(slotMs(44)),
            L",  fld " + reportNum(slotMs(45)) + L",  shr " + reportNum(slotMs(46)) + L",  fld "
                + reportNum(slotMs(47)) + L",  bank " + reportNum(slotMs(48)) + L",  fill "
                + reportNum(slotMs(49))};
}

// Builds the lines in a fixed order, but leaves some out when their leading slot is zero, so a
// reader cannot rely on line positions. The core is const, yet the call has a side effect: the
// paint state reached through the controller is mutable, and its script logs are emptied.
std::vector<std::wstring> canvasDebugReport(const CCanvasCore& core)
{
    std::vector<std::wstring> lines;
    const CMangaDoc* doc = core.document();
    const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    const bool effect = layer && layer->effect().type() > 0;

    // Slot 8 decides whether the stroke line appears; when it is zero, slots 9 to 12 are not shown
    // either.
    if (slotMs(8) != 0) {
        const int64_t sum = int64_t(slotMs(8)) + slotMs(9) + slotMs(10) + slotMs(11) + slotMs(12);
        const wchar_t* labels[] = {L"draw ", effect ? L"mm+wc " : L"mm ", L"view ", L"ht ",
                                   L"close "};
        std::wstring line;
        for (unsigned i = 0; i < 5; ++i) {
            const int64_t v = slotMs(8 + i);
            // Integer division drops the fraction, so the shares may add up to less than 100:
            // stages of 1, 1, 1, 0 and 0 ms give 33, 33, 33, 0 and 0.
            const int64_t pct = sum == 0 ? 0 : 100 * v / sum;
            if (i > 0)
                line += kReportSep;
            line += labels[i] + reportNum(v) + L" [" + reportNum(pct) + L" %]";
        }
        lines.push_back(line);
    }

    {
        const wchar_t* labels[] = {L"mb_list ", L"mb_draw ", L"mb_blt ",
                                   L"mb_ave ",  L"mb_undo ", L"mb_last "};
        // Only nonzero slots are written, each followed by a separator. The line is added even
        // when all of them are zero, and is then empty.
        std::wstring line;
        for (unsigned s = 13; s <= 18; ++s)
            if (slotMs(s) != 0)
                line += labels[s - 13] + reportNum(slotMs(s)) + kReportSep;
        if (slotMs(19) != 0)
            line += L"mb_blt_blur " + reportNum(slotMs(19));
        lines.push_back(line);
    }

    // Slot 20 is the divisor of the shares below, so both lines are skipped when it is zero.
    const int32_t all = slotTicks(20);
    if (all != 0) {
        const wchar_t* labels[] = {L"mbd_float ", L"mbd_resize ", L"mbd_rot ",
                                   L"mbd_blt ",   L"mbd_ave ",    L"mbd_tex ",
                                   L"mbd_poly ",  L"mbd_circle ", L"mbd_stretch "};
        std::wstring line = L"mbd_all " + reportNum(all) + kReportSep;
        std::wstring shares;
        for (unsigned s = 21; s <= 29; ++s) {
            const int32_t v = slotTicks(s);
            if (v == 0)
                continue;
            line += labels[s - 21] + reportNum(v) + kReportSep;
            // The shares are measured against slot 20, not against the sum of the listed slots, so
            // they need not reach 100. With 1000 ticks in slot 20, a slot of 250 shows 25%. The
            // product is formed in 64 bits because 100 times a tick count can exceed 32 bits.
            shares += labels[s - 21] + reportNum(int64_t(100) * v / all) + L"%,  ";
        }
        if (slotTicks(30) != 0)
            line += L"mbd_draw_times " + reportNum(slotTicks(30));
        lines.push_back(line);
        lines.push_back(shares);
    }

    const CMangaEvent* controller = core.controller();
    CPaintState* paint = controller ? controller->paintState() : nullptr;
    // The pen's samples against the dabs the engine placed for them (the
    // path as drawn, without its symmetry copies).
    const int samples = paint ? paint->stroke().count() : 0;
    const size_t fragments = paint ? paint->engine.copyPoints(0).size() : 0;
    lines.push_back(L"input vertex " + reportNum(samples) + L" -> fragment " + reportNum(int64_t(fragments)));

    // The condition matches the one that puts the mm+wc label in the stroke line, so these details
    // appear only together with that label.
    if (slotMs(8) != 0 && effect)
        lines.push_back(L"wc_get " + reportNum(slotMs(31)) + kReportSep + L"wc_ext "
                        + reportNum(slotMs(32)) + kReportSep + L"wc_cpy " + reportNum(slotMs(33))
                        + kReportSep + L"wc_apl " + reportNum(slotMs(34)) + kReportSep + L"wc_upd "
                        + reportNum(slotMs(35)));

    const double length = paint ? paint->engine.copyLength(0) : 0.0;
    const double sum = paint ? paint->engine.copyValueSum(0) : 0.0;
    // The fraction is cut off before formatting, so a total of 12.7 prints as 12.00000.
    const double scatter = paint ? std::trunc(paint->currentBrush().unified.stroke[0].scatterTotal) : 0.0;
    // QString::number ignores the user's locale, so the decimal sign is a point on every system.
    auto fixed = [](double v, int decimals) { return QString::number(v, 'f', decimals).toStdWString(); };
    lines.push_back(L"frag len: " + fixed(length, 2) + L" frag len 2: " + fixed(sum, 2) + L" scat sum: "
                    + fixed(scatter, 5));

    // The brush script's log, read once.
    if (paint) {
        // The lines are gathered apart first, so that the heading is written only when some script
        // state has logged something.
        std::vector<std::wstring> log;
        for (int i = 0; i < paint->engine.scriptStateCount(); ++i) {
            // This must stay a reference: clearing a copy would leave the engine's log in place,
            // and the next report would repeat it.
            std::vector<std::string>& from = paint->engine.scriptState(i).logLines;
            for (const std::string& line : from)
                log.push_back(utf8ToWString(line));
            from.clear();
        }
        if (!log.empty()) {
            lines.push_back(L"Brush Script Log:");
            lines.insert(lines.end(), log.begin(), log.end());
        }
    }
    return lines;
}

// The figures are rounded down to whole megabytes, so 1048575 document bytes print as 0. The undo
// figure switches format at 10 MB: 1572864 bytes print as 1.50, while 10485760 print as 10. Zero
// takes the whole-number branch and prints as 0.
std::wstring memoryReportLine(int64_t documentBytes, int64_t viewBytes, double cacheMB,
                              double cacheCapacityMB, int64_t undoBytes)
{
    // Under 10 MB the undo figure keeps two decimals, so a few small edits
    // still show.
    const std::wstring undo = undoBytes > 0 && undoBytes <= 10485759
        ? QString::number(double(undoBytes) / 1048576.0, 'f', 2).toStdWString()
        : reportNum(undoBytes / 1048576);
    return L"[L] " + reportNum(documentBytes >> 20) + L" MB  [V] " + reportNum(viewBytes >> 20)
        + L" MB  [M] " + reportNum(int64_t(cacheMB)) + L"/" + reportNum(int64_t(cacheCapacityMB))
        + L" MB  [U] " + undo + L" MB";
}

// Each object is checked before use, so a core without a document, view, cache or history still
// gives a complete line.
std::wstring memoryReport(const CCanvasCore& core)
{
    const CMangaDoc* doc = core.document();
    const CCanvasView* view = core.view();
    const CScreenTileCache* cache = view ? view->tileCache() : nullptr;
    const CMangaUndo* history = core.history();
    return memoryReportLine(doc ? int64_t(doc->memoryUsage()) : 0, view ? view->memoryBytes() : 0,
                            cache ? cache->memoryMB() : 0.0, cache ? cache->capacityMB() : 0.0,
                            history ? history->memoryUsage() : 0);
}

} // namespace vemo
