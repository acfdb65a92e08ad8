/*
 * Joins a fixed table of menus with the action rows into one list of menu specs, each with its
 * entries in display order. The list is built on first use and then shared by the lookups, which
 * hand out pointers into it. The text lists are a second view of the same rows and menus, grouped
 * by text table and sorted by text id, and are also built once.
 */
#include "ui/mainwindow/menu_layout.h"

#include "ui/actions/action_table.h"
#include "ui/commands/help_commands.h"
#include "ui/commands/recent_commands.h"
#include "ui/commands/snap_commands.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <iterator>
#include <vector>

namespace vemo {

namespace {

constexpr TMenuEntry kSeparator = {kEntrySeparator, nullptr};

// Each row gives the menu's id, object name, parent's name, English title, text table and id,
// enabled rule and own refresh. The closing nullptr and 0 are the entries and their count, which
// specs() fills in on its copy, so readers go through menuSpecs(). Keep a parent above its
// submenus, because buildMenus looks it up among the menus already made.
const TMenuSpec kMenus[] = {
    {kMenuFile, "menu_File", nullptr, "&File", kTextTableMenuFile, 0, kEnableAlways, refreshFileMenuWithRecent, nullptr, 0},
    {kMenuFileRecent, "menu_FileRecent", "menu_File", "Open &Recent File", kTextTableMenuFile, 4,
     kEnableRecentFiles, nullptr, nullptr, 0},
    {kMenuFileRecentFolder, "menu_FileRecentFolder", "menu_File", "Open Recent &Folder", kTextTableMenuFile, 21,
     kEnableRecentFolders, nullptr, nullptr, 0},
    {kMenuFileLapse, "menu_FileLapse", "menu_File", "&Time-lapse", kTextTableMenuFile, 27, kEnableDocument, nullptr,
     nullptr, 0},
    {kMenuEdit, "menu_Edit", nullptr, "&Edit", kTextTableMenuEdit, 0, kEnableAlways, nullptr, nullptr, 0},
    // The Layer, Filter and Select menus' rows follow the document's
    // contents: the rules' refresh sets them as the menus open.
    {kMenuLayer, "menu_Layer", nullptr, "&Layer", kTextTableMenuLayer, 0, kEnableAlways, nullptr, nullptr, 0},
    {kMenuLayerProperty, "menu_LayerProperty", "menu_Layer", "Property", kTextTableMenuLayer, 31, kEnableDocument, nullptr,
     nullptr, 0},
    {kMenuLayerConvert, "menu_LayerConvert", "menu_Layer", "Conver&t", kTextTableMenuLayer, 17, kEnableDocument, nullptr,
     nullptr, 0},
    {kMenuLayerMaterial, "menu_LayerMaterial", "menu_Layer", "Material", kTextTableMenuLayer, 24, kEnableDocument, nullptr,
     nullptr, 0},
    {kMenuLayerRotate, "menu_LayerRotate", "menu_Layer", "&Rotate", kTextTableMenuLayer, 7, kEnableDocument, nullptr,
     nullptr, 0},
    {kMenuLayerMove, "menu_LayerMove", "menu_Layer", "&Move", kTextTableMenuLayer, 62, kEnableDocument, nullptr,
     nullptr, 0},
    {kMenuFilter, "menu_Filter", nullptr, "Filte&r", kTextTableMenuLayer, 32, kEnableAlways, nullptr, nullptr, 0},
    {kMenuSelect, "menu_Select", nullptr, "&Select", kTextTableMenuSelect, 0, kEnableAlways, nullptr, nullptr, 0},
    {kMenuSnap, "menu_Snap", nullptr, "S&nap", kTextTableMenuSnap, 0, kEnableAlways, refreshSnapMenu, nullptr, 0},
    {kMenuColor, "menu_Color", nullptr, "&Color", kTextTableMenuColor, 0, kEnableAlways, nullptr, nullptr, 0},
    {kMenuBrush, "menu_Brush", nullptr, "&Brush", kTextTableDialog, 2100, kEnableAlways, nullptr, nullptr, 0},
    {kMenuView, "menu_View", nullptr, "&View", kTextTableMenuView, 0, kEnableAlways, nullptr, nullptr, 0},
    {kMenuAnime, "menu_Anime", nullptr, "&Animation", kTextTableMenuAnimation, 0, kEnableAlways, nullptr, nullptr, 0},
    {kMenuTool, "menu_Tool", nullptr, "&Tool", kTextTableMenuTool, 0, kEnableAlways, nullptr, nullptr, 0},
    {kMenuWindow, "menu_Window", nullptr, "&Window", kTextTableMenuWindow, 0, kEnableAlways, nullptr, nullptr, 0},
    // The Help menu's title has no text in its table.
    {kMenuHelp, "menu_Help", nullptr, "&Help", kTextTableNone, 0, kEnableAlways, refreshHelpMenu, nullptr, 0},
    {kMenuHelpLanguage, "menu_HelpLanguage", "menu_Help", "&Language", kTextTableNone, 0, kEnableNoDocument, nullptr,
     nullptr, 0},
    {kMenuHelpDebug, "menu_HelpDebug", "menu_Help", "&Debug", kTextTableNone, 0, kEnableAlways, nullptr, nullptr, 0},
    {kMenuHelpInitData, "menu_HelpInitData", "menu_Help", "Initialize Settings", kTextTableMenuHelp, 6, kEnableAlways, nullptr,
     nullptr, 0},
};

// The menus' entries from the rows: each row in its menu, in row order, a
// separator above it where it asks; a submenu takes its place in its parent
// at its first row, with that row's separator above it.
const std::vector<TMenuSpec>& specs()
{
    // The initializer runs once, at the first call, so the action rows are read only then.
    static const std::vector<TMenuSpec> all = [] {
        std::vector<TMenuSpec> list(std::begin(kMenus), std::end(kMenus));
        // These three vectors are indexed by the menu's id, so every id in kMenus must lie below
        // kMenuCount.
        std::vector<std::vector<TMenuEntry>> entries(kMenuCount);
        std::vector<bool> placed(kMenuCount, false);
        std::vector<const TMenuSpec*> byMenu(kMenuCount, nullptr);
        for (const TMenuSpec& m : kMenus)
            byMenu[m.menu] = &m;
        // The parent is stored as a name, so it is matched by text. A top-level menu yields
        // kMenuNone, which ends the climb below.
        const auto parentOf = [&](TMenu m) {
            const TMenuSpec* spec = byMenu[m];
            for (const TMenuSpec& p : kMenus)
                if (spec && spec->parent && std::strcmp(p.name, spec->parent) == 0)
                    return p.menu;
            return kMenuNone;
        };
        // An empty menu gets no separator, so none starts with a line.
        const auto separate = [&](TMenu m) {
            if (!entries[m].empty())
                entries[m].push_back(kSeparator);
        };
        for (std::size_t i = 0; i < actionRowCount(); ++i) {
            const TActionRow& row = actionRows()[i];
            // The kMenuNone test comes first, so that value is never used as an index.
            if (row.menu == kMenuNone || !byMenu[row.menu])
                continue;
            bool opensSubmenu = false;
            // Climbs from the row's menu towards the top, placing each submenu not yet placed. The
            // first row of menu_FileRecent adds that submenu to menu_File; the next step finds no
            // parent for menu_File and stops. Later rows of menu_FileRecent stop at once because
            // it is marked placed. A submenu without rows of its own or below it gets no place in
            // its parent.
            for (TMenu m = row.menu, p = parentOf(m); p != kMenuNone && !placed[m]; m = p, p = parentOf(p)) {
                if (row.separatorBefore)
                    separate(p);
                entries[p].push_back({kEntrySubmenu, byMenu[m]->name});
                placed[m] = true;
                opensSubmenu = true;
            }
            // If this row has just opened a submenu, its separator already stands above the
            // submenu in the parent and is not repeated inside.
            if (row.separatorBefore && !opensSubmenu)
                separate(row.menu);
            entries[row.menu].push_back({kEntryAction, row.id});
        }
        // The specs hold bare pointers into these vectors, so the vectors must outlive the
        // initializer. Nothing may be appended to them once data() has been taken, since growth
        // would move the entries.
        static std::vector<std::vector<TMenuEntry>> kept;
        kept = std::move(entries);
        for (TMenuSpec& m : list) {
            m.entries = kept[m.menu].data();
            // A menu without rows gets a count of 0, and its entries pointer must not be read.
            m.entryCount = kept[m.menu].size();
        }
        return list;
    }();
    return all;
}

} // namespace

// The pointer stays valid until the program's statics are destroyed; the menu refresh connections
// rely on this.
const TMenuSpec* menuSpecs() { return specs().data(); }

std::size_t menuSpecCount() { return specs().size(); }

// The match is exact and case-sensitive; a null or unknown name gives nullptr.
const TMenuSpec* findMenuSpec(const char* name)
{
    for (const TMenuSpec& m : specs())
        if (name && std::strcmp(m.name, name) == 0)
            return &m;
    return nullptr;
}

const TMenuSpec* findMenuSpec(TMenu menu)
{
    for (const TMenuSpec& m : specs())
        if (m.menu == menu)
            return &m;
    return nullptr;
}

// The result points into the static map and copies nothing. A table that no row or menu uses,
// kTextTableNone included, gives a null pointer and a count of 0.
MenuTextEntryList menuTextEntries(TTextTable table)
{
    static const std::map<int, std::vector<MenuTextEntry>> byTable = [] {
        std::map<int, std::vector<MenuTextEntry>> lists;
        for (std::size_t i = 0; i < actionRowCount(); ++i) {
            const TActionRow& row = actionRows()[i];
            if (row.table != kTextTableNone)
                lists[row.table].push_back({row.textId, row.id});
        }
        // Menus are added after the action rows, and the stable sort keeps that order where both
        // share a text id.
        for (const TMenuSpec& m : specs())
            if (m.table != kTextTableNone)
                lists[m.table].push_back({m.textId, m.name});
        // The menus alone give the Layer table the ids 0, 31, 17, 24, 7, 62 and 32, which become
        // 0, 7, 17, 24, 31, 32 and 62.
        for (auto& [table, list] : lists)
            std::stable_sort(list.begin(), list.end(),
                             [](const MenuTextEntry& a, const MenuTextEntry& b) { return a.id < b.id; });
        return lists;
    }();
    const auto found = byTable.find(table);
    if (found == byTable.end())
        return {nullptr, 0};
    return {found->second.data(), found->second.size()};
}

} // namespace vemo
