/*
 * Turns the vector objects of a layer into XML "S" elements and back, keeping pixels and image
 * source bytes in separate chunks when a chunk container is given. Writing walks the layer's list
 * and fills one element per object according to its kind; reading takes the common attributes
 * first and then goes to a reader chosen by "type". Chunk names are built from a prefix and an
 * index. Objects that were read join the layer once the whole list has succeeded, so a malformed
 * record leaves the list as it was. The object list file holds the same records without chunks,
 * and its text passes a nesting check before it is parsed.
 */
#include "formats/kvp/vector_records.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/memory_stream.h"
#include "core/numeric.h"
#include "core/pac_container.h"
#include "core/replacing_file.h"
#include "core/text_convert.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/row_blocks.h"
#include "formats/kvp/text_attributes.h"
#include "image/tile_blocks.h"
#include "objects/scene3d.h"
#include "objects/vector_object.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace vemo {

// NaN and the infinities become "0", so a coordinate that went wrong in memory still leaves a
// number in the record instead of text such as "nan".
std::string numberText(double value)
{
    return std::isfinite(value) ? formatDouble(value, 3) : std::string("0");
}

// Cuts toward zero and does not round: 1.3 * 8 = 10.4 becomes 10 / 8 = 1.25, and -1.3 becomes
// -1.25. Eighths are exact in binary, so snapping a snapped value changes nothing.
double snapToEighth(double value)
{
    return std::trunc(value * 8.0) / 8.0;
}

// The same cut toward zero on a finer grid: 0.3 * 128 = 38.4 becomes 38 / 128 = 0.296875.
double snapTo128th(double value)
{
    return std::trunc(value * 128.0) / 128.0;
}

// As above in steps of 1/1024: 0.1 * 1024 = 102.4 becomes 102 / 1024 = 0.099609375.
double snapTo1024th(double value)
{
    return std::trunc(value * 1024.0) / 1024.0;
}

namespace {

constexpr uint32_t kChunkGrowStep = 1u << 20;
constexpr double kMaxCoordinate = double(kKvpMaxOffset);

// Limits a value to the same distance on both sides of zero, so negating a clamped value keeps it
// in range; setFrameRect relies on this when it flips a size.
double clampCoordinate(double v)
{
    return std::min(std::max(v, -kMaxCoordinate), kMaxCoordinate);
}

// Clamps before the conversion, so the integer lies within the offset limit however large the
// number in the record is. The fraction is cut: 12.9 gives 12 and -12.9 gives -12.
int coordinateInt(double v)
{
    return saturateTrunc(clampCoordinate(v));
}

// Negative widths become 0 and large ones the maximum; 2.7 gives 2. An odd width in a record is
// therefore corrected and does not end the read.
int lineWidthInt(double v)
{
    return std::min(std::max(saturateTrunc(v), 0), kMaxVectorLineWidth);
}

// A number attribute; missing or empty reads as 0.
bool number(const TiXmlElement* e, const char* name, double& v)
{
    return readKvpDouble(e, name, 0.0, v);
}

// The numbers of the point list "p", for at most kMaxObjectPoints groups of
// `group`: pieces past those are not looked at, so an outsized list costs no
// more than the cap. Empty pieces between commas are dropped; a trailing
// incomplete group stays in values for the caller. False for a piece that is
// not a number.
bool readPointValues(const TiXmlElement* e, size_t group, std::vector<double>& values)
{
    // Cleared first, so a missing "p" gives an empty list and success, and nothing from an earlier
    // call remains.
    values.clear();
    const char* p = e->Attribute("p");
    if (!p)
        return true;
    // The limit counts numbers, not groups. Being a multiple of the group size, it makes a list
    // that is cut here end on a whole group.
    const size_t limit = kMaxObjectPoints * group;
    std::string piece;
    while (*p && values.size() < limit) {
        const char* comma = std::strchr(p, ',');
        const size_t n = comma ? size_t(comma - p) : std::strlen(p);
        // An empty piece adds nothing and the numbers after it move up: "10,20,,30" gives 10, 20,
        // 30, so 30 becomes the x of the second point.
        if (n > 0) {
            piece.assign(p, n);
            double v = 0.0;
            if (!parseKvpDouble(piece, v))
                return false;
            values.push_back(clampCoordinate(v));
        }
        // Steps over the comma when there is one. After the last piece it must stop on the
        // terminator itself, which ends the loop; one step more would read past the string.
        p += comma ? n + 1 : n;
    }
    return true;
}

// Pairs; a lone trailing number is dropped.
bool readPoints(const TiXmlElement* e, std::vector<TPointD>& points)
{
    // The numbers go to a local list first, so a malformed one leaves the caller's points
    // untouched.
    std::vector<double> v;
    if (!readPointValues(e, 2, v))
        return false;
    points.clear();
    points.reserve(v.size() / 2);
    // The bound is i + 1, so "1,2,3" gives the point (1, 2) and the lone 3 is not paired with
    // anything.
    for (size_t i = 0; i + 1 < v.size(); i += 2)
        points.emplace_back(v[i], v[i + 1]);
    return true;
}

// Triples (x, y, z). A trailing pair is a point whose third value is 0, the
// value every curve point had before the third one was kept; a lone
// trailing number is dropped.
bool readPathPoints(const TiXmlElement* e, std::vector<TVector3>& points)
{
    std::vector<double> v;
    if (!readPointValues(e, 3, v))
        return false;
    points.clear();
    // The added 1 makes room for a trailing pair. Five numbers give (5 + 1) / 3 = 2 points, one
    // triple and one pair; four give 5 / 3 = 1, as the single number left over is dropped.
    points.reserve((v.size() + 1) / 3);
    size_t i = 0;
    for (; i + 2 < v.size(); i += 3)
        points.emplace_back(v[i], v[i + 1], v[i + 2]);
    // i stands just past the last whole triple here, so the difference is the number of values
    // left over: 0, 1 or 2.
    if (v.size() - i == 2)
        points.emplace_back(v[i], v[i + 1], 0.0);
    return true;
}

std::string pointListText(const std::vector<TPointD>& points)
{
    std::string s;
    // Cut at the same number of points as readPointValues accepts, so the reader takes in the
    // whole of a list written here.
    const size_t n = std::min(points.size(), kMaxObjectPoints);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            s += ',';
        s += numberText(points[i].x);
        s += ',';
        s += numberText(points[i].y);
    }
    return s;
}

// Writes the third value for each point, also when it is 0. Were it left out, readPathPoints would
// group the numbers wrongly, since it reads triples and accepts a pair just at the end.
std::string pathListText(const std::vector<TVector3>& points)
{
    std::string s;
    const size_t n = std::min(points.size(), kMaxObjectPoints);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            s += ',';
        s += numberText(points[i].x);
        s += ',';
        s += numberText(points[i].y);
        s += ',';
        s += numberText(points[i].z);
    }
    return s;
}

