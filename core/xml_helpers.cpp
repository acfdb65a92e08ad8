/*
 * Looks up direct children and attributes in a TinyXML tree by walking sibling links on each call,
 * with nothing cached. The const overloads do the searching, and the mutable ones forward to them.
 * A null node or element is accepted throughout and yields zero, null, an empty string or no
 * change.
 */
#include "core/xml_helpers.h"

#include "core/text_convert.h"

namespace vemo {

int xmlChildCount(const TiXmlNode* node, const std::string& name)
{
    if (!node)
        return 0;
    int n = 0;
    for (const TiXmlElement* e = node->FirstChildElement(name); e; e = e->NextSiblingElement(name))
        ++n;
    return n;
}

const TiXmlElement* xmlChildAt(const TiXmlNode* node, const std::string& name, int i)
{
    if (!node || i < 0)
        return nullptr;
    const TiXmlElement* e = node->FirstChildElement(name);
    // With i = 2 this takes two sibling steps; if the matches run out first, e is already null and
    // is returned as such. Each call restarts at the first child, so indexing through a long list
    // costs quadratic time.
    for (; e && i > 0; --i)
        e = e->NextSiblingElement(name);
    return e;
}

TiXmlElement* xmlChildAt(TiXmlNode* node, const std::string& name, int i)
{
    // The static_cast picks the const overload; without it this function would call itself
    // forever. The const_cast removes only the const added here.
    return const_cast<TiXmlElement*>(xmlChildAt(static_cast<const TiXmlNode*>(node), name, i));
}

const TiXmlElement* xmlLastChild(const TiXmlNode* node, const std::string& name)
{
    if (!node)
        return nullptr;
    const TiXmlElement* last = nullptr;
    for (const TiXmlElement* e = node->FirstChildElement(name); e; e = e->NextSiblingElement(name))
        last = e;
    return last;
}

TiXmlElement* xmlLastChild(TiXmlNode* node, const std::string& name)
{
    return const_cast<TiXmlElement*>(xmlLastChild(static_cast<const TiXmlNode*>(node), name));
}

const TiXmlElement* xmlFindChild(const TiXmlNode* node, const std::string& name,
                                 const std::string& attribute, const std::string& value)
{
    if (!node)
        return nullptr;
    for (const TiXmlElement* e = node->FirstChildElement(name); e; e = e->NextSiblingElement(name)) {
        const std::string* v = e->Attribute(attribute);
        // A missing attribute gives a null pointer, so it doesn't match even an empty value.
        if (v && *v == value)
            return e;
    }
    return nullptr;
}

TiXmlElement* xmlFindChild(TiXmlNode* node, const std::string& name,
                           const std::string& attribute, const std::string& value)
{
    return const_cast<TiXmlElement*>(
        xmlFindChild(static_cast<const TiXmlNode*>(node), name, attribute, value));
}

std::string xmlAttr(const TiXmlElement* element, const std::string& name)
{
    if (!element)
        return std::string();
    const std::string* v = element->Attribute(name);
    // Callers can't tell a missing attribute from an empty one.
    return v ? *v : std::string();
}

std::wstring xmlAttrW(const TiXmlElement* element, const std::string& name)
{
    return utf8ToWString(xmlAttr(element, name));
}

void xmlSetAttrW(TiXmlElement* element, const std::string& name, const std::wstring& text)
{
    if (element)
        element->SetAttribute(name, wstringToUtf8(text));
}

} // namespace vemo
