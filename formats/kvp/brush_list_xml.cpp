#include "formats/kvp/brush_list_xml.h"

#include "core/replacing_file.h"
#include "core/xml_helpers.h"
#include "formats/kvp/brush_xml.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/vector_records.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <tinyxml.h>

#include <algorithm>

namespace vemo {

namespace {

constexpr int kBrushListVersion = 1;

// An attribute that does not parse keeps the fallback: these two only place
// the view, so a damaged one must not cost the list.
int intOr(const TiXmlElement* e, const char* name, int fallback)
{
    int v = fallback;
    if (!e || !readKvpInt(e, name, fallback, v))
        return fallback;
    return v;
}

void readGroups(const TiXmlElement* root, std::vector<TBrushGroup>& groups)
{
    const TiXmlElement* list = root->FirstChildElement("Groups");
    for (const TiXmlElement* g = list ? list->FirstChildElement("Group") : nullptr; g;
         g = g->NextSiblingElement("Group")) {
        TBrushGroup group;
        group.name = xmlAttrW(g, "name");
        group.expand = readKvpBool(g, "expand", false);
        groups.push_back(group);
    }
}

// The list's "Version" "ver": 0 when absent or no number. Lists of version 0
// keep the older option layout of a few kinds, which reading moves over.
// Lists this program wrote for a while carry the number as "value".
int listVersion(const TiXmlElement* root)
{
    const TiXmlElement* version = root->FirstChildElement("Version");
    if (version && !version->Attribute("ver"))
        return intOr(version, "value", 0);
    return intOr(version, "ver", 0);
}

void readBrushes(const TiXmlElement* root, TBrushListFile& out)
{
    const bool noUpgrade = listVersion(root) != 0;
    // Building a brush record resamples its input curves, which costs far
    // more than reading one; entries start as copies of one fresh record
    // and take an identity of their own.
    const CBrushInfo fresh;
    const TiXmlElement* list = root->FirstChildElement("Brushes");
    for (const TiXmlElement* e = list ? list->FirstChildElement("Brush") : nullptr; e;
         e = e->NextSiblingElement("Brush")) {
        auto brush = std::make_unique<CBrushInfo>(fresh);
        brush->resetDefaults();
        if (!readBrushXml(e, *brush, true, noUpgrade)) {
            ++out.skippedBrushes;
            continue;
        }
        if (brush->group < -1 || brush->group >= int(out.groups.size()))
            brush->group = -1;
        out.brushes.push_back(std::move(brush));
    }
}

} // namespace

bool parseBrushListXml(const char* data, size_t n, TBrushListFile& list)
{
    list = TBrushListFile();
    TiXmlDocument doc;
    if (n == 0 || !parseUntrustedXml(doc, data, n))
        return false;
    const TiXmlElement* root = doc.FirstChildElement("Root");
    if (!root)
        return false;
    readGroups(root, list.groups);
    readBrushes(root, list);
    const TiXmlElement* active = root->FirstChildElement("Active");
    list.activeIndex = intOr(active, "index", 0);
    list.scrollPos = std::max(0, intOr(active, "scrollPos", 0));
    if (list.activeIndex < 0 || list.activeIndex >= int(list.brushes.size()))
        list.activeIndex = 0;
    return true;
}

bool readBrushListXml(const std::wstring& path, TBrushListFile& list)
{
    list = TBrushListFile();
    QFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBrushListFileBytes)
        return false;
    const QByteArray bytes = file.readAll();
    return parseBrushListXml(bytes.constData(), size_t(bytes.size()), list);
}

bool writeBrushListXml(const std::wstring& path, const std::vector<const CBrushInfo*>& brushes,
                       const std::vector<TBrushGroup>& groups, int activeIndex, int scrollPos)
{
    TiXmlDocument doc;
    doc.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement root("Root");

    TiXmlElement list("Brushes");
    for (const CBrushInfo* b : brushes) {
        if (!b)
            continue;
        TiXmlElement e("Brush");
        writeBrushXml(&e, *b, true, true);
        list.InsertEndChild(e);
    }
    root.InsertEndChild(list);

    TiXmlElement groupList("Groups");
    for (const TBrushGroup& g : groups) {
        TiXmlElement e("Group");
        xmlSetAttrW(&e, "name", g.name);
        e.SetAttribute("expand", g.expand ? "true" : "false");
        groupList.InsertEndChild(e);
    }
    root.InsertEndChild(groupList);

    TiXmlElement active("Active");
    active.SetAttribute("index", activeIndex);
    active.SetAttribute("scrollPos", scrollPos);
    root.InsertEndChild(active);
    TiXmlElement version("Version");
    version.SetAttribute("ver", kBrushListVersion);
    root.InsertEndChild(version);
    doc.InsertEndChild(root);

    TiXmlPrinter printer;
    doc.Accept(&printer);
    return replaceFileWith(path, printer.CStr(), printer.Size());
}

} // namespace vemo