// Does nothing for a kind without a rectangle of its own. The kind has to be set before the call,
// or the move is lost.
void moveTo(CVectorObject& o, int x, int y)
{
    if (!isRectLikeKind(o.kind()))
        return;
    o.rect.x = x;
    o.rect.y = y;
}

// Sets the kind and the rectangle together. Position and size are each clamped on their own, and a
// negative size is kept as it is; setFrameRect turns it round afterwards where the kind needs
// that.
void setRectKind(CVectorObject& o, int kind, double x, double y, double w, double h)
{
    o.props.kind = kind;
    o.rect = TRect(coordinateInt(x), coordinateInt(y), coordinateInt(w), coordinateInt(h));
}

// A frame rectangle of negative size is stored from its other corner.
void setFrameRect(CVectorObject& o, double x, double y, double w, double h, double r)
{
    setRectKind(o, kVectorFrameRect, x, y, w, h);
    // With x = 100 and width = -30 the rectangle becomes x = 70 and width = 30: the same area,
    // named from its left edge.
    if (o.rect.width < 0) {
        o.rect.x += o.rect.width;
        o.rect.width = -o.rect.width;
    }
    if (o.rect.height < 0) {
        o.rect.y += o.rect.height;
        o.rect.height = -o.rect.height;
    }
    o.props.lineWidth = lineWidthInt(r);
}

template <class T>
void adoptContent(CVectorObject& o, int depth, int kind, CImageTile<T, 128>& grid, CMipmap<T>& mip)
{
    // The grid and the mipmap must be members of this same object and match the given depth. The
    // mipmap keeps a pointer to the grid, so the grid has to stay at its address for as long as
    // the mipmap is used.
    o.contentDepth = depth;
    o.props.kind = kind;
    // The rectangle restarts at the origin with the size of the pixels, which discards any earlier
    // position. Callers that know the position have to call moveTo after this.
    o.rect = TRect(0, 0, grid.width, grid.height);
    mip.base = &grid;
    (void)mip.resizeLevels();
    (void)mip.rebuild();
}

// Decodes a row-block chunk straight into the object's grid of that depth
// and makes it the content. Depth 0 (a "bpp" of another value) sets nothing
// and succeeds; a bad size or a chunk cut short fails.
bool loadContent(CVectorObject& o, int depth, int kind, int w, int h, const void* data,
                 size_t size)
{
    // Checked before the size, so a record without a usable depth succeeds even if its width and
    // height make no sense.
    if (depth == 0)
        return true;
    // Width and height come from the record, so they are checked before a grid is allocated for
    // them.
    if (!isKvpPlaneSizeValid(w, h))
        return false;
    if (depth == 32) {
        // The grid is sized first because the decoder fills it in place. The object takes on its
        // new kind, depth and rectangle after the decode has succeeded; a failure leaves those
        // three as they were.
        if (!o.content32.resize(w, h) || !decodeRowBlocks32(o.content32, data, size))
            return false;
        adoptContent(o, 32, kind, o.content32, o.mip32);
    } else if (depth == 8) {
        if (!o.content8.resize(w, h) || !decodeRowBlocks8(o.content8, data, size))
            return false;
        adoptContent(o, 8, kind, o.content8, o.mip8);
    } else {
        if (!o.content1.resize(w, h) || !decodeRowBlocks1(o.content1, data, size))
            return false;
        adoptContent(o, 1, kind, o.content1, o.mip1);
    }
    return true;
}

// The comparison is on the exact text: "32", "8" and "1" count, while "08", "24" or an empty
// string give 0, which loadContent takes as nothing to decode.
int depthFromText(const std::string& bpp)
{
    if (bpp == "32")
        return 32;
    if (bpp == "8")
        return 8;
    if (bpp == "1")
        return 1;
    return 0;
}

// The four results are kept apart because the callers treat them differently. An image fails on
// broken and goes on without new pixels on missing or empty; a text is drawn again on missing or
// broken and keeps what it has on empty.
enum class TVectorRecordsChunkRead { missing, empty, data, broken };

// The object's chunk. A chunk that is there but cannot be read (bad
// compression, sizes past the file) is told apart from a missing one.
struct TObjectChunk {
    void* data = nullptr; // malloc'ed by the chunk reader, freed here
    size_t size = 0;
    // Copying is deleted because the destructor frees data: two copies would free the same buffer
    // twice.
    TObjectChunk() = default;
    TObjectChunk(const TObjectChunk&) = delete;
    TObjectChunk& operator=(const TObjectChunk&) = delete;
    ~TObjectChunk() { std::free(data); }

    TVectorRecordsChunkRead read(CPacReader& pac, const std::string& name)
    {
        TPacHeader header;
        if (pac.readChunk(name, header, data)) {
            // A chunk of length zero, or one that gave no buffer, counts as empty, so the result
            // data guarantees a non-null pointer and a size above zero.
            size = data ? header.rawSize : 0;
            return size ? TVectorRecordsChunkRead::data : TVectorRecordsChunkRead::empty;
        }
        // The read has failed at this point. Looking the name up again tells why: a name that is
        // found belongs to a chunk that could not be read.
        return pac.findChunk(name, header) ? TVectorRecordsChunkRead::broken : TVectorRecordsChunkRead::missing;
    }
};

// Passed down unchanged to the readers of each kind. A null chunks means the records come without
// a container, as in the object list file. The prefix is held by reference, so the string must
// outlive the context.
struct TReadContext {
    CPacReader* chunks;
    const std::string& prefix;
};

// The chunk beside an image object's picture chunk that holds the bytes the
// picture was made from.
std::string sourceChunkName(const std::string& prefix, int index)
{
    // The writer and the reader both build the name here, so a change to the pattern reaches both,
    // but files saved with the earlier pattern would no longer give up their sources.
    return prefix + intToString(index) + kObjectSourceChunkSuffix;
}

// The image's source: its name from "srcName" and, with a chunk file, its
// bytes from the source chunk. The chunk's size is checked against what an
// object may hold before anything is allocated for it. False for a chunk
// that is there but too large or unreadable.
bool readSource(const TiXmlElement* e, CVectorObject& o, const TReadContext& c, int index)
{
    const std::wstring name = xmlAttrW(e, "srcName");
    void* data = nullptr; // malloc'ed by the chunk reader, freed below
    size_t size = 0;
    if (c.chunks) {
        TPacHeader header;
        int64_t offset = 0;
        // Locating the chunk gives its header without its data, which is what makes it possible to
        // refuse a size before the read. A chunk that is not found is no error: the image then has
        // at most a name.
        if (c.chunks->locateChunk(sourceChunkName(c.prefix, index), header, offset)) {
            if (header.rawSize > kMaxObjectSourceBytes
                || !c.chunks->readChunkDataAt(header, offset, data))
                return false;
            size = data ? header.rawSize : 0;
        }
    }
    // Frees the buffer on each path from here on, also after setSourceData has been given the
    // pointer.
    const std::unique_ptr<void, void (*)(void*)> hold(data, std::free);
    // With neither bytes nor a name there is nothing to note, and setSourceData is not called at
    // all. A name alone is still stored.
    if (size == 0 && name.empty())
        return true;
    return o.setSourceData(data, size, name);
}

