/*
 * Keeps a scene of parametric solids, loaded meshes and stored cameras, and derives each solid's
 * vertex and face lists from its parameters. A setter records the kind and parameters, then
 * rebuildMesh fills both lists; worldTransform places those lists in the world, and placeOnGround
 * uses it to find the lowest corner. The scene holds its objects and a parallel vector of
 * selection flags, so each insertion, removal or move has to be made in both, in the same order.
 * The add functions at the end chain these steps: add to the scene, set the shape, then colour and
 * ground it.
 */
#include "objects/scene3d.h"

#include "objects/camera3d.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vemo {

namespace {

// The lowest height placeOnGround starts from; an object without faces keeps
// it.
constexpr double kNoGround = 999999999.9;

struct TKindName {
    T3DObjectKind kind;
    const char* name;
};

// Both name lookups walk this one table, so the two directions agree. A kind without a row, such
// as k3DObjectNone, gets a null name and cannot be read back.
constexpr TKindName kKindNames[] = {
    {k3DObjectCamera, "camera"}, {k3DObjectBox, "box"},           {k3DObjectPlane, "plane_xz"},
    {k3DObjectRoof, "roof"},     {k3DObjectStairway, "stairway"}, {k3DObjectMesh, "obj"},
};

// size / extent, or 1 where that is no finite number (a flat or broken mesh
// would otherwise blow up to infinity or NaN).
double axisScale(double size, double minV, double maxV)
{
    // Example: size 50 over bounds -1 to 1 has extent 2 and gives scale 25. A NaN bound passes the
    // zero test but makes the quotient NaN, which the last line turns into 1.
    const double extent = maxV - minV;
    if (extent == 0.0)
        return 1.0;
    const double s = size / extent;
    return std::isfinite(s) ? s : 1.0;
}

} // namespace

// The result points at a string literal, so it stays valid and must not be freed. Test for null
// before building a string from it.
const char* objectKindTypeName(int kind)
{
    for (const TKindName& k : kKindNames)
        if (k.kind == kind)
            return k.name;
    return nullptr;
}

T3DObjectKind objectKindFromTypeName(const std::string& name)
{
    for (const TKindName& k : kKindNames)
        if (name == k.name)
            return k.kind;
    return k3DObjectNone;
}

// ---- C3DObject

void C3DObject::init()
{
    // The constructor runs this after the member initialisers, so for the fields assigned here
    // these values win. A default changed in only one of the two places makes them disagree.
    kind = k3DObjectNone;
    camera = T3DCamera();
    defaultCamera = false;
    boxSize[0] = boxSize[1] = boxSize[2] = 100.0;
    planeSize[0] = planeSize[1] = 200.0;
    planeColumns = planeRows = 1;
    stage = false;
    roofSize[0] = 100.0;
    roofSize[1] = 20.0;
    roofSize[2] = 30.0;
    roofRidge = 0.5;
    stairSize[0] = 100.0;
    stairSize[1] = 20.0;
    stairSize[2] = 20.0;
    stairSteps = 5;
    meshBounds = T3DBounds();
    meshSize[0] = meshSize[1] = meshSize[2] = 0.0;
    meshScale[0] = meshScale[1] = meshScale[2] = 1.0;
    color = 0xffff0000u;
    visible = true;
    vertices.clear();
    faces.clear();
    name.clear();
    position.clear();
    ry = rx = rz = 0.0;
    billboard = false;
    divLong = divShort = 1;
}

// Clears the default flag even when the object had it; C3DScene::setDefaultCamera sets it for one
// camera and clears the others.
void C3DObject::setCamera(const C3DView& view)
{
    kind = k3DObjectCamera;
    camera = view.cameraRecord();
    defaultCamera = false;
}

void C3DObject::setBox(double x, double y, double z)
{
    kind = k3DObjectBox;
    boxSize[0] = x;
    boxSize[1] = y;
    boxSize[2] = z;
    rebuildMesh();
}

void C3DObject::setPlane(double x, double z, int columns, int rows)
{
    kind = k3DObjectPlane;
    planeSize[0] = x;
    planeSize[1] = z;
    // The clamped counts are stored, not the arguments, because rebuildMesh hands the same fields
    // to the vertex and the face builder, and the face indices fit only a grid of equal size.
    planeColumns = clampPlaneCells(columns);
    planeRows = clampPlaneCells(rows);
    rebuildMesh();
}

void C3DObject::setRoof(double x, double y, double z, double m)
{
    kind = k3DObjectRoof;
    roofSize[0] = x;
    roofSize[1] = y;
    roofSize[2] = z;
    roofRidge = m;
    rebuildMesh();
}

