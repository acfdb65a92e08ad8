/*
 * Describes the HSV and HLS filters as two parameter tables and leaves the dialog itself to the
 * base class. Each entry holds three parameters, the look, and the functions for preview and
 * apply; those functions convert the slider values through h, a and b just before calling the
 * filter.
 */
#include "ui/dialogs/filters/dialog_filter_hsv.h"

#include "commands/color_filter_commands.h"
#include "ui/texts/filter_texts.h"

namespace vemo {

namespace {

using V = TFilterValues;

// The hue and the two factors as the filters take them.
double h(const V& v) { return hueDegrees(int(v[0])); }
// A percentage becomes a factor: 100 gives 1.0, which keeps the channel, and 150 gives 1.5.
double a(const V& v) { return v[1] / 100.0; }
double b(const V& v) { return v[2] / 100.0; }

TFilterEntry modelEntry(int texts, const char* bench, TFilterPreviewRun preview, TFilterApplyRun apply)
{
    // The returned entry only points at its parameters, so they must be static to outlive this
    // call. Each model has its own row; sharing one would let the second entry built overwrite the
    // first one's text ids.
    static TFilterParam params[2][3];
    TFilterParam* p = params[texts == kFilterTextsHls ? 1 : 0];
    for (int i = 0; i < 3; ++i) {
        // The title is text number texts and the three captions follow it directly, so their order
        // in the text table matters.
        p[i].textId = texts + 1 + i;
        p[i].low = i == 0 ? -180 : 0;
        p[i].high = i == 0 ? 180 : 200;
        p[i].start = i == 0 ? 0 : 100;
        p[i].number = i == 0 ? TFilterNumber::signedValue : TFilterNumber::signedFrom100;
        p[i].stretch = {2, 8, 1};
    }
    TFilterEntry e;
    e.params = p;
    e.paramCount = 3;
    e.look.titleText = texts;
    e.look.width = 500;
    e.look.benchLabel = bench;
    e.look.repaint = TFilterRepaint::afterLog;
    e.preview = preview;
    e.apply = apply;
    return e;
}

} // namespace

const TFilterEntry& DialogFilterHsv::filterEntry(TModel model)
{
    static const TFilterEntry hsv = modelEntry(
        kFilterTextsHsv, "HSV: ", [](TFilterCore& c, const V& v) { previewHsvFilter(c, h(v), a(v), b(v)); },
        [](TFilterCore& c, const V& v, TProgressFunc p) { return applyHsvFilter(c, h(v), a(v), b(v), p); });
    static const TFilterEntry hls = modelEntry(
        kFilterTextsHls, "HLS: ", [](TFilterCore& c, const V& v) { previewHlsFilter(c, h(v), a(v), b(v)); },
        [](TFilterCore& c, const V& v, TProgressFunc p) { return applyHlsFilter(c, h(v), a(v), b(v), p); });
    return model == kHls ? hls : hsv;
}

// The base is built before m_model is set, so the entry has to be chosen from the argument.
DialogFilterHsv::DialogFilterHsv(TModel model, TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterParameterDialog(filterEntry(model), std::move(host), centreOver, parent), m_model(model)
{
}

} // namespace vemo
