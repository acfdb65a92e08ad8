#include "formats/kvp/pen_stroke_records.h"

#include "_manga/manga_layer.h"
#include "core/text_convert.h"
#include "core/xml_helpers.h"
#include "formats/kvp/brush_xml.h"
#include "formats/kvp/kvp_options.h"

#include <tinyxml.h>

#include <iterator>

namespace vemo {

namespace {

bool readChannel(const TiXmlElement* e, const char* name, uint32_t& channel)
{
    int v = 0;
    if (!readKvpInt(e, name, 0, v))
        return false;
    channel = uint32_t(v) & 0xFFu;
    return true;
}

bool readStroke(const TiXmlElement* obj, TPenStrokeRecord& stroke)
{
    double width = 1.0;
    uint32_t r = 0, g = 0, b = 0;
    if (!readKvpDouble(obj, "width", 1.0, width) || !readChannel(obj, "r", r)
        || !readChannel(obj, "g", g) || !readChannel(obj, "b", b))
        return false;

    // A brush that could not be read whole still draws the stroke with what
    // was read of it, as before.
    if (const TiXmlElement* info = obj->FirstChildElement("Info"))
        (void)readBrushXml(info, stroke.brush, false, true);
    stroke.brush.setRadius(width, false);

    for (const TiXmlElement* v = obj->FirstChildElement("V"); v; v = v->NextSiblingElement("V")) {
        double x = 0.0, y = 0.0, p = 1.0;
        if (!readKvpDouble(v, "x", 0.0, x) || !readKvpDouble(v, "y", 0.0, y)
            || !readKvpDouble(v, "p", 1.0, p))
            return false;
        TPenSample sample;
        sample.setPoint(x, y, p);
        stroke.samples.push_back(sample);
    }

    stroke.colour.initFromBrush(stroke.brush);
    stroke.colour.antiAlias = readKvpBool(obj, "aa", true) ? 1 : 0;
    stroke.colour.foreground = 0xFF000000u | (r << 16) | (g << 8) | b;
    stroke.colour.erase = readKvpBool(obj, "eraser", false) ? 1 : 0;
    return true;
}

} // namespace

void writeKvpPenStrokes(const std::vector<TPenStrokeRecord>& strokes, TiXmlElement* pen)
{
    for (const TPenStrokeRecord& s : strokes) {
        TiXmlElement* obj = new TiXmlElement("Obj");
        pen->LinkEndChild(obj); // the "Pen" element owns it
        TiXmlElement* info = new TiXmlElement("Info");
        obj->LinkEndChild(info);
        writeBrushXml(info, s.brush, false, false);

        const uint32_t c = s.colour.foreground;
        obj->SetAttribute("width", doubleToString(s.colour.radius));
        obj->SetAttribute("aa", boolToString(s.colour.antiAlias != 0));
        obj->SetAttribute("r", intToString(int((c >> 16) & 0xFF)));
        obj->SetAttribute("g", intToString(int((c >> 8) & 0xFF)));
        obj->SetAttribute("b", intToString(int(c & 0xFF)));
        if (s.colour.erase)
            obj->SetAttribute("eraser", "true");

        for (const TPenSample& sample : s.samples) {
            TiXmlElement* v = new TiXmlElement("V");
            obj->LinkEndChild(v);
            v->SetAttribute("x", doubleToString(sample.x));
            v->SetAttribute("y", doubleToString(sample.y));
            if (!(sample.pressure == 1.0)) // a pressure that is not a number is stored too
                v->SetAttribute("p", doubleToString(sample.pressure));
        }
    }
}

bool readKvpPenStrokes(const TiXmlElement* layerElement, std::vector<TPenStrokeRecord>& strokes)
{
    const TiXmlElement* pen = layerElement ? layerElement->FirstChildElement("Pen") : nullptr;
    if (!pen)
        return true;
    std::vector<TPenStrokeRecord> read;
    for (const TiXmlElement* obj = pen->FirstChildElement("Obj"); obj;
         obj = obj->NextSiblingElement("Obj")) {
        read.emplace_back();
        if (!readStroke(obj, read.back()))
            return false;
    }
    strokes.insert(strokes.end(), std::make_move_iterator(read.begin()),
                   std::make_move_iterator(read.end()));
    return true;
}

void writeKvpPenStrokes(const CMangaLayer& /*layer*/, TiXmlElement* /*pen*/)
{
    // Nothing to write: the layer's stroke list keeps no brush or samples.
}

bool readKvpPenStrokes(CMangaLayer& layer, const TiXmlElement* layerElement)
{
    std::vector<TPenStrokeRecord> strokes;
    if (!readKvpPenStrokes(layerElement, strokes))
        return false;
    layer.penStrokes().setNeedsRebuild(true);
    return true;
}

} // namespace vemo
