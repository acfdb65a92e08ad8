#include "ui/actions/action_table.h"

#include "ui/actions/shortcut_store.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace vemo;

// Every row names a rule the table knows and carries its handler (but the
// rows that have no command), and the flags that go together agree.
TEST(ActionTable, EveryRowHasItsRuleAndHandler)
{
    // The numbered debug rows, and the Layer and Filter rows whose command
    // is not built yet (never shown).
    const std::set<std::string> kWithoutCommand = {
        "action_HelpDebug0", "action_HelpDebug1", "action_HelpDebug2", "action_HelpDebug3",
        "action_HelpDebug4", "action_LayerRemoveLM", "action_LayerApplyLM", "action_LayerEnableLM",
        "action_FilterRadialBlur", "action_FilterMedian", "action_FilterSwirl", "action_FilterWave"};
    std::set<std::string> ids;
    for (std::size_t i = 0; i < actionRowCount(); ++i) {
        const TActionRow& row = actionRows()[i];
        SCOPED_TRACE(row.id);
        EXPECT_TRUE(ids.insert(row.id).second) << "twice";
        EXPECT_NE(enableRuleName(row.enable), nullptr);
        EXPECT_EQ(row.run == nullptr, kWithoutCommand.count(row.id) == 1);
        // A row without a command has no state to tick.
        if (!kWithoutCommand.count(row.id)) {
            EXPECT_EQ(row.check != kCheckNone || row.checkedOn, row.checkable && row.group != kGroupFile);
        }
        EXPECT_FALSE(row.check != kCheckNone && row.checkedOn) << "one tick rule";
        if (row.run == nullptr || kWithoutCommand.count(row.id)) {
            EXPECT_EQ(row.visible == kVisibleNever, row.group == kGroupLayer || row.group == kGroupFilter);
        }
        EXPECT_EQ(row.textUse == kTextIsLabel, row.english != nullptr);
        EXPECT_FALSE(row.checkedAtStart && !row.checkable);
        EXPECT_EQ(findActionRow(row.id), &row);
    }
}

TEST(ActionTable, CommandsAreShortcutCommandsAndEachBindsOneAction)
{
    const QStringList commands = ShortcutManager::commandIds();
    std::set<std::string> seen;
    for (std::size_t i = 0; i < actionRowCount(); ++i) {
        const TActionRow& row = actionRows()[i];
        if (!row.command)
            continue;
        EXPECT_TRUE(commands.contains(QString::fromLatin1(row.command))) << row.command;
        EXPECT_TRUE(seen.insert(row.command).second) << row.command;
    }
    // Every File and Edit command reaches its row.
    for (const QString& c : commands) {
        if (c.startsWith("File") || c.startsWith("Edit")) {
            EXPECT_TRUE(seen.count(c.toStdString())) << c.toStdString();
        }
    }
}

TEST(ActionTable, RuleNamesLeadBackToTheirRule)
{
    for (int i = 0; i < kEnableRuleCount; ++i) {
        TEnableRule found = kEnableAlways;
        ASSERT_TRUE(findEnableRule(enableRuleName(TEnableRule(i)), found));
        EXPECT_EQ(found, TEnableRule(i));
    }
    TEnableRule untouched = kEnableCanRedo;
    EXPECT_FALSE(findEnableRule("noSuchRule", untouched));
    EXPECT_EQ(untouched, kEnableCanRedo);
}