void C3DObject::setStairway(double x, double y, double z, int n)
{
    kind = k3DObjectStairway;
    stairSize[0] = x;
    stairSize[1] = y;
    stairSize[2] = z;
    stairSteps = clampStairSteps(n);
    rebuildMesh();
}

int C3DObject::setMesh(const C3DVertexList& meshVertices, const C3DFaceList& meshFaces, double x,
                       double y, double z)
{
    vertices.copyFrom(meshVertices);
    faces.copyFrom(meshFaces);
    // Has to follow both copies: a face is judged against the number of vertices this object now
    // holds.
    const int dropped = faces.removeInvalidFaces(vertices.count());
    meshBounds = T3DBounds();
    if (!vertices.bounds(meshBounds))
        meshBounds = T3DBounds(); // no vertices: zero extents, scale 1
    kind = k3DObjectMesh;
    meshSize[0] = x;
    meshSize[1] = y;
    meshSize[2] = z;
    // Needs the bounds and the size set above. The vertices keep their loaded coordinates; the
    // displayed size comes from meshScale, which worldTransform applies.
    updateMeshScale();
    return dropped;
}

// The scale is derived afresh from the stored bounds, not from the previous scale, so repeated
// resizing does not accumulate rounding errors.
void C3DObject::resizeMesh(double x, double y, double z)
{
    kind = k3DObjectMesh;
    meshSize[0] = x;
    meshSize[1] = y;
    meshSize[2] = z;
    updateMeshScale();
}

void C3DObject::updateMeshScale()
{
    meshScale[0] = axisScale(meshSize[0], meshBounds.minX, meshBounds.maxX);
    meshScale[1] = axisScale(meshSize[1], meshBounds.minY, meshBounds.maxY);
    meshScale[2] = axisScale(meshSize[2], meshBounds.minZ, meshBounds.maxZ);
}

// boxSize keeps its old values, so a later rebuildMesh, also the one inside copyFrom, replaces
// this box with one of boxSize.
void C3DObject::setBoxFromBounds(double minX, double maxX, double minY, double maxY, double minZ,
                                 double maxZ)
{
    vertices.reset();
    faces.reset();
    vertices.buildBoxFromBounds(minX, maxX, minY, maxY, minZ, maxZ, color);
    faces.buildBoxQuads();
    kind = k3DObjectBox;
}

void C3DObject::rebuildMesh()
{
    if (kind == k3DObjectMesh)
        return;
    // Faces refer to vertices by index, so both lists are always built as a pair from the same
    // parameters. A camera or an object of kind 0 builds nothing.
    vertices.reset();
    faces.reset();
    switch (kind) {
    case k3DObjectBox:
        vertices.buildBox(boxSize[0], boxSize[1], boxSize[2], color);
        faces.buildBoxQuads();
        break;
    case k3DObjectPlane:
        vertices.buildPlaneGrid(planeSize[0], planeSize[1], planeColumns, planeRows, color);
        faces.buildPlaneGrid(planeColumns, planeRows);
        break;
    case k3DObjectRoof:
        vertices.buildRoof(roofSize[0], roofSize[1], roofSize[2], roofRidge, color);
        faces.buildRoof();
        break;
    case k3DObjectStairway:
        vertices.buildStairway(stairSize[0], stairSize[1], stairSize[2], stairSteps, color);
        faces.buildStairway(stairSteps);
        break;
    default:
        break;
    }
    // Must come last, since the normals are worked out from the finished faces and their vertices.
    faces.computeNormals(vertices);
}

void C3DObject::copyFrom(const C3DObject* other)
{
    if (!other || other == this)
        return;
    kind = other->kind;
    camera = other->camera;
    defaultCamera = other->defaultCamera;
    std::copy(other->boxSize, other->boxSize + 3, boxSize);
    std::copy(other->planeSize, other->planeSize + 2, planeSize);
    // The fields are public and may hold counts that never went through a setter, so they are
    // clamped again before the builders use them.
    planeColumns = clampPlaneCells(other->planeColumns);
    planeRows = clampPlaneCells(other->planeRows);
    stage = other->stage;
    roofRidge = other->roofRidge;
    std::copy(other->roofSize, other->roofSize + 3, roofSize);
    std::copy(other->stairSize, other->stairSize + 3, stairSize);
    stairSteps = clampStairSteps(other->stairSteps);
    meshBounds = other->meshBounds;
    std::copy(other->meshSize, other->meshSize + 3, meshSize);
    std::copy(other->meshScale, other->meshScale + 3, meshScale);
    name = other->name;
    position = other->position;
    rx = other->rx;
    ry = other->ry;
    rz = other->rz;
    billboard = other->billboard;
    divLong = other->divLong;
    divShort = other->divShort;
    color = other->color;
    visible = other->visible;
    // Runs after kind, colour and all the parameters are in place, because it reads them. For a
    // mesh it returns at once, and the lists are copied below instead.
    rebuildMesh();
    if (kind == k3DObjectMesh) {
        vertices.copyFrom(other->vertices);
        faces.copyFrom(other->faces);
    }
}

