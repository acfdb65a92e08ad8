/*
 * Turns a text's settings and a comic page's measurements into XML attributes and back, with each
 * reader matching the names and keywords its writer uses. Reading a text is lenient: the values go
 * straight into the target, unknown keywords leave their field alone, and a bad number costs only
 * the rest of the numbers. Reading a page size is all or nothing, so it works on a local copy and
 * hands that over at the end. Both sides share the small colour and boolean helpers at the top.
 */
#include "formats/kvp/text_attributes.h"

#include "core/text_convert.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_options.h"

#include <tinyxml.h>

#include <algorithm>

namespace vemo {

std::string recordColorText(uint32_t color)
{
    // The mask drops the alpha byte, so 0x80FF8000 is stored as "FF8000" and comes back as
    // 0xFFFF8000.
    return toHex(color & 0xFFFFFFu, 6);
}

uint32_t recordColorFromText(const std::string& text)
{
    return parseHex(text) | 0xFF000000u;
}

bool recordBool(const TiXmlElement* element, const char* name)
{
    // The comparison is exact, so "TRUE" and "1" read as false.
    return xmlAttr(element, name) == "true";
}

namespace {

// The numbers of a text, read in the stored order; false at the first value
// that is not a number, which ends the group.
bool readTextNumbers(const TiXmlElement* e, CTextInfo& text)
{
    // The order decides what survives a bad value: with a malformed "lm", size and character
    // spacing are already set, while rotation and both edge widths are not touched.
    if (!readKvpDouble(e, "cs", 0.0, text.size))
        return false;
    if (!readKvpDouble(e, "cm", 0.0, text.charSpacing))
        return false;
    if (!readKvpDouble(e, "lm", 0.0, text.lineSpacing))
        return false;
    // The current rotation is its own default, so a missing attribute keeps it, unlike the three
    // numbers above, which fall to 0.
    if (!readKvpDouble(e, "rotRad", text.rotation, text.rotation))
        return false;
    for (int k = 0; k < 2; ++k) {
        int& width = text.edgeWidth[k];
        if (!readKvpInt(e, k == 0 ? "edgePixel" : "edgePixel2", width, width))
            return false;
        // Clamps after the read, so -3 becomes 0 and 9000 becomes 5000. A width kept because its
        // attribute is missing goes through the same clamp.
        width = std::min(std::max(width, 0), kMaxTextEdgeWidth);
    }
    return true;
}

} // namespace

void readTextInfo(const TiXmlElement* e, CTextInfo& text)
{
    text.setFace(xmlAttrW(e, "font"), 0);
    text.vertical = recordBool(e, "column");
    text.bold = recordBool(e, "bold");
    text.italic = recordBool(e, "italic");
    text.strikeOut = recordBool(e, "strike");
    text.underline = recordBool(e, "under");

    const std::string unit = xmlAttr(e, "unit");
    if (unit == "pt")
        text.unit = 0;
    else if (unit == "pixel")
        text.unit = 1;

    // "right" is what older files wrote for the end alignment.
    const std::string align = xmlAttr(e, "align");
    // "top" has no branch: like any unknown keyword it leaves align as the caller set it.
    if (align == "center")
        text.align = 1;
    else if (align == "bottom" || align == "right")
        text.align = 2;

    const std::string edge = xmlAttr(e, "edgeColor");
    // The colour is taken whenever its attribute is there, whatever width the numbers below give
    // the edge.
    if (!edge.empty())
        text.edgeColor[0] = recordColorFromText(edge);
    const std::string edge2 = xmlAttr(e, "edgeColor2");
    if (!edge2.empty())
        text.edgeColor[1] = recordColorFromText(edge2);

    (void)readTextNumbers(e, text); // a bad number only ends the group

    // The element is tested for null here because FirstChildElement is called on it directly.
    for (const TiXmlElement* line = e ? e->FirstChildElement("Line") : nullptr; line;
         line = line->NextSiblingElement("Line"))
        text.addLine(xmlAttrW(line, "text"));
}

void writeTextInfo(TiXmlElement* e, const CTextInfo& text)
{
    e->SetAttribute("type", "text");
    xmlSetAttrW(e, "font", text.face);
    e->SetAttribute("unit", text.unit == 1 ? "pixel" : "pt");
    e->SetAttribute("cs", doubleToExactString(text.size));
    e->SetAttribute("lm", doubleToExactString(text.lineSpacing));
    e->SetAttribute("cm", doubleToExactString(text.charSpacing));
    e->SetAttribute("column", boolToString(text.vertical));
    e->SetAttribute("bold", boolToString(text.bold));
    e->SetAttribute("italic", boolToString(text.italic));
    e->SetAttribute("strike", boolToString(text.strikeOut));
    e->SetAttribute("under", boolToString(text.underline));
    // Any alignment other than 1 and 2 is written as "top".
    e->SetAttribute("align", text.align == 1 ? "center" : text.align == 2 ? "bottom" : "top");
    e->SetAttribute("rotRad", doubleToExactString(text.rotation));
    // An edge of width 0 writes neither width nor colour, so its colour is not stored and a later
    // read keeps what its target holds for both.
    if (text.edgeWidth[0] > 0) {
        e->SetAttribute("edgePixel", intToString(text.edgeWidth[0]));
        e->SetAttribute("edgeColor", recordColorText(text.edgeColor[0]));
    }
    if (text.edgeWidth[1] > 0) {
        e->SetAttribute("edgePixel2", intToString(text.edgeWidth[1]));
        e->SetAttribute("edgeColor2", recordColorText(text.edgeColor[1]));
    }
    for (const std::wstring& line : text.lines) {
        TiXmlElement child("Line");
        xmlSetAttrW(&child, "text", line);
        // InsertEndChild stores a copy of the node, so the child can live on the stack.
        e->InsertEndChild(child);
    }
}

bool readComicPageSize(const TiXmlElement* e, TComicPageSize& page)
{
    TComicPageSize read;
    // The chain stops at the first bad number, when only the local copy has been written; page is
    // assigned after all six have parsed.
    if (!readKvpDouble(e, "innerWidth", 0.0, read.innerWidth)
        || !readKvpDouble(e, "innerHeight", 0.0, read.innerHeight)
        || !readKvpDouble(e, "outerWidth", 0.0, read.outerWidth)
        || !readKvpDouble(e, "outerHeight", 0.0, read.outerHeight)
        || !readKvpDouble(e, "cutSize", 0.0, read.cutSize)
        || !readKvpDouble(e, "openOffset", 0.0, read.openOffset))
        return false;
    read.open = recordBool(e, "open");
    page = read;
    return true;
}

void writeComicPageSize(TiXmlElement* e, const TComicPageSize& page)
{
    e->SetAttribute("innerWidth", doubleToString(page.innerWidth));
    e->SetAttribute("innerHeight", doubleToString(page.innerHeight));
    e->SetAttribute("outerWidth", doubleToString(page.outerWidth));
    e->SetAttribute("outerHeight", doubleToString(page.outerHeight));
    e->SetAttribute("cutSize", doubleToString(page.cutSize));
    e->SetAttribute("open", boolToString(page.open));
    e->SetAttribute("openOffset", doubleToString(page.openOffset));
}

} // namespace vemo