bool readImage(const TiXmlElement* e, CVectorObject& o, const TReadContext& c, int index)
{
    // All numbers are read before the object is changed, so one that is malformed fails the record
    // ahead of any decoding. The repeats start at 1, since a missing repeat means the picture
    // appears once; the other values read as 0 when missing.
    double x = 0, y = 0, w = 0, h = 0, dpi = 0;
    double zoomX = 0, zoomY = 0, repeatX = 1, repeatY = 1;
    if (!number(e, "x", x) || !number(e, "y", y) || !number(e, "width", w)
        || !number(e, "height", h) || !number(e, "dpi", dpi) || !number(e, "zoomx", zoomX)
        || !number(e, "zoomy", zoomY) || !readKvpDouble(e, "repeatx", 1.0, repeatX)
        || !readKvpDouble(e, "repeaty", 1.0, repeatY))
        return false;
    if (c.chunks) {
        TObjectChunk chunk;
        const TVectorRecordsChunkRead got = chunk.read(*c.chunks, c.prefix + intToString(index));
        // An image has nothing else to be drawn from, so an unreadable picture fails the read
        // here, unlike in readText.
        if (got == TVectorRecordsChunkRead::broken)
            return false;
        if (got == TVectorRecordsChunkRead::data
            && !loadContent(o, depthFromText(xmlAttr(e, "bpp")), kVectorImage, saturateTrunc(w),
                            saturateTrunc(h), chunk.data, chunk.size))
            return false;
    }
    // Has to follow loadContent, which puts the rectangle at the origin and sets the kind that
    // moveTo looks at.
    moveTo(o, coordinateInt(x), coordinateInt(y));
    o.props.zoomX = zoomX;
    o.props.zoomY = zoomY;
    o.props.dpi = saturateTrunc(dpi);
    // Kept from 1 up to the maximum: a stored 0 or -5 becomes 1, and 2.9 becomes 2.
    o.props.repeatX = std::min(std::max(saturateTrunc(repeatX), 1), kMaxVectorRepeat);
    o.props.repeatY = std::min(std::max(saturateTrunc(repeatY), 1), kMaxVectorRepeat);
    return readSource(e, o, c, index);
}

bool readText(const TiXmlElement* e, CVectorObject& o, const TReadContext& c, int index)
{
    // The kind is set before anything else because moveTo depends on it, and because the object
    // may leave this method without passing through loadContent.
    o.props.kind = kVectorText;
    o.contentDepth = 32;
    readTextInfo(e, o.text);
    // The first line of the text replaces the "name" attribute that readObject has already stored.
    o.props.name = o.text.firstLine();
    // The object's own colour and antialiasing are the text's.
    o.text.color = o.props.color;
    o.text.antialias = o.props.antialias;

    double w = 0, h = 0;
    if (!number(e, "width", w) || !number(e, "height", h))
        return false;
    // A position that is not a number only cancels the move, as it always did.
    double ofsX = 0, ofsY = 0;
    // Both offsets have to be numbers; if one is not, neither is used. A missing offset reads as 0
    // and still counts as placed.
    const bool placed = number(e, "ofsx", ofsX) && number(e, "ofsy", ofsY);
    // The first move comes before the pixels are looked for, because the branches that rebuild the
    // object return without reaching the second move.
    if (placed)
        moveTo(o, coordinateInt(ofsX), coordinateInt(ofsY));

    // Without its pixels the object is drawn again from its text, where it
    // stands (nothing is lost: the text is what the object is). Without a
    // rasteriser it stays without content.
    const std::string bpp = xmlAttr(e, "bpp");
    if (!c.chunks || bpp.empty()) {
        (void)o.rebuild();
        return true;
    }
    TObjectChunk chunk;
    const TVectorRecordsChunkRead got = chunk.read(*c.chunks, c.prefix + intToString(index));
    // An unreadable chunk is no failure here, since the text itself is in the record. An empty
    // chunk does not come this way: it passes both tests and leaves the object without newly
    // decoded pixels.
    if (got == TVectorRecordsChunkRead::missing || got == TVectorRecordsChunkRead::broken) {
        (void)o.rebuild();
        return true;
    }
    if (got == TVectorRecordsChunkRead::data
        && !loadContent(o, depthFromText(bpp), kVectorText, saturateTrunc(w), saturateTrunc(h),
                        chunk.data, chunk.size))
        return false;
    if (placed)
        moveTo(o, coordinateInt(ofsX), coordinateInt(ofsY)); // the content started at the origin
    return true;
}

// ---- 3D objects

// A number attribute taken as an integer (truncated); missing reads as 0.
bool integer(const TiXmlElement* e, const char* name, int& v)
{
    double d = 0.0;
    if (!number(e, name, d))
        return false;
    v = saturateTrunc(d);
    return true;
}

// The placement values of a camera or of the object's view: every value
// but "rz" reads as 0 when missing; "rz" is kept then.
bool readCameraValues(const TiXmlElement* e, T3DCamera& c)
{
    // Reads from left to right and stops at the first malformed number, with the values before it
    // already stored. Callers use a temporary camera and drop it on false, so a half-read
    // placement does not reach the view.
    return number(e, "ax", c.target.x) && number(e, "ay", c.target.y)
           && number(e, "az", c.target.z) && number(e, "distance", c.distance)
           && number(e, "rx", c.rx) && number(e, "ry", c.ry) && number(e, "angle", c.angle)
           && readKvpDouble(e, "rz", c.rz, c.rz);
}

// A mesh's vertices and faces, each list cut to kMaxObjectPoints. A face of
// neither 3 nor 4 corners is passed over; the object drops faces that name
// a missing vertex.
bool readMesh(const TiXmlElement* e, C3DObject& object, double x, double y, double z)
{
    // Both lists are gathered apart from the object and handed over together at the end, as faces
    // refer to vertices by index and mean nothing without them.
    C3DVertexList vertices;
    C3DFaceList faces;
    const TiXmlElement* list = e->FirstChildElement("Vertices");
    // A missing "Vertices" element gives an empty list and no error. The loop ends at the cap, so
    // elements past it are not read and a malformed number among them goes unnoticed.
    for (const TiXmlElement* v = list ? list->FirstChildElement("Vertex") : nullptr;
         v && size_t(vertices.count()) < kMaxObjectPoints; v = v->NextSiblingElement("Vertex")) {
        double vx = 0, vy = 0, vz = 0;
        if (!number(v, "x", vx) || !number(v, "y", vy) || !number(v, "z", vz))
            return false;
        vertices.addVertex(vx, vy, vz);
    }
    list = e->FirstChildElement("Mesh");
    for (const TiXmlElement* f = list ? list->FirstChildElement("Face") : nullptr;
         f && size_t(faces.count()) < kMaxObjectPoints; f = f->NextSiblingElement("Face")) {
        int num = 0, i0 = 0, i1 = 0, i2 = 0, i3 = 0;
        // The fourth index is read for quads alone; in a triangle a stray or malformed "idx3" has
        // no effect.
        if (!integer(f, "num", num) || !integer(f, "idx0", i0) || !integer(f, "idx1", i1)
            || !integer(f, "idx2", i2) || (num == 4 && !integer(f, "idx3", i3)))
            return false;
        if (num == 4)
            faces.addQuad(i0, i1, i2, i3);
        else if (num == 3)
            faces.addTriangle(i0, i1, i2);
    }
    (void)object.setMesh(vertices, faces, x, y, z);
    return true;
}

