// A filter whose workers run out of memory ends where they join: the apply
// leaves the busy state and warns once, the preview repaints what it had
// without a box, and the next run goes as ever.
#include "support/unity_id.h"
#include "ui/dialogs/filters/filter_dialog_host.h"
#include "ui/document_file_fixtures.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <new>

namespace MARROWLARK_UNITY_ID {
namespace {

struct TSeen {
    int busy = 0;
    int idle = 0;
    int repaints = 0;
};

vemo::TFilterDialogHost hostSeen(TSeen& seen)
{
    vemo::TFilterDialogHost host;
    host.currentCore = [](vemo::TFilterCore&) { return true; };
    host.requestRepaint = [&seen] { ++seen.repaints; };
    host.beginBusy = [&seen] { ++seen.busy; };
    host.endBusy = [&seen] { ++seen.idle; };
    return host;
}

TEST(FilterHostMemory, AFilterThatRunsOutOfMemoryEndsCleanlyAndSaysSoOnApplyAlone)
{
    uitest::application();
    uitest::MessageRecorder messages;
    QStringList& shown = messages.texts;
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "out of memory" : "with memory");
        shown.clear();
        TSeen seen;
        const vemo::TFilterDialogHost host = hostSeen(seen);
        vemo::runHostPreview(host, [fails](vemo::TFilterCore&) {
            if (fails)
                throw std::bad_alloc();
        });
        EXPECT_EQ(seen.repaints, 1) << "the preview shows what it had";
        EXPECT_TRUE(shown.isEmpty()) << "a preview asks nobody";
        vemo::runHostApply(host, QStringLiteral("test"), vemo::TApplyRepaint::BeforeLog,
                           [fails](vemo::TFilterCore&, vemo::TProgressFunc) {
                               if (fails)
                                   throw std::bad_alloc();
                           });
        EXPECT_EQ(seen.busy, 1);
        EXPECT_EQ(seen.idle, 1) << "the busy state ends";
        EXPECT_EQ(seen.repaints, 2);
        ASSERT_EQ(shown.size(), fails ? 1 : 0);
        if (fails) {
            EXPECT_TRUE(shown.first().contains(QStringLiteral("Memory"))) << shown.first().toStdString();
        }
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
