#include "ui/actions/action_table.h"
#include "history/update_flags.h"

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
            EXPECT_EQ(row.check != kCheckNone || row.checkedOn || row.checkedBy,
                      row.checkable && row.group != kGroupFile);
        }
        EXPECT_LE(int(row.check != kCheckNone) + int(row.checkedOn != nullptr) + int(row.checkedBy != nullptr), 1)
            << "one tick rule";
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

namespace {

bool rowTestProgramRule(const TActionRow&, const TRuleContext&) { return true; }

// Every column of two rows, one by one.
void expectSameColumns(const TActionRow& a, const TActionRow& b)
{
    EXPECT_STREQ(a.id, b.id);
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(a.textId, b.textId);
    EXPECT_STREQ(a.english, b.english);
    EXPECT_EQ(a.textUse, b.textUse);
    EXPECT_STREQ(a.icon, b.icon);
    EXPECT_STREQ(a.themeIcon, b.themeIcon);
    EXPECT_STREQ(a.command, b.command);
    EXPECT_EQ(a.keyPlace, b.keyPlace);
    EXPECT_STREQ(a.defaultKey, b.defaultKey);
    EXPECT_EQ(a.defaultModifiers, b.defaultModifiers);
    EXPECT_EQ(a.group, b.group);
    EXPECT_EQ(a.menu, b.menu);
    EXPECT_EQ(a.separatorBefore, b.separatorBefore);
    EXPECT_EQ(a.checkable, b.checkable);
    EXPECT_EQ(a.checkedAtStart, b.checkedAtStart);
    EXPECT_EQ(a.enable, b.enable);
    EXPECT_EQ(a.check, b.check);
    EXPECT_EQ(a.visible, b.visible);
    EXPECT_EQ(a.parameter, b.parameter);
    EXPECT_EQ(a.run, b.run);
    EXPECT_EQ(a.canvasCommand, b.canvasCommand);
    EXPECT_EQ(a.enabledOn, b.enabledOn);
    EXPECT_EQ(a.checkedOn, b.checkedOn);
    EXPECT_EQ(a.enabledBy, b.enabledBy);
    EXPECT_EQ(a.checkedBy, b.checkedBy);
    EXPECT_EQ(a.dock, b.dock);
}

} // namespace

// A setter sets its own column and leaves every other one as the row had
// it.
TEST(ActionTable, NamedColumnsSetTheirColumnsAlone)
{
    const TActionRow plain = actionRow(kGroupView, "action_ViewX");
    const TActionRow named = actionRow(kGroupView, "action_ViewX").enabledBy(rowTestProgramRule);
    TActionRow want = plain;
    want.enabledBy = rowTestProgramRule;
    expectSameColumns(named, want);
}

namespace {

bool rowTestNothingOpen(const TActionRow&, const TRuleContext& c) { return c.openDocuments == 0; }
bool rowTestToolIsParameter(const TActionRow& row, const TRuleContext& c) { return c.currentTool == row.parameter; }

} // namespace

// A rule over the program decides the enable in place of the enable column
// and the tick of its row at every refresh.
TEST(ActionTable, ProgramRulesDecideTheEnableAndTheTick)
{
    const TActionRow row = actionRow(kGroupView, "action_ViewX")
                               .enable(kEnableDocument)
                               .enabledBy(rowTestNothingOpen)
                               .tickedBy(rowTestToolIsParameter)
                               .parameter(2);
    struct TCase {
        int openDocuments;
        int tool;
        bool enabled;
        bool checked;
    };
    const TCase kCases[] = {{0, 2, true, true}, {0, 1, true, false}, {1, 2, false, true}, {3, 0, false, false}};
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.openDocuments * 10 + c.tool);
        TRuleContext context;
        context.openDocuments = c.openDocuments;
        context.currentTool = c.tool;
        const TActionRowState state = actionRowState(row, context);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_TRUE(state.setsCheck);
        EXPECT_EQ(state.checked, c.checked);
    }
    // Without a tick rule the refresh leaves the tick alone.
    EXPECT_FALSE(actionRowState(actionRow(kGroupView, "action_ViewY").checkable(kCheckByMenu), TRuleContext{}).setsCheck);
}
