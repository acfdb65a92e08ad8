/*
 * Holds the brushes of one list, their groups and the index of the current brush, and keeps the
 * three in step through each change. Brushes refer to groups by index, so removing or swapping
 * groups renumbers the brushes as well. The current index is -1 for an empty list and otherwise is
 * shifted so that it stays on the same brush. Loading and saving pass through the XML reader and
 * writer.
 */
#include "ui/panels/brushes/brush_list_data.h"

#include <utility>

#include <algorithm>

using vemo::CBrushInfo;
using vemo::TBrushGroup;

vemo::CBrushInfo* CBrushListData::at(int i)
{
    return i >= 0 && i < count() ? m_brushes[size_t(i)].get() : nullptr;
}

const vemo::CBrushInfo* CBrushListData::at(int i) const
{
    return i >= 0 && i < count() ? m_brushes[size_t(i)].get() : nullptr;
}

bool CBrushListData::select(int i)
{
    if (!at(i))
        return false;
    m_current = i;
    return true;
}

int CBrushListData::insert(const CBrushInfo& brush, int index)
{
    // An index outside 0 to count() appends: 9 in a list of three becomes 3.
    if (index < 0 || index > count())
        index = count();
    auto entry = std::make_unique<CBrushInfo>(brush);
    // A brush copied from elsewhere may name a group this list lacks; it enters ungrouped.
    if (entry->group < -1 || entry->group >= int(m_groups.size()))
        entry->group = -1;
    m_brushes.insert(m_brushes.begin() + index, std::move(entry));
    // The first brush of an empty list becomes current. Otherwise an insertion at or before the
    // current one pushes it down: with 2 current, inserting at 1 or 2 makes it 3, inserting at 3
    // leaves it.
    if (m_current < 0)
        m_current = index;
    else if (index <= m_current)
        ++m_current;
    return index;
}

int CBrushListData::duplicate(int i)
{
    const CBrushInfo* source = at(i);
    if (!source)
        return -1;
    CBrushInfo copy(*source);
    copy.id = CBrushInfo().id; // the copy is a brush of its own
    // If entry i was current, the original stays current, now at i + 1.
    return insert(copy, i);
}

bool CBrushListData::remove(int i)
{
    if (!at(i))
        return false;
    // The brush is destroyed here, so pointers to it must have been let go before.
    m_brushes.erase(m_brushes.begin() + i);
    if (i < m_current)
        --m_current;
    // With three entries and the last one current, removing it gives min(2, 1) = 1; removing the
    // sole entry gives -1.
    m_current = std::min(m_current, count() - 1);
    return true;
}

bool CBrushListData::move(int from, int to)
{
    if (!at(from) || !at(to))
        return false;
    // The brush object keeps its address while its pointer moves, so the current one can be found
    // again by address afterwards.
    CBrushInfo* current = this->current();
    auto entry = std::move(m_brushes[size_t(from)]);
    m_brushes.erase(m_brushes.begin() + from);
    // The index to counts places in the finished list: moving 0 to 2 in A B C D leaves B C D, then
    // gives B C A D.
    m_brushes.insert(m_brushes.begin() + to, std::move(entry));
    for (int k = 0; k < count(); ++k)
        if (m_brushes[size_t(k)].get() == current)
            m_current = k;
    return true;
}

void CBrushListData::clear()
{
    clearEntries();
    m_groups.clear();
}

void CBrushListData::clearEntries()
{
    m_brushes.clear();
    // With -1 here, the next insert makes its brush current.
    m_current = -1;
}

int CBrushListData::addGroup(const std::wstring& name)
{
    TBrushGroup g;
    g.name = name;
    m_groups.push_back(g);
    return int(m_groups.size()) - 1;
}

bool CBrushListData::renameGroup(int group, const std::wstring& name)
{
    if (group < 0 || group >= int(m_groups.size()))
        return false;
    m_groups[size_t(group)].name = name;
    return true;
}

bool CBrushListData::setGroupExpanded(int group, bool expand)
{
    if (group < 0 || group >= int(m_groups.size()))
        return false;
    m_groups[size_t(group)].expand = expand;
    return true;
}

bool CBrushListData::removeGroup(int group)
{
    if (group < 0 || group >= int(m_groups.size()))
        return false;
    m_groups.erase(m_groups.begin() + group);
    // Removing group 1 of 0, 1, 2 ungroups its brushes and turns 2 into 1 for the others.
    for (auto& b : m_brushes) {
        if (b->group == group)
            b->group = -1;
        else if (b->group > group)
            --b->group;
    }
    return true;
}

bool CBrushListData::swapGroups(int group, int target)
{
    const int n = int(m_groups.size());
    if (group < 0 || group >= n || target < 0 || target >= n || group == target)
        return false;
    // The else matters: two separate tests would send the target's brushes to group and straight
    // back.
    for (auto& b : m_brushes) {
        if (b->group == target)
            b->group = group;
        else if (b->group == group)
            b->group = target;
    }
    std::swap(m_groups[size_t(group)], m_groups[size_t(target)]);
    return true;
}

bool CBrushListData::groupHasEntries(int group) const
{
    for (const auto& b : m_brushes)
        if (b->group == group)
            return true;
    return false;
}

bool CBrushListData::setGroup(int i, int group)
{
    CBrushInfo* b = at(i);
    if (!b || group < -1 || group >= int(m_groups.size()))
        return false;
    b->group = group;
    return true;
}

bool CBrushListData::load(const QString& path, int* skipped)
{
    // Read into a local first, so a failed read leaves the list untouched; the skipped count is
    // handed out even then.
    vemo::TBrushListFile file;
    const bool read = vemo::readBrushListXml(path.toStdWString(), file);
    if (skipped)
        *skipped = file.skippedBrushes;
    if (!read)
        return false;
    clear();
    m_groups = file.groups;
    m_brushes = std::move(file.brushes);
    m_current = count() > 0 ? file.activeIndex : -1;
    return true;
}

bool CBrushListData::save(const QString& path, int scrollPos) const
{
    std::vector<const CBrushInfo*> brushes;
    brushes.reserve(m_brushes.size());
    for (const auto& b : m_brushes)
        brushes.push_back(b.get());
    // An empty list has no current brush and is written with index 0.
    return vemo::writeBrushListXml(path.toStdWString(), brushes, m_groups, std::max(0, m_current),
                                   scrollPos);
}
