// What the tests of the filter dialogs share: a 64 by 64 document of one
// grey 32-bit layer seen whole at zoom 1, a host over it that counts the
// repaints it is asked for, and the pixel of the preview's working copy.
#pragma once

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/filter_preview.h"
#include "ui/app/app_state.h"
#include "ui/dialogs/filters/filter_dialog_host.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

namespace filtertest {

constexpr uint32_t kGrey = 0xFF606060u;

class FilterDialogTest : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(canvas.initDocument32(64, 64, 0));
        canvas.view()->resize(64, 64);
        layer().grid32.fill(kGrey);
    }
    vemo::CMangaLayer& layer() { return *canvas.document()->currentLayer(); }
    vemo::TFilterDialogHost host()
    {
        vemo::TFilterDialogHost h;
        h.currentCore = [this](vemo::TFilterCore& core) { return vemo::filterCoreOf(&canvas, core); };
        h.requestRepaint = [this] { ++repaints; };
        return h;
    }
    // (10, 10) of the first working copy; 0 before any preview.
    uint32_t previewPixel()
    {
        vemo::CFilterPreview& preview = *canvas.view()->filterPreview();
        return preview.count() > 0 && preview.entryAt(0)->image32 ? preview.entryAt(0)->image32->getPixel(10, 10)
                                                                  : 0;
    }

    vemo::CCanvasCore canvas{AppState::instance()};
    int repaints = 0;
};

} // namespace filtertest