// One "Object" element as a new object of the scene (which has room).
bool read3DObject(const TiXmlElement* e, C3DScene& scene)
{
    // The object joins the scene before its values are read. On a malformed number it stays there
    // half filled, which does no harm to the layer because the whole vector object is then
    // discarded.
    C3DObject* object = scene.addObject();
    if (!object)
        return true; // not reached: the caller checks for room
    const std::string color = xmlAttr(e, "color");
    const uint32_t noted = color.empty() ? 0xFF000000u : recordColorFromText(color);
    object->name = xmlAttrW(e, "name");
    // The attribute is looked at before it is converted, so that a missing one keeps the value the
    // new object started with instead of being taken for a stored one. "billboard" and "stage"
    // follow the same pattern.
    if (!xmlAttr(e, "visible").empty())
        object->visible = recordBool(e, "visible");
    if (!xmlAttr(e, "billboard").empty())
        object->billboard = recordBool(e, "billboard");

    const T3DObjectKind kind = objectKindFromTypeName(xmlAttr(e, "type"));
    if (kind == k3DObjectCamera) {
        // A camera keeps its own colour and has no placement of its own.
        T3DCamera placement;
        // Read into a temporary placement and handed over through a view, so the camera object
        // changes once, with the full set of values.
        if (!readCameraValues(e, placement))
            return false;
        C3DView view;
        view.setFromCamera(placement);
        object->setCamera(view);
        object->defaultCamera = recordBool(e, "defaultCamera");
        return true;
    }
    // The colour first, so that the rebuilt mesh of a solid takes it too.
    object->color = noted | 0xFF000000u;
    double x = 0, y = 0, z = 0, m = 0;
    int n = 0;
    switch (kind) {
    case k3DObjectBox:
        if (!number(e, "x", x) || !number(e, "y", y) || !number(e, "z", z))
            return false;
        object->setBox(x, y, z);
        break;
    case k3DObjectRoof:
        if (!number(e, "x", x) || !number(e, "y", y) || !number(e, "z", z) || !number(e, "m", m))
            return false;
        object->setRoof(x, y, z, m);
        break;
    case k3DObjectStairway:
        if (!number(e, "x", x) || !number(e, "y", y) || !number(e, "z", z) || !integer(e, "n", n))
            return false;
        object->setStairway(x, y, z, n);
        break;
    case k3DObjectPlane:
        if (!number(e, "x", x) || !number(e, "z", z))
            return false;
        // A plane has just two sizes, x and z, so a "y" in the record is not looked at.
        object->setPlane(x, z, 1, 1);
        if (!xmlAttr(e, "stage").empty())
            object->stage = recordBool(e, "stage");
        break;
    case k3DObjectMesh:
        if (!number(e, "x", x) || !number(e, "y", y) || !number(e, "z", z)
            || !readMesh(e, *object, x, y, z))
            return false;
        break;
    default:
        break; // an unknown type keeps kind 0
    }
    // Placement is common to the solids and also applies to an unknown type. Missing values read
    // as 0, including the two division counts.
    return number(e, "px", object->position.x) && number(e, "py", object->position.y)
           && number(e, "pz", object->position.z) && number(e, "rx", object->rx)
           && number(e, "ry", object->ry) && number(e, "rz", object->rz)
           && integer(e, "divlong", object->divLong) && integer(e, "divshort", object->divShort);
}

// The "3d" record: rectangle and view flags, then the children
// "ObjectCount", "Camera" and "Objects", each found by name and each
// optional. The scene's picture is not stored: it is rendered once read.
bool read3D(const TiXmlElement* e, CVectorObject& o)
{
    double x = 0, y = 0, w = 0, h = 0;
    if (!number(e, "x", x) || !number(e, "y", y) || !number(e, "w", w) || !number(e, "h", h))
        return false;
    // Creates the scene that the rest of this method fills, so it has to come before the first use
    // of o.scene, and its failure shows as a null scene.
    o.set3D(o.props.name);
    if (!o.scene)
        return false; // out of memory
    setRectKind(o, kVector3D, x, y, w, h);
    // Both flags as stored: a missing "shadowing" turns shadows off.
    o.view3D.culling = recordBool(e, "culling");
    o.view3D.shadowing = recordBool(e, "shadowing");

    C3DScene& scene = *o.scene;
    if (const TiXmlElement* c = e->FirstChildElement("ObjectCount")) {
        T3DNameCounters& n = scene.counters;
        if (!integer(c, "camera", n.camera) || !integer(c, "box", n.box)
            || !integer(c, "plane", n.plane) || !integer(c, "roof", n.roof)
            || !integer(c, "stairway", n.stairway))
            return false;
    }
    if (const TiXmlElement* c = e->FirstChildElement("Camera")) {
        // Starts from the placement the view already has, because readCameraValues keeps "rz" when
        // the attribute is missing.
        T3DCamera placement = o.view3D.cameraRecord();
        if (!readCameraValues(c, placement))
            return false;
        o.view3D.setFromCamera(placement);
    }
    // Once the scene is full the remaining "Object" elements are passed over and the read still
    // succeeds.
    if (const TiXmlElement* list = e->FirstChildElement("Objects"))
        for (const TiXmlElement* item = list->FirstChildElement("Object");
             item && !scene.isFull(); item = item->NextSiblingElement("Object"))
            if (!read3DObject(item, scene))
                return false;
    // Rendered after the flags, the camera and the objects are in place, since the picture depends
    // on all of them.
    o.render3DImage();
    scene.selectFirstIfCamera();
    return true;
}

// "round" and "roundRate", each only when present.
bool readRounding(const TiXmlElement* e, CVectorObject& o)
{
    if (!xmlAttr(e, "round").empty())
        o.props.round = recordBool(e, "round");
    // The current rate serves as the default, so a caller that wants another value for a missing
    // "roundRate" has to set it before the call, as the polygon branch of readKind does.
    return readKvpDouble(e, "roundRate", o.props.roundRate, o.props.roundRate);
}

