#include "objects/vector_list.h"

#include <new>

namespace vemo {

int CVectorList::insertIndex() const
{
    if (m_objects.selectedCount() > 1) {
        for (int i = m_objects.count() - 1; i >= 0; --i)
            if (m_objects.isSelected(i))
                return i + 1;
        return 1;
    }
    return m_objects.isEmpty() ? 0 : m_objects.current() + 1;
}

void CVectorList::select(const std::vector<int>& indices)
{
    m_objects.clearFlags();
    for (int i : indices) {
        if (i < 0 || i >= m_objects.flagCount())
            continue;
        m_objects.setFlag(i, true);
        m_objects.fixSelection();
    }
    m_objects.fixSelection();
}

int CVectorList::selectionCenter(double& x, double& y) const
{
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int i = 0; i < m_objects.count(); ++i) {
        const CVectorObject* o = m_objects.at(i);
        if (!m_objects.isSelected(i) || !hasPointList(o->kind()))
            continue;
        double cx = 0.0, cy = 0.0;
        o->center(cx, cy);
        sx += cx;
        sy += cy;
        ++n;
    }
    x = n ? sx / n : 0.0;
    y = n ? sy / n : 0.0;
    return n;
}

bool CVectorList::hasTextObject() const
{
    for (int i = 0; i < m_objects.count(); ++i)
        if (m_objects.at(i)->kind() == kVectorText)
            return true;
    return false;
}

bool CVectorList::copyObjectsFrom(const CVectorList& other, CObjectHost* document)
{
    if (&other == this)
        return true;
    m_objects.deleteAll();
    for (int i = 0; i < other.m_objects.count(); ++i) {
        CVectorObject* copy = new (std::nothrow) CVectorObject();
        if (!copy)
            return false;
        copy->copyFrom(*other.m_objects.at(i), document);
        if (!m_objects.insert(copy, -1)) {
            delete copy;
            return false;
        }
    }
    for (int i = 0; i < m_objects.count(); ++i)
        m_objects.setFlag(i, other.m_objects.isSelected(i));
    m_objects.fixSelection();
    return true;
}

int64_t CVectorList::memoryUsage() const
{
    int64_t bytes = 0;
    for (int i = 0; i < m_objects.count(); ++i)
        bytes += m_objects.at(i)->memoryUsage();
    return bytes;
}

} // namespace vemo