// Only a mesh is scaled here; the other solids have their size in their vertices already. The yaw
// comes from the argument and ry is not read, so a caller can show the object at another yaw
// without changing it.
TMatrix4 C3DObject::worldTransform(const TVector3& pos, double yaw) const
{
    TMatrix4 t;
    if (kind == k3DObjectMesh)
        t.setScaledObjectTransform(pos, rx, yaw, rz, meshScale[0], meshScale[1], meshScale[2]);
    else
        t.setObjectTransform(pos, rx, yaw, rz);
    return t;
}

void C3DObject::placeOnGround(double h)
{
    // The origin stands in for the position, so the heights found are relative to the object and
    // calling this twice gives the same result. Pitch, yaw, roll and mesh scale do count.
    const TMatrix4 t = worldTransform(TVector3(), ry);
    double lowest = kNoGround;
    // Walks the faces rather than the vertex list, so a vertex that no face uses has no influence.
    // A NaN height fails the comparison and is passed over.
    for (int f = 0; f < faces.count(); ++f) {
        TVector3 c[4];
        const int n = faceCorners(*faces.face(f), vertices, c);
        for (int k = 0; k < n; ++k) {
            const double y = t.transformed(c[k]).y;
            if (y < lowest)
                lowest = y;
        }
    }
    // Example: with the lowest corner at -50 and h = 0 the object moves to y = 50.
    position.y = h - lowest;
}

// ---- C3DScene

C3DScene::C3DScene() : m_objects(kCapacity) {}

C3DScene::~C3DScene() = default;

C3DObject* C3DScene::addObject(int* index)
{
    if (isFull())
        return nullptr;
    C3DObject* object = new (std::nothrow) C3DObject();
    if (!object)
        return nullptr;
    // Ownership passes to the scene only when append succeeds; until then the object has to be
    // deleted here.
    if (!m_objects.append(object)) {
        delete object;
        return nullptr;
    }
    // The flag must exist before select runs, which writes m_selected at the new index.
    m_selected.push_back(0);
    select(count() - 1);
    if (index)
        *index = count() - 1;
    return object;
}

C3DObject* C3DScene::duplicateCurrent(int* index)
{
    if (isFull())
        return nullptr;
    // The source is taken before the append and the select below, which change what is current.
    const C3DObject* source = currentObject();
    const int at = source ? current() + 1 : 0;
    C3DObject* copy = new (std::nothrow) C3DObject();
    if (!copy)
        return nullptr;
    if (!m_objects.append(copy)) {
        delete copy;
        return nullptr;
    }
    m_selected.push_back(0);
    const int end = count() - 1;
    // The copy is appended and then moved into place, its flag with it. Example: with five objects
    // and current 1, at is 2 and end is 5; the last entry goes to 2 and the old 2 to 4 shift up by
    // one. In an empty scene both are 0 and nothing moves.
    if (at != end) {
        m_objects.move(at, end);
        std::rotate(m_selected.begin() + at, m_selected.begin() + end, m_selected.end());
    }
    select(at);
    if (source)
        copy->copyFrom(source);
    if (index)
        *index = at;
    return copy;
}

void C3DScene::deleteCurrent()
{
    if (isEmpty())
        return;
    // Both indices are read before the removal, which shifts everything behind d.
    const int d = current();
    const int defaultCameraIndex = firstDefaultCameraIndex();
    m_selected.erase(m_selected.begin() + d);
    m_objects.removeAt(d);
    // Erasing the selected entry leaves no flag set, so the object that is now current gets it.
    // After the last object is gone select finds no valid index and does nothing.
    if (std::find(m_selected.begin(), m_selected.end(), uint8_t(1)) == m_selected.end())
        select(current());
    // Without a default camera the index is -1, which never equals d, so no camera is promoted.
    if (d == defaultCameraIndex) {
        for (int i = 0; i < count(); ++i)
            if (object(i)->kind == k3DObjectCamera) {
                setDefaultCamera(i);
                break;
            }
    }
}