bool readKind(const TiXmlElement* e, CVectorObject& o, const TReadContext& c, int index)
{
    const std::string type = xmlAttr(e, "type");
    // A record without "type" is a curve, and writeObject accordingly sets no type for one. Its
    // points are triples, while the other point lists hold pairs.
    if (type.empty()) {
        double r = 0, m = 0;
        if (!number(e, "r", r) || !number(e, "m", m) || !readPathPoints(e, o.pathPoints))
            return false;
        o.props.kind = kVectorCurve;
        o.props.lineWidth = lineWidthInt(r);
        o.props.pathValue = m;
        o.props.pathFlag = true;
        return true;
    }
    if (type == "rect" || type == "ellipse" || type == "frect") {
        double x = 0, y = 0, w = 0, h = 0, r = 0;
        // "r" is looked at for the frame rectangle alone, so a malformed one does not end the read
        // of a plain rectangle or an ellipse.
        if (!number(e, "x", x) || !number(e, "y", y) || !number(e, "w", w) || !number(e, "h", h)
            || (type == "frect" && !number(e, "r", r)))
            return false;
        if (type == "rect")
            setRectKind(o, kVectorRect, x, y, w, h);
        else if (type == "ellipse")
            setRectKind(o, kVectorEllipse, x, y, w, h);
        else
            setFrameRect(o, x, y, w, h, r);
        return readRounding(e, o);
    }
    if (type == "poly" || type == "frame" || type == "line") {
        double r = 0;
        if (!readPoints(e, o.points) || (type != "poly" && !number(e, "r", r)))
            return false;
        if (type == "poly") {
            o.props.kind = kVectorPolygon;
            // Set before readRounding, which keeps the current values where the attributes are
            // missing: a polygon without them ends up unrounded with a rate of 1.
            o.props.round = false;
            o.props.roundRate = 1.0;
            if (!readRounding(e, o))
                return false;
            if (!xmlAttr(e, "oddEven").empty())
                o.props.oddEven = recordBool(e, "oddEven");
        } else if (type == "frame") {
            o.props.kind = kVectorFrame;
            o.props.lineWidth = lineWidthInt(r);
        } else {
            // A line is never rounded, whatever the record says.
            o.props.kind = kVectorLine;
            o.props.round = false;
            o.props.roundRate = 0.5;
            o.props.lineWidth = lineWidthInt(r);
        }
        return true;
    }
    if (type == "img")
        return readImage(e, o, c, index);
    if (type == "text")
        return readText(e, o, c, index);
    if (type == "comic") {
        if (!readComicPageSize(e, o.props.comic))
            return false;
        o.props.kind = kVectorComic;
        return true;
    }
    if (type == "3d")
        return read3D(e, o);
    return true; // an unknown kind keeps its common attributes and draws nothing
}

bool readObject(const TiXmlElement* e, CVectorObject& o, const TReadContext& c, int index)
{
    const std::string color = xmlAttr(e, "c");
    // Opaque black stands for a missing "c"; writeObject leaves the attribute out for exactly that
    // colour, so the two have to change together.
    o.props.color = color.empty() ? 0xFF000000u : recordColorFromText(color);
    if (!readKvpDouble(e, "rot", o.rotation, o.rotation))
        return false;
    o.props.antialias = recordBool(e, "aa");
    o.props.name = xmlAttrW(e, "name");
    if (!xmlAttr(e, "visible").empty())
        o.props.visible = recordBool(e, "visible");
    int alpha = 0;
    // Unlike "rot", a malformed alpha does not fail the record. The low byte of a number is taken:
    // 300 & 0xFF = 44, and 256 gives 0.
    if (parseKvpInt(xmlAttr(e, "alpha"), alpha)) // anything else leaves 255
        o.props.alpha = uint8_t(alpha & 0xFF);
    // Comes last because readText copies the colour and the antialiasing set above into the text,
    // and replaces the name.
    return readKind(e, o, c, index);
}

// ---- Writing

int contentWidth(const CVectorObject& o, bool height)
{
    // Returns the height when the flag is set and the width otherwise. An object without content
    // gives 1 for both; writeContentAttributes then stores it as 1 by 1 with its depth in "bpp".
    switch (o.contentDepth) {
    case 32: return height ? o.content32.height : o.content32.width;
    case 8: return height ? o.content8.height : o.content8.width;
    case 1: return height ? o.content1.height : o.content1.width;
    default: return 1;
    }
}

bool writeContentChunk(const CVectorObject& o, CPacWriter& pac, const std::string& name)
{
    CMemoryStream rows(kChunkGrowStep);
    bool ok = true;
    if (o.contentDepth == 32)
        ok = writeTileRows32(o.content32, rows);
    else if (o.contentDepth == 8)
        ok = writeTileRows8(o.content8, rows);
    else if (o.contentDepth == 1)
        ok = writeTileRows1(o.content1, rows);
    // Clears the unused part of the rows after they have been written, which needs the width and
    // the depth they were written with. It is skipped without content, where there are no rows.
    if (ok && (o.contentDepth == 32 || o.contentDepth == 8 || o.contentDepth == 1))
        ok = clearRowBlockPadding(rows, contentWidth(o, false), o.contentDepth);
    if (!ok || rows.outOfMemory())
        return false;
    // An object without pixels still gets a chunk, of length zero. The static byte gives
    // writeChunk a valid pointer to go with that length.
    static const uint8_t nothing = 0;
    const void* data = rows.length() > 0 ? static_cast<const void*>(rows.data()) : &nothing;
    return pac.writeChunk(data, size_t(rows.length()), name, kPacZlib) && !pac.writeFailed();
}

// After every attribute a reader of the plain records knows, so that those
// stay as they were: the source's name, and with a chunk writer its bytes
// (deflated) and the chunk's name.
bool writeSource(TiXmlElement* e, const CVectorObject& o, CPacWriter* pac,
                 const std::string& prefix, int index)
{
    if (!o.sourceName.empty())
        xmlSetAttrW(e, "srcName", o.sourceName);
    // Without a writer or without bytes the name alone is kept, and "srcBin" is left out so that
    // it does not refer to a chunk that was not written.
    if (!pac || o.sourceData.empty())
        return true;
    const std::string name = sourceChunkName(prefix, index);
    e->SetAttribute("srcBin", name);
    return pac->writeChunk(o.sourceData.data(), o.sourceData.size(), name, kPacZlib)
           && !pac->writeFailed();
}

void setNumber(TiXmlElement* e, const char* name, double v)
{
    e->SetAttribute(name, numberText(v));
}

void vectorRecordsSetInt(TiXmlElement* e, const char* name, int v)
{
    e->SetAttribute(name, intToString(v));
}

void writeRect(TiXmlElement* e, const CVectorObject& o)
{
    vectorRecordsSetInt(e, "x", o.rect.x);
    vectorRecordsSetInt(e, "y", o.rect.y);
    vectorRecordsSetInt(e, "w", o.rect.width);
    vectorRecordsSetInt(e, "h", o.rect.height);
}

