/*
 * Checks which commands the rules allow in a set of document states, and that rule names and ids
 * lead to each other. ruleCases pairs each state with the full list of rules that allow it;
 * allowedRules asks every id about the built document, and joined writes the expected names in the
 * same id order, so two strings can be compared. A rule left out of a list is thereby expected to
 * refuse. The comparison depends on correct spelling in the table, which a test of its own checks.
 */
#include "_manga/command_rules.h"

#include "_manga/doc_builder.h"
#include "_manga/layer_materials.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace vemo;
using namespace vemo::test;

namespace {

// A document state and the rules that allow their command in it; every
// other rule refuses.
struct TRuleCase {
    // Shown by SCOPED_TRACE when the case fails, to tell which state it was.
    const char* state;
    // A function instead of a finished document, so the test that only reads the names builds
    // none.
    std::function<std::unique_ptr<CTestDoc>()> make;
    std::vector<std::string> allowed;
};

// The specs run from the bottom of the stack up: the last one is the uppermost layer.
std::unique_ptr<CTestDoc> docOf(std::vector<TLayerSpec> specs)
{
    return std::make_unique<CTestDoc>(specs);
}

std::vector<TRuleCase> ruleCases()
{
    // A new rule that allows its command in one of these states must be added to that state's
    // list, or the comparison fails.
    return {
        {"empty stack", [] { return docOf({}); },
         // Duplicating nothing fits, and an import starts the stack.
         {"canAddLayer", "canAddLayerNow", "canImportAsLayer", "canDuplicateSelected",
          "alwaysEnabled"}},
        {"one empty layer", [] { return docOf({{k32, kTopLevel, kCurrent}}); },
         {"canAddLayer", "canAddLayerNow", "canImportAsLayer", "canAddMask", "canEditCurrentLayer",
          "isSingleEditableRaster", "canDuplicateCurrent", "canDuplicateSelected",
          "alwaysEnabled"}},
        {"two painted layers, the upper current",
         [] { return docOf({{k32, kTopLevel, kContent}, {k32, kTopLevel, kCurrent | kContent}}); },
         {"canAddLayer", "canAddLayerNow", "canImportAsLayer", "canAddMask", "canMergeDown",
          "canSetClipping", "canEditCurrentLayer", "isSingleEditableRaster",
          "currentLayerAcceptsPixelOp", "currentLayerHasEditableContent",
          "selectedPenLayersHaveContent", "canDuplicateCurrent", "canDuplicateSelected",
          "canDeleteLayer", "canMoveCurrentDown", "alwaysEnabled"}},
        {"folder selected, holding the whole stack",
         [] { return docOf({{k32, 1, kContent}, {kFolder, kTopLevel, kCurrent}}); },
         {"canAddLayer", "canAddLayerNow", "canAddToFolder", "canAddObject", "canImportAsLayer",
          "canAddMask", "canSetClipping", "currentLayerHasEditableContent",
          "selectedPenLayersHaveContent", "canDuplicateSelected", "canMoveCurrentDown",
          "alwaysEnabled"}},
        {"locked painted layer over another",
         [] { return docOf({{k32}, {k32, kTopLevel, kCurrent | kLocked | kContent}}); },
         // Locked: no merge, paint, pixel command or delete; the content
         // still counts for the one test that does not look at the lock.
         {"canAddLayer", "canAddLayerNow", "canImportAsLayer", "canAddMask", "canSetClipping",
          "currentLayerHasEditableContent", "canDuplicateCurrent", "canDuplicateSelected",
          "canMoveCurrentDown", "alwaysEnabled"}},
        {"the mask edited, an area selected",
         [] {
             // The area is selected after the document is built, so this state needs a body of its
             // own. It is the only one here in which hasSelection and hasSelectionOrForce allow
             // their commands.
             auto d = docOf({{k32, kTopLevel, kCurrent | kMaskEdit | kMaskContent}});
             d->select(TRect(0, 0, 16, 16));
             return d;
         },
         // The only layer can go: deleting removes its mask.
         {"canAddLayer", "canAddLayerNow", "canImportAsLayer", "hasCurrentMask",
          "hasCurrentMask2", "isCurrentMaskEnabled", "canEditCurrentLayer",
          "isSingleEditableRaster", "currentLayerAcceptsPixelOp",
          "currentLayerHasEditableContent", "canDuplicateCurrent", "canDuplicateSelected",
          "canDeleteLayer", "hasSelection", "hasSelectionOrForce", "alwaysEnabled"}},
        {"two materials, the last current",
         [] {
             // These expectations run when the test calls make, so a material that cannot be added
             // is reported under this state's trace.
             auto d = docOf({{k32, kTopLevel, kCurrent}});
             CMaterialList& materials = d->layer(0).materials();
             EXPECT_NE(materials.add(TMaterialPlacement(), true, false), nullptr);
             EXPECT_NE(materials.add(TMaterialPlacement(), true, false), nullptr);
             return d;
         },
         {"canAddLayer", "canAddLayerNow", "canImportAsLayer", "canAddMask", "canEditCurrentLayer",
          "isSingleEditableRaster", "canDuplicateCurrent", "canDuplicateSelected",
          "canLowerMaterial", "alwaysEnabled"}},
    };
}

// Gives the names of the allowing rules in id order with single spaces between them, such as
// "canAddLayer canAddLayerNow"; the string is empty when every rule refuses.
std::string allowedRules(const CMangaDoc& doc)
{
    std::string list;
    for (int id = 0; id < kCommandRuleCount; ++id)
        if (commandAllowed(TCommandRule(id), doc))
            list += std::string(list.empty() ? "" : " ") + commandRuleName(TCommandRule(id));
    return list;
}

// The ids form the outer loop, so the order of names in the table does not matter. A name that no
// rule carries drops out without a sign, and a name listed twice appears twice and fails the
// comparison.
std::string joined(const std::vector<std::string>& names)
{
    // In the order of the ids, as allowedRules lists them.
    std::string list;
    for (int id = 0; id < kCommandRuleCount; ++id)
        for (const std::string& name : names)
            if (name == commandRuleName(TCommandRule(id)))
                list += std::string(list.empty() ? "" : " ") + name;
    return list;
}

TEST(CommandRules, EachStateAllowsExactlyItsCommands)
{
    for (const TRuleCase& c : ruleCases()) {
        SCOPED_TRACE(c.state);
        const std::unique_ptr<CTestDoc> doc = c.make();
        // The first star opens the unique_ptr, the second takes the document out of CTestDoc.
        // Comparing whole strings shows every missing and every surplus rule in one failure
        // message.
        EXPECT_EQ(allowedRules(**doc), joined(c.allowed));
    }
}

TEST(CommandRules, ExpectedNamesAreRuleNames)
{
    // A misspelt name in the table above would silently read as refused.
    for (const TRuleCase& c : ruleCases())
        for (const std::string& name : c.allowed) {
            // Only the result of the lookup is checked here; the test of the ids below also checks
            // which rule is found.
            TCommandRule rule = kCommandRuleCount;
            EXPECT_TRUE(findCommandRule(name, rule)) << c.state << ": " << name;
        }
}

TEST(CommandRules, EveryIdHasANameThatLeadsBackToIt)
{
    for (int id = 0; id < kCommandRuleCount; ++id) {
        const char* name = commandRuleName(TCommandRule(id));
        // ASSERT ends the test on a null name, because the lines after it use the name as a
        // string.
        ASSERT_NE(name, nullptr) << id;
        // Starts at a value that is no rule's id, so a lookup that left it unset would fail the
        // comparison with id.
        TCommandRule found = kCommandRuleCount;
        EXPECT_TRUE(findCommandRule(name, found)) << name;
        EXPECT_EQ(found, id) << name;
    }
    // Starts as a real rule to show that a failed lookup leaves the caller's value as it was.
    TCommandRule untouched = kRuleMergeDown;
    EXPECT_FALSE(findCommandRule("canFly", untouched));
    EXPECT_EQ(untouched, kRuleMergeDown);
    CTestDoc doc({{k32, kTopLevel, kCurrent}});
    // Ids just past both ends, the count itself and -1, must be refused even for a document with
    // an editable layer.
    EXPECT_FALSE(commandAllowed(kCommandRuleCount, *doc));
    EXPECT_FALSE(commandAllowed(TCommandRule(-1), *doc));
    EXPECT_EQ(commandRuleName(kCommandRuleCount), nullptr);
}

TEST(CommandRules, RulesWithArgumentsTakeTheOnesTheMenusPass)
{
    // Clipping at the current index: the lowest layer has nothing below.
    CTestDoc low({{k32, kTopLevel, kCurrent}, {k32}});
    EXPECT_FALSE(commandAllowed(kRuleSetClipping, *low));
    // The same document allows clipping at index 1, so the refusal above comes from the index
    // passed and not from the stack.
    EXPECT_TRUE(canSetClipping(*low, 1));
    // Cut asks without force: refused with nothing selected, which force
    // would override.
    CTestDoc selected({{k32, kTopLevel, kCurrent}});
    EXPECT_FALSE(commandAllowed(kRuleHasSelectionOutline, *selected));
    EXPECT_TRUE(hasSelectionOrForce(*selected, true));
    // With an area selected the same rule allows the command without force, so the refusal before
    // came from the missing selection.
    selected.select(TRect(0, 0, 8, 8));
    EXPECT_TRUE(commandAllowed(kRuleHasSelectionOutline, *selected));
}

} // namespace
