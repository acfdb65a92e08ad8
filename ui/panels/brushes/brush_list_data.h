// The entries of one brush list (the brush list or the eraser list), its
// groups and its current entry, with the list commands that change them.
//
// Entries live in stable storage: inserting or removing others never moves
// a brush, so the paint state may keep pointing at the current one while
// the list changes around it. Group indices are always -1 or a valid group.
#pragma once

#include "brush/brush_info.h"
#include "formats/kvp/brush_list_xml.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class CBrushListData {
public:
    int count() const { return int(m_brushes.size()); }
    vemo::CBrushInfo* at(int i);
    const vemo::CBrushInfo* at(int i) const;
    int currentIndex() const { return m_current; }
    vemo::CBrushInfo* current() { return at(m_current); }
    // False for an index outside the list.
    bool select(int i);

    // A copy of brush inserted at index (clamped; -1 appends); its index.
    int insert(const vemo::CBrushInfo& brush, int index = -1);
    // A copy of entry i, with an identity of its own, in its place (i and
    // the entries after it move down by one); its index, i, or -1 for an
    // invalid i.
    int duplicate(int i);
    // The current entry follows its brush; when that goes, the entry now at
    // its place (or the last) becomes current.
    bool remove(int i);
    bool move(int from, int to);
    void clear();
    // Every entry goes; the groups stay, now perhaps empty.
    void clearEntries();

    const std::vector<vemo::TBrushGroup>& groups() const { return m_groups; }
    int addGroup(const std::wstring& name);
    bool renameGroup(int group, const std::wstring& name);
    bool setGroupExpanded(int group, bool expand);
    // The group's entries leave the group; later groups move down by one.
    bool removeGroup(int group);
    // Groups group and target change places, each keeping its own entries;
    // false, nothing changed, when either is not a group or they are equal.
    bool swapGroups(int group, int target);
    // Whether some entry belongs to the group.
    bool groupHasEntries(int group) const;
    // group -1 takes the entry out of its group.
    bool setGroup(int i, int group);

    // Replaces the whole list by the file's. False when the file cannot be
    // read (the list is then left as it was); *skipped counts damaged
    // entries that were left out.
    bool load(const QString& path, int* skipped = nullptr);
    bool save(const QString& path, int scrollPos = 0) const;

private:
    std::vector<std::unique_ptr<vemo::CBrushInfo>> m_brushes;
    std::vector<vemo::TBrushGroup> m_groups;
    int m_current = -1;
};