// Exact, so a saved camera or scene reads back as it was (six digits lost
// the default camera's pitch, for one).
void vectorRecordsSetReal(TiXmlElement* e, const char* name, double v)
{
    e->SetAttribute(name, doubleToExactString(v));
}

TiXmlElement* appendChild(TiXmlElement* parent, const char* name)
{
    // Allocated with new because the TinyXML parent deletes its linked children. The returned
    // pointer must not be deleted by the caller and is good for as long as the parent keeps the
    // child.
    TiXmlElement* child = new TiXmlElement(name);
    parent->LinkEndChild(child); // the parent owns it from here
    return child;
}

// The attribute names match those in readCameraValues and serve two places: the "Camera" child of
// the record and each camera object.
void writeCameraValues(TiXmlElement* e, const T3DCamera& c)
{
    vectorRecordsSetReal(e, "ax", c.target.x);
    vectorRecordsSetReal(e, "ay", c.target.y);
    vectorRecordsSetReal(e, "az", c.target.z);
    vectorRecordsSetReal(e, "distance", c.distance);
    vectorRecordsSetReal(e, "rx", c.rx);
    vectorRecordsSetReal(e, "ry", c.ry);
    vectorRecordsSetReal(e, "rz", c.rz);
    vectorRecordsSetReal(e, "angle", c.angle);
}

void writeSize3(TiXmlElement* e, const double (&size)[3])
{
    vectorRecordsSetReal(e, "x", size[0]);
    vectorRecordsSetReal(e, "y", size[1]);
    vectorRecordsSetReal(e, "z", size[2]);
}

void writeMesh(TiXmlElement* e, const C3DObject& object)
{
    TiXmlElement* vertices = appendChild(e, "Vertices");
    // Cut to the same number of vertices that readMesh takes in; the faces below have a cap of
    // their own.
    const int nv = int(std::min(size_t(object.vertices.count()), kMaxObjectPoints));
    for (int i = 0; i < nv; ++i) {
        const T3DVertex* v = object.vertices.vertex(i);
        TiXmlElement* item = appendChild(vertices, "Vertex");
        vectorRecordsSetReal(item, "x", v->position.x);
        vectorRecordsSetReal(item, "y", v->position.y);
        vectorRecordsSetReal(item, "z", v->position.z);
    }
    TiXmlElement* mesh = appendChild(e, "Mesh");
    const int nf = int(std::min(size_t(object.faces.count()), kMaxObjectPoints));
    for (int i = 0; i < nf; ++i) {
        const T3DFace* f = object.faces.face(i);
        TiXmlElement* item = appendChild(mesh, "Face");
        vectorRecordsSetInt(item, "num", f->count);
        vectorRecordsSetInt(item, "idx0", f->index[0]);
        vectorRecordsSetInt(item, "idx1", f->index[1]);
        vectorRecordsSetInt(item, "idx2", f->index[2]);
        // A triangle gets no "idx3", in step with readMesh, which asks for it just when "num" is
        // 4.
        if (f->count == 4)
            vectorRecordsSetInt(item, "idx3", f->index[3]);
    }
}

void write3DObject(TiXmlElement* e, const C3DObject& object)
{
    const char* type = objectKindTypeName(object.kind);
    // A kind without a type name gets no "type" attribute, and read3DObject then treats it as
    // unknown while still reading its placement.
    if (type)
        e->SetAttribute("type", type);
    switch (object.kind) {
    case k3DObjectCamera:
        writeCameraValues(e, object.camera);
        e->SetAttribute("defaultCamera", boolToString(object.defaultCamera));
        break;
    case k3DObjectBox:
        writeSize3(e, object.boxSize);
        break;
    case k3DObjectRoof:
        writeSize3(e, object.roofSize);
        vectorRecordsSetReal(e, "m", object.roofRidge);
        break;
    case k3DObjectStairway:
        writeSize3(e, object.stairSize);
        vectorRecordsSetInt(e, "n", object.stairSteps);
        break;
    case k3DObjectPlane:
        vectorRecordsSetReal(e, "x", object.planeSize[0]);
        vectorRecordsSetReal(e, "z", object.planeSize[1]);
        e->SetAttribute("stage", boolToString(object.stage));
        break;
    case k3DObjectMesh:
        writeSize3(e, object.meshSize);
        writeMesh(e, object);
        break;
    default:
        break;
    }
    // A camera has already stored its own "rx", "ry" and "rz" through writeCameraValues.
    // SetAttribute replaces a value of the same name, so writing the placement here as well would
    // overwrite them.
    if (object.kind != k3DObjectCamera) {
        vectorRecordsSetReal(e, "px", object.position.x);
        vectorRecordsSetReal(e, "py", object.position.y);
        vectorRecordsSetReal(e, "pz", object.position.z);
        vectorRecordsSetReal(e, "rx", object.rx);
        vectorRecordsSetReal(e, "ry", object.ry);
        vectorRecordsSetReal(e, "rz", object.rz);
        vectorRecordsSetInt(e, "divlong", object.divLong);
        vectorRecordsSetInt(e, "divshort", object.divShort);
    }
    xmlSetAttrW(e, "name", object.name);
    e->SetAttribute("visible", boolToString(object.visible));
    e->SetAttribute("color", recordColorText(object.color));
    e->SetAttribute("billboard", boolToString(object.billboard));
}

void write3D(TiXmlElement* e, const CVectorObject& o)
{
    e->SetAttribute("type", "3d");
    writeRect(e, o);
    e->SetAttribute("culling", boolToString(o.view3D.culling));
    e->SetAttribute("shadowing", boolToString(o.view3D.shadowing));

    // A null scene is written as default counters and an empty "Objects" element, so the record
    // has the same children in each case.
    const T3DNameCounters n = o.scene ? o.scene->counters : T3DNameCounters();
    TiXmlElement* counts = appendChild(e, "ObjectCount");
    vectorRecordsSetInt(counts, "camera", n.camera);
    vectorRecordsSetInt(counts, "box", n.box);
    vectorRecordsSetInt(counts, "plane", n.plane);
    vectorRecordsSetInt(counts, "roof", n.roof);
    vectorRecordsSetInt(counts, "stairway", n.stairway);
    writeCameraValues(appendChild(e, "Camera"), o.view3D.cameraRecord());
    TiXmlElement* objects = appendChild(e, "Objects");
    for (int i = 0; o.scene && i < o.scene->count(); ++i)
        if (const C3DObject* object = o.scene->object(i))
            write3DObject(appendChild(objects, "Object"), *object);
}

void writeContentAttributes(TiXmlElement* e, const CVectorObject& o)
{
    vectorRecordsSetInt(e, "width", contentWidth(o, false));
    vectorRecordsSetInt(e, "height", contentWidth(o, true));
    vectorRecordsSetInt(e, "bpp", o.contentDepth);
}

