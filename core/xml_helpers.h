// Walking TinyXML trees: the document, brush and settings readers find their
// child elements and attributes through these. Element and attribute names
// are 8-bit strings; attribute values are UTF-8. Returned elements belong to
// the tree they were found in.
#pragma once

#include <string>

#include <tinyxml.h>

namespace vemo {

// Number of child elements called name (0 for a null node).
int xmlChildCount(const TiXmlNode* node, const std::string& name);

// The i-th (from 0) child element called name, or null.
TiXmlElement* xmlChildAt(TiXmlNode* node, const std::string& name, int i);
const TiXmlElement* xmlChildAt(const TiXmlNode* node, const std::string& name, int i);

// The last child element called name, or null.
TiXmlElement* xmlLastChild(TiXmlNode* node, const std::string& name);
const TiXmlElement* xmlLastChild(const TiXmlNode* node, const std::string& name);

// The first child element called name whose attribute equals value exactly
// (children without the attribute do not match), or null.
TiXmlElement* xmlFindChild(TiXmlNode* node, const std::string& name,
                           const std::string& attribute, const std::string& value);
const TiXmlElement* xmlFindChild(const TiXmlNode* node, const std::string& name,
                                 const std::string& attribute, const std::string& value);

// The attribute's value, empty when it (or the element) is missing.
std::string xmlAttr(const TiXmlElement* element, const std::string& name);

// xmlAttr decoded from UTF-8.
std::wstring xmlAttrW(const TiXmlElement* element, const std::string& name);

// Sets the attribute to the UTF-8 form of text.
void xmlSetAttrW(TiXmlElement* element, const std::string& name, const std::wstring& text);

} // namespace vemo
