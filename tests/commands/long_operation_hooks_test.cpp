// The pointer tools' long commands (the bucket, the wand, the custom
// gradient) run as long operations of the interface's hooks: one begin with
// the flag 1 and one end around the work, and the idle hook once a plain
// region has been found; a click that changes nothing begins nothing.
#include "edit_command_fixture.h"

#include "brush/gradient.h"
#include "brush/paint_state.h"
#include "commands/bucket_fill.h"
#include "commands/gradient_commands.h"
#include "commands/select_commands.h"
#include "core/long_operation.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vemo::test {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// What the hooks saw: "b<flag>" per begin, "i" per idle call, "e" per end.
std::string g_seen;

// Installs recording hooks for its lifetime.
struct THookRecorder {
    THookRecorder()
    {
        g_seen.clear();
        setBeginHook([](uint8_t flag) { g_seen += "b" + std::to_string(flag); });
        setIdleHook([] { g_seen += "i"; });
        setEndHook([] { g_seen += "e"; });
    }
    ~THookRecorder()
    {
        setBeginHook(nullptr);
        setIdleHook(nullptr);
        setEndHook(nullptr);
    }
};

TEST(LongOperationHooksTest, PointerCommandsBeginIdleAndEndOnce)
{
    CGradient gradient;
    gradient.addStop(0xFF000000u, 1.0, kGradientLinear, 0.0);
    gradient.addStop(0xFFFFFFFFu, 1.0, kGradientLinear, 1.0);
    const struct {
        const char* what;
        std::function<bool(TCommandBench&)> run;
        const char* seen;
    } rows[] = {
        {"the bucket on the canvas",
         [](TCommandBench& b) { return bucketFill(&b.controller, 10, 10, 0xFFFF0000u, 0, nullptr); },
         "b1ie"},
        {"the bucket on the layer",
         [](TCommandBench& b) { return bucketFill(&b.controller, 10, 10, 0xFFFF0000u, 1, nullptr); },
         "b1ie"},
        {"the bucket closing gaps on the layer",
         [](TCommandBench& b) {
             b->paintState()->bucketLeakSize = 2;
             return bucketFill(&b.controller, 10, 10, 0xFFFF0000u, 1, nullptr);
         },
         "b1e"},
        {"the bucket on a hidden layer",
         [](TCommandBench& b) {
             b.doc.layer(0).setVisible(false);
             return !bucketFill(&b.controller, 10, 10, 0xFFFF0000u, 0, nullptr);
         },
         ""},
        {"the wand on the canvas",
         [](TCommandBench& b) {
             return selectAuto(&b.controller, 10, 10, kSelectReplace, 0, nullptr);
         },
         "b1ie"},
        {"the custom gradient",
         [&gradient](TCommandBench& b) {
             return gradation2Command(&b.controller, 0, 0, 60, 0, &gradient, nullptr);
         },
         "b1e"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 64, 64);
        b->setCanvasSize(64, 64); // the merged-row table
        const THookRecorder hooks;
        EXPECT_TRUE(row.run(b));
        EXPECT_EQ(g_seen, row.seen);
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