bool writeObject(TiXmlElement* e, const CVectorObject& o, CPacWriter* pac, const std::string& prefix,
                 int index)
{
    const TVectorObjectProps& p = o.props;
    if (p.color != 0xFF000000u)
        e->SetAttribute("c", recordColorText(p.color));
    e->SetAttribute("aa", boolToString(p.antialias));
    xmlSetAttrW(e, "name", p.name);
    e->SetAttribute("visible", boolToString(p.visible));
    vectorRecordsSetInt(e, "alpha", p.alpha);
    // Read back as "rot"; an unrotated object writes nothing, as before.
    if (o.rotation != 0.0)
        e->SetAttribute("rot", doubleToExactString(o.rotation));

    switch (p.kind) {
    case kVectorCurve:
        vectorRecordsSetInt(e, "r", p.lineWidth);
        // Left out at 0 because a missing "m" reads back as 0.
        if (p.pathValue != 0.0)
            setNumber(e, "m", p.pathValue);
        if (p.alpha != 255)
            vectorRecordsSetInt(e, "a", p.alpha);
        e->SetAttribute("p", pathListText(o.pathPoints));
        break;
    case kVectorRect:
        e->SetAttribute("type", "rect");
        writeRect(e, o);
        // A rectangle that is not rounded writes neither attribute, so its rate is not stored; the
        // reader then keeps the values of a new object.
        if (p.round) {
            e->SetAttribute("round", "true");
            e->SetAttribute("roundRate", doubleToString(p.roundRate));
        }
        break;
    case kVectorEllipse:
        e->SetAttribute("type", "ellipse");
        writeRect(e, o);
        break;
    case kVectorFrameRect:
        e->SetAttribute("type", "frect");
        vectorRecordsSetInt(e, "r", p.lineWidth);
        writeRect(e, o);
        break;
    case kVectorPolygon:
        e->SetAttribute("type", "poly");
        if (p.round) {
            e->SetAttribute("round", "true");
            e->SetAttribute("roundRate", doubleToString(p.roundRate));
        }
        e->SetAttribute("oddEven", boolToString(p.oddEven));
        e->SetAttribute("p", pointListText(o.points));
        break;
    case kVectorFrame:
    case kVectorLine:
        e->SetAttribute("type", p.kind == kVectorFrame ? "frame" : "line");
        vectorRecordsSetInt(e, "r", p.lineWidth);
        e->SetAttribute("p", pointListText(o.points));
        break;
    case kVectorImage:
        e->SetAttribute("type", "img");
        vectorRecordsSetInt(e, "x", o.rect.x);
        vectorRecordsSetInt(e, "y", o.rect.y);
        writeContentAttributes(e, o);
        vectorRecordsSetInt(e, "dpi", p.dpi);
        setNumber(e, "zoomx", p.zoomX);
        setNumber(e, "zoomy", p.zoomY);
        vectorRecordsSetInt(e, "repeatx", p.repeatX);
        vectorRecordsSetInt(e, "repeaty", p.repeatY);
        break;
    case kVectorText:
        writeTextInfo(e, o.text);
        vectorRecordsSetInt(e, "ofsx", o.rect.x);
        vectorRecordsSetInt(e, "ofsy", o.rect.y);
        writeContentAttributes(e, o);
        break;
    case kVectorComic:
        e->SetAttribute("type", "comic");
        writeComicPageSize(e, p.comic);
        break;
    case kVector3D:
        write3D(e, o);
        break;
    default:
        break;
    }
    bool ok = true;
    // Pixels go to a chunk for images and texts alone. The readers above do not use "bin": they
    // build the chunk name themselves from the prefix and the index.
    if (pac && (p.kind == kVectorImage || p.kind == kVectorText)) {
        const std::string name = prefix + intToString(index);
        e->SetAttribute("bin", name);
        ok = writeContentChunk(o, *pac, name);
    }
    // writeSource stands before "&& ok" so that it runs even when the pixels failed to be written.
    // The source name is an XML attribute and must be set in any case, also without a chunk
    // writer.
    if (p.kind == kVectorImage)
        ok = writeSource(e, o, pac, prefix, index) && ok;
    return ok;
}

} // namespace

bool readVectorObjects(CMangaLayer& layer, const TiXmlElement* parent, CPacReader* chunks,
                       const std::string& prefix, TProgressFunc progress)
{
    TPtrArray<CVectorObject>& list = layer.vectorObjects().objects();
    const int n = xmlChildCount(parent, "S");
    // The tighter of the fixed limit and the list's capacity counts, less what the layer already
    // holds. With a limit of 1000 and 990 objects in place, the first 10 elements are read and the
    // rest are passed over without an error; a full layer gives 0.
    const int room = std::max(0, std::min(kMaxVectorObjects, list.capacity()) - list.count());
    const TReadContext context{chunks, prefix};

    // Owns the new objects until they are inserted, so each early return frees what was read so
    // far and leaves the layer's list unchanged.
    std::vector<std::unique_ptr<CVectorObject>> read;
    int index = 0;
    // The index moves on with the element because it selects the chunks. Counting in any other way
    // would give an object the pixels of its neighbour.
    for (const TiXmlElement* e = parent ? parent->FirstChildElement("S") : nullptr;
         e && int(read.size()) < room; e = e->NextSiblingElement("S"), ++index) {
        std::unique_ptr<CVectorObject> o(new (std::nothrow) CVectorObject());
        if (!o)
            return false;
        // Set before the record is read, so that text drawing and 3D rendering during the read
        // already find the object attached to its document.
        o->document = layer.owner();
        if (!readObject(e, *o, context, index))
            return false;
        // The thumbnail is made after the record is complete, as it is drawn from the finished
        // object.
        o->resetThumbnail();
        o->updateThumbnail();
        read.push_back(std::move(o));
        (void)reportProgressCount(progress, index, n);
    }
    // Marks the end of the objects that were there before; the rollback removes entries down to
    // this count and leaves the earlier ones alone.
    const int before = list.count();
    for (std::unique_ptr<CVectorObject>& o : read) {
        if (!list.insert(o.get(), list.count())) {
            // Out of memory for a selection flag: take back what joined.
            while (list.count() > before)
                (void)list.removeAt(list.count() - 1);
            return false;
        }
        // The list owns the object once the insert has succeeded. Releasing it earlier would leak
        // it on a failed insert; not releasing it would free it twice.
        o.release();
    }
    // Also for a layer without objects: its list picture shows the change.
    layer.updateThumbnail();
    return true;
}