void C3DScene::clear()
{
    m_objects.deleteAll();
    m_selected.clear();
    resetCounters();
}

void C3DScene::copyFrom(const C3DScene& other)
{
    if (&other == this)
        return;
    // Emptying first also resets the counters, so they are copied afterwards.
    clear();
    counters = other.counters;
    for (int i = 0; i < other.count(); ++i) {
        C3DObject* object = addObject();
        if (!object)
            break;
        object->copyFrom(other.object(i));
    }
    // addObject made each new object current in turn, so the other scene's index has to be
    // restored at the end. It is checked here too, as a failed addObject can leave this scene
    // shorter.
    if (other.isValid(other.current()) && isValid(other.current()))
        select(other.current());
}

void C3DScene::select(int i)
{
    if (!isValid(i))
        return;
    std::fill(m_selected.begin(), m_selected.end(), uint8_t(0));
    m_selected[size_t(i)] = 1;
    m_objects.setCurrent(i);
}

bool C3DScene::moveObject(int from, int to)
{
    if (!m_objects.move(to, from))
        return false;
    // Repeats the move on the flags, only once the list has accepted it. Example with A B C D:
    // from 0 to 2 gives B C A D, from 3 to 1 gives A D B C.
    auto base = m_selected.begin();
    if (from < to)
        std::rotate(base + from, base + from + 1, base + to + 1);
    else
        std::rotate(base + to, base + from, base + from + 1);
    return true;
}

void C3DScene::selectFirstIfCamera()
{
    const C3DObject* object = currentObject();
    if (object && object->kind == k3DObjectCamera)
        select(0);
}

int C3DScene::countOfKind(int kind) const
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += object(i)->kind == kind ? 1 : 0;
    return n;
}

// An index that names no camera, such as -1, leaves the scene without a default camera.
void C3DScene::setDefaultCamera(int i)
{
    for (int k = 0; k < count(); ++k) {
        C3DObject* object = this->object(k);
        if (object->kind == k3DObjectCamera)
            object->defaultCamera = (k == i);
    }
}

int C3DScene::firstStageIndex() const
{
    for (int i = 0; i < count(); ++i)
        if (object(i)->isStage())
            return i;
    return -1;
}

// The kind is tested as well as the flag, because setters such as setBox change the kind but leave
// defaultCamera as it was.
int C3DScene::firstDefaultCameraIndex() const
{
    for (int i = 0; i < count(); ++i) {
        const C3DObject* object = this->object(i);
        if (object->kind == k3DObjectCamera && object->defaultCamera)
            return i;
    }
    return -1;
}

// ---- Adding primitives

namespace {

// Expects the shape to be set already: without faces placeOnGround would put the object at about
// minus one billion. The OR fills in the alpha, so 0x0040ff40 becomes 0xff40ff40.
C3DObject* finishPrimitive(C3DObject* object, uint32_t colour)
{
    object->color = colour | 0xff000000u;
    object->placeOnGround(0.0);
    return object;
}

} // namespace

C3DObject* addBoxObject(C3DScene& scene, uint32_t colour, int* index)
{
    C3DObject* object = scene.addObject(index);
    if (!object)
        return nullptr;
    // The shape goes between addObject, which has already made the object current and selected,
    // and finishPrimitive, which needs its faces. The three functions below keep the same order.
    object->setBox(100.0, 100.0, 100.0);
    return finishPrimitive(object, colour);
}

C3DObject* addPlaneObject(C3DScene& scene, uint32_t colour, int* index)
{
    C3DObject* object = scene.addObject(index);
    if (!object)
        return nullptr;
    object->setPlane(200.0, 200.0, 1, 1);
    return finishPrimitive(object, colour);
}

C3DObject* addRoofObject(C3DScene& scene, uint32_t colour, int* index)
{
    C3DObject* object = scene.addObject(index);
    if (!object)
        return nullptr;
    // The ridge fraction 0.5 of the depth 30 puts the ridge at 15, the middle.
    object->setRoof(100.0, 20.0, 30.0, 0.5);
    return finishPrimitive(object, colour);
}

C3DObject* addStairwayObject(C3DScene& scene, uint32_t colour, int* index)
{
    C3DObject* object = scene.addObject(index);
    if (!object)
        return nullptr;
    // Rise and depth are per step, so five steps of 20 climb 100 over a depth of 100.
    object->setStairway(100.0, 20.0, 20.0, 5);
    return finishPrimitive(object, colour);
}

} // namespace vemo
