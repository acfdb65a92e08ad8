// A menu command whose work runs out of memory (a merge, a transform) ends
// where its workers join: one warning, the window refreshed from what the
// document holds, the document and the next command as before.
#include "main_window_fixture.h"
#include "support/unity_id.h"

#include "_manga/manga_doc.h"
#include "history/update_flags.h"
#include "ui/commands/command_context.h"
#include "ui/document_file_fixtures.h"

#include <QtCore/QStringList>

#include <new>

namespace MARROWLARK_UNITY_ID {
namespace {

class CommandMemory : public mwtest::MainWindowFixture {};

vemo::TUpdateFlags runsOutOfMemory(vemo::TCommandContext&)
{
    throw std::bad_alloc();
}

vemo::TUpdateFlags changesNothing(vemo::TCommandContext&)
{
    return 0;
}

TEST_F(CommandMemory, ACommandThatRunsOutOfMemoryWarnsOnceAndTheNextRuns)
{
    WidgetCanvas* canvas = addCanvas(80, 60);
    ASSERT_NE(canvas, nullptr);
    uitest::MessageRecorder messages;
    QStringList& shown = messages.texts;
    const vemo::TUpdateFlags flags = vemo::runCommand(*window, &runsOutOfMemory);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Memory"))) << shown.first().toStdString();
    EXPECT_NE(flags & vemo::update_flag::LAYER, 0u) << "the layer list shows what the document holds";
    EXPECT_EQ(vemo::runCommand(*window, &changesNothing), 0u);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(canvas->document()->width(), 80);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