bool writeVectorObjects(const CMangaLayer& layer, TiXmlElement* parent, CPacWriter* chunks,
                        const std::string& prefix)
{
    const TPtrArray<CVectorObject>& list = layer.vectorObjects().objects();
    bool ok = true;
    for (int i = 0; i < list.count(); ++i) {
        const CVectorObject* o = list.at(i);
        if (!o)
            continue;
        TiXmlElement* e = new TiXmlElement("S");
        parent->LinkEndChild(e); // the parent owns it from here
        // The call stands before "&& ok", so after a failure the remaining objects are still
        // written to the XML and the result stays false.
        ok = writeObject(e, *o, chunks, prefix, i) && ok;
    }
    return ok;
}

// ---- The object list file

bool saveVectorObjectsFile(int width, int height, const CMangaLayer& layer, const std::wstring& path)
{
    TiXmlDocument doc;
    doc.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement root("VL");
    root.SetAttribute("w", intToString(width));
    root.SetAttribute("h", intToString(height));
    // Without a chunk writer the elements hold attributes alone: an image keeps its size and
    // source name but not its pixels, and a text is drawn again from its text on loading.
    if (!writeVectorObjects(layer, &root, nullptr, std::string()))
        return false;
    doc.InsertEndChild(root);
    TiXmlPrinter printer;
    doc.Accept(&printer);

    // The document is printed to memory in full before the target is touched, so a failure while
    // the records are built leaves an existing file as it was.
    return replaceFileWith(path, printer.CStr(), printer.Size());
}

bool readVectorObjectsXml(CMangaLayer& layer, const TiXmlDocument& document, TProgressFunc progress)
{
    // Only the root's name is checked. The size stored in "w" and "h" is not read here, so objects
    // keep their coordinates whatever the size of the layer's document.
    const TiXmlElement* root = document.FirstChildElement("VL");
    if (!root)
        return false;
    return readVectorObjects(layer, root, nullptr, std::string(), progress);
}

bool loadVectorObjectsFile(CMangaLayer& layer, const std::wstring& path, TProgressFunc progress)
{
    QFile file(QString::fromStdWString(path));
    // The size is checked before readAll, so that an outsized file is refused without being loaded
    // into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxVectorObjectsFileBytes)
        return false;
    const QByteArray bytes = file.readAll();
    TiXmlDocument doc;
    // An empty file is refused, and so is a failed read that gave no bytes. The layer has not been
    // touched at this point.
    if (bytes.isEmpty() || !parseUntrustedXml(doc, bytes.constData(), size_t(bytes.size())))
        return false;
    return readVectorObjectsXml(layer, doc, progress);
}

// ---- Nesting estimate

namespace {

bool startsWith(const char* p, const char* end, const char* s)
{
    const size_t n = std::strlen(s);
    // The length is compared first, so memcmp does not run past the end. p must not lie beyond
    // end: the difference is taken as unsigned and would turn into a huge number.
    return size_t(end - p) >= n && std::memcmp(p, s, n) == 0;
}

// Past the first occurrence of s at or after p; end when there is none.
const char* skipPast(const char* p, const char* end, const char* s)
{
    const size_t n = std::strlen(s);
    // Stops as soon as fewer than n characters are left, so markup that is not closed moves the
    // caller to the end and ends its scan.
    for (; size_t(end - p) >= n; ++p)
        if (std::memcmp(p, s, n) == 0)
            return p + n;
    return end;
}

bool isNameStart(unsigned char c)
{
    // Bytes from 0x7F up count as letters, which covers names that begin with a multi-byte UTF-8
    // character. The parameter is unsigned because a plain char may be negative for those bytes
    // and would fail the test.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x7F;
}

bool vectorRecordsIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

// Follows the parser's own reading of markup: comments and CDATA end at
// their closing marks, other "<!" and "<?" markup at the first ">", and
// quotes count only where an attribute value starts. Wherever the two could
// disagree the estimate counts an element too many, never one too few.
bool xmlDepthWithin(const char* text, size_t length, int maxDepth)
{
    const char* p = text;
    const char* end = text + length;
    // The number of elements open at p. In <a><b/></a> it goes 1, 1, 0, as the self-closing
    // element is not counted; <a><b></b></a> reaches 2 and is refused with a maxDepth of 1.
    int depth = 0;
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        if (startsWith(p, end, "<!--")) {
            p = skipPast(p + 4, end, "-->");
        } else if (startsWith(p, end, "<![CDATA[")) {
            p = skipPast(p + 9, end, "]]>");
        } else if (startsWith(p, end, "</")) {
            // Held at 0 so that stray closing tags cannot be saved up: after two of them <a><b>
            // still counts as 2 and not as 0.
            depth = std::max(0, depth - 1);
            p = skipPast(p + 2, end, ">");
        } else if (p + 1 < end && isNameStart(static_cast<unsigned char>(p[1]))) {
            // True from an equals sign to the next character that is not a space, so the value in
            // a = ">" is recognised and its ">" does not end the tag. A quote in any other place
            // is an ordinary character.
            bool afterEquals = false;
            char previous = 0;
            for (++p; p < end && *p != '>'; ++p) {
                const char ch = *p;
                if (afterEquals && (ch == '"' || ch == '\'')) {
                    // Jumps to the closing quote. Without one p goes to the last character, and
                    // the step of the loop then brings it to end, which finishes the scan.
                    const char* close = static_cast<const char*>(std::memchr(p + 1, ch, size_t(end - p - 1)));
                    p = close ? close : end - 1;
                    afterEquals = false;
                } else if (ch == '=') {
                    afterEquals = true;
                } else if (!vectorRecordsIsSpace(ch)) {
                    afterEquals = false;
                }
                // Holds the last character before ">", which is how a self-closing tag is told.
                // For a quoted value it is the opening quote, because ch was taken before the
                // jump. In "<b / >" it is a space, so that element counts as open.
                previous = ch;
            }
            // A tag cut off by the end of the text is not counted. The depth is raised before the
            // comparison, so exactly maxDepth open elements are still accepted.
            if (p < end && previous != '/' && ++depth > maxDepth)
                return false;
            if (p < end)
                ++p;
        } else {
            p = skipPast(p + 1, end, ">");
        }
    }
    return true;
}

bool parseUntrustedXml(TiXmlDocument& document, const char* text, size_t length, int maxDepth)
{
    // Parse takes a C string and would stop at a zero byte. Cutting the text there first makes the
    // depth check and the parser look at the same characters.
    const void* nul = std::memchr(text, 0, length);
    if (nul)
        length = size_t(static_cast<const char*>(nul) - text);
    // Has to come before Parse: TinyXML reads nested elements by recursion, so very deep nesting
    // would use up the stack before any error could be reported.
    if (!xmlDepthWithin(text, length, maxDepth))
        return false;
    constexpr size_t kPadding = 8; // more than a UTF-8 sequence is long
    // The copy provides the terminator that the caller's buffer need not have. The extra zero
    // bytes keep a multi-byte character cut off at the end from leading the parser past the
    // buffer.
    std::string padded(text, length);
    padded.append(kPadding, '\0');
    document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return !document.Error();
}

} // namespace vemo
