// The 3D scene of a 3D vector object: a few simple solids (boxes, planes,
// roofs, stairways, loaded meshes) and stored camera placements, drawn onto
// the layer as a wireframe perspective guide.
//
// The world has y up with the ground at y = 0; lengths are centimetres,
// object and camera rotations radians, a camera's view angle degrees. The
// scene owns up to 1024 objects and tracks one current object; at most one
// object is selected and it is the current one.
//
// Reading and writing scenes in documents belongs to the document format; the
// stored names are noted here beside the fields they hold.
#pragma once

#include "core/numeric.h"
#include "core/ptr_array.h"
#include "objects/math3d.h"
#include "objects/mesh3d.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class C3DView;

// Object kinds; 0 until a setter runs, 6 is not used.
enum T3DObjectKind : int32_t {
    k3DObjectNone = 0,
    k3DObjectCamera = 1,   // a stored camera placement; never drawn or picked
    k3DObjectBox = 2,
    k3DObjectPlane = 3,    // on the ground; the stage when its stage flag is set
    k3DObjectRoof = 4,     // gable roof
    k3DObjectStairway = 5,
    k3DObjectMesh = 7,     // mesh loaded from a document
};

// The type name of a kind in documents ("camera", "box", "plane_xz", "roof",
// "stairway", "obj"); null for any other kind.
const char* objectKindTypeName(int kind);
// The kind of a stored type name; k3DObjectNone for an unknown name.
T3DObjectKind objectKindFromTypeName(const std::string& name);

// Line colours: objects added in the 3D dialog, and the stage of a new layer.
constexpr uint32_t default3DObjectColor = 0xff40ff40u;
constexpr uint32_t default3DSecondColor = 0xffd0d0d0u;

// Grid division counts are plain fields read from documents; whoever loops
// over them (the grid lines of the renderer) bounds them with this.
constexpr int k3DMaxGridDivisions = 1000;
constexpr int clampGridDivisions(int n)
{
    return n < 1 ? 1 : (n > k3DMaxGridDivisions ? k3DMaxGridDivisions : n);
}

// A camera placement: the orbit camera's values of the view.
struct T3DCamera {
    TVector3 target;                   // the point looked at ("ax", "ay", "az")
    double distance = 600.0;           // from the target back to the eye
    double rx = -30.0 / 360.0 * (2.0 * kPi); // pitch, -30 degrees
    double ry = 0.0;                   // yaw
    double rz = 0.0;                   // roll
    double angle = 90.0;               // view-angle parameter, degrees
};

// The five name counters from which the 3D dialog numbers new objects,
// stored as the attributes of an "ObjectCount" element.
struct T3DNameCounters {
    int camera = 0;
    int box = 0;
    int plane = 0;
    int roof = 0;
    int stairway = 0;
};

class C3DObject {
public:
    // Stored names of the document writer in quotes.
    T3DObjectKind kind = k3DObjectNone; // "type"
    T3DCamera camera;                   // kind 1 ("ax" .. "angle")
    bool defaultCamera = false;         // kind 1: the scene's default camera
    double boxSize[3] = {100.0, 100.0, 100.0};  // kind 2: width, height, depth ("x", "y", "z")
    double planeSize[2] = {200.0, 200.0};       // kind 3: along x and z ("x", "z")
    int planeColumns = 1;               // kind 3: grid cells of the mesh; not stored
    int planeRows = 1;
    bool stage = false;                 // kind 3: the ground of the scene ("stage")
    double roofSize[3] = {100.0, 20.0, 30.0};   // kind 4: width, ridge height, depth
    double roofRidge = 0.5;             // kind 4: ridge at this fraction of the depth ("m")
    double stairSize[3] = {100.0, 20.0, 20.0};  // kind 5: width, rise and depth of a step
    int stairSteps = 5;                 // kind 5 ("n")
    T3DBounds meshBounds;               // kind 7: of the stored vertices; not stored
    double meshSize[3] = {0.0, 0.0, 0.0};       // kind 7: displayed size ("x", "y", "z")
    double meshScale[3] = {1.0, 1.0, 1.0};      // kind 7: size / extent per axis; not stored
    uint32_t color = 0xffff0000u;       // wireframe colour, 0xAARRGGBB ("color")
    bool visible = true;                // drawn, shadowed and pickable ("visible")
    C3DVertexList vertices;             // ("Vertices", kind 7 only)
    C3DFaceList faces;                  // ("Mesh", kind 7 only)
    std::wstring name;                  // ("name")
    TVector3 position;                  // of the object's origin ("px", "py", "pz")
    double ry = 0.0;                    // yaw ("ry")
    double rx = 0.0;                    // pitch ("rx")
    double rz = 0.0;                    // roll ("rz")
    bool billboard = false;             // yaw follows the camera's when drawn
    int divLong = 1;                    // grid divisions along a quad's longer side
    int divShort = 1;                   // and along its shorter side

    C3DObject() { init(); }
    C3DObject(const C3DObject&) = delete;
    C3DObject& operator=(const C3DObject&) = delete;

    // The freshly initialised object: kind 0, red, visible, at the origin,
    // unturned, divisions 1, empty lists.
    void init();

    // Kind 1 with the view's placement; not the default camera.
    void setCamera(const C3DView& view);
    // Each sets its kind and parameters, then rebuilds the mesh.
    void setBox(double x, double y, double z);
    // columns and rows are clamped to 1 .. k3DMaxPlaneCells.
    void setPlane(double x, double z, int columns, int rows);
    void setRoof(double x, double y, double z, double m);
    // n is clamped to 0 .. k3DMaxStairSteps.
    void setStairway(double x, double y, double z, int n);
    // Kind 7 from copies of the lists, shown at size (x, y, z). Faces that
    // name a missing vertex, or are neither triangles nor quads, are dropped;
    // returns how many.
    int setMesh(const C3DVertexList& meshVertices, const C3DFaceList& meshFaces, double x,
                double y, double z);
    // Kind 7 at a new displayed size, the scale recomputed.
    void resizeMesh(double x, double y, double z);
    // The box between the bounds in the object's colour, kind 2; no face
    // normals and no box size (the outline of a selected mesh).
    void setBoxFromBounds(double minX, double maxX, double minY, double maxY, double minZ,
                          double maxZ);
    // Rebuilds a primitive's lists from its parameters and computes the face
    // normals. A mesh keeps its lists: they cannot be rebuilt from anything.
    void rebuildMesh();
    // Every value of other, the mesh rebuilt, and for a mesh copies of its
    // lists. Nothing for null or this object.
    void copyFrom(const C3DObject* other);
    // Moves the object up or down so that its lowest face vertex rests at
    // height h. Without faces the height becomes h - 999999999.9.
    void placeOnGround(double h);
    void moveXZ(double dx, double dz)
    {
        position.x += dx;
        position.z += dz;
    }
    void moveY(double dy) { position.y += dy; }

    bool isStage() const { return kind == k3DObjectPlane && stage; }
    bool isNotStage() const { return !isStage(); }
    bool canTransform() const { return !isStage() && kind != k3DObjectCamera; }

    // The world transform with the object's origin at pos and the given yaw:
    // mesh scale (kind 7), then pitch, yaw, roll about the turned Z axis.
    TMatrix4 worldTransform(const TVector3& pos, double yaw) const;
    TMatrix4 worldTransform() const { return worldTransform(position, ry); }

private:
    void updateMeshScale();
};

class C3DScene {
public:
    static constexpr int kCapacity = 1024;

    T3DNameCounters counters;

    C3DScene();
    ~C3DScene();
    C3DScene(const C3DScene&) = delete;
    C3DScene& operator=(const C3DScene&) = delete;

    int count() const { return m_objects.count(); }
    bool isEmpty() const { return count() == 0; }
    bool isFull() const { return count() >= kCapacity; }
    bool isValid(int i) const { return m_objects.isValid(i); }
    // The current index; it names an object only when isValid(current()).
    int current() const { return m_objects.current(); }
    // The current object (owned by the scene), or null in an empty scene.
    C3DObject* currentObject() const { return m_objects.currentItem(); }
    // The object at i (owned by the scene), or null outside 0 .. count - 1.
    C3DObject* object(int i) const { return m_objects.at(i); }
    bool isSelected(int i) const { return isValid(i) && m_selected[size_t(i)] != 0; }

    // Appends an initialised object and makes it current and selected; index
    // receives its position. Null, and nothing changed, when the scene is
    // full. The object is owned by the scene.
    C3DObject* addObject(int* index = nullptr);
    // Inserts a copy of the current object (name included) just after it and
    // makes the copy current; in an empty scene an initialised object at 0.
    // Null, and nothing changed, when the scene is full. Owned by the scene.
    C3DObject* duplicateCurrent(int* index = nullptr);
    // Deletes the current object; the one after it (or the new last one)
    // becomes current. When it was the default camera, the first camera left
    // takes over. Nothing in an empty scene.
    void deleteCurrent();
    // Deletes every object; counters 0.
    void clear();
    // A copy of other: counters, objects in order, the current index.
    void copyFrom(const C3DScene& other);
    // Makes i current and the only selected object; ignored outside the list.
    void select(int i);
    // Takes object from out and puts it in at to, its selection flag with
    // it; the objects between shift by one and to becomes current. False,
    // nothing changed, unless both are valid, different and the scene holds
    // two objects or more.
    bool moveObject(int from, int to);
    // The current object must not be a camera: when it is, object 0 becomes
    // current.
    void selectFirstIfCamera();
    int countOfKind(int kind) const;
    // Camera i becomes the default camera, every other camera not.
    void setDefaultCamera(int i);
    // -1 when there is none.
    int firstStageIndex() const;
    int firstDefaultCameraIndex() const;
    void resetCounters() { counters = T3DNameCounters(); }

private:
    TPtrSlots<C3DObject> m_objects;
    std::vector<uint8_t> m_selected; // one flag per object, in the same order
};

// New primitives with the default sizes, in colour (alpha forced to 255),
// standing on the ground; null when the scene is full. The object is owned by
// the scene; index receives its position.
C3DObject* addBoxObject(C3DScene& scene, uint32_t colour, int* index = nullptr);      // 100^3
C3DObject* addPlaneObject(C3DScene& scene, uint32_t colour, int* index = nullptr);    // 200 x 200
C3DObject* addRoofObject(C3DScene& scene, uint32_t colour, int* index = nullptr);     // 100, 20, 30
C3DObject* addStairwayObject(C3DScene& scene, uint32_t colour, int* index = nullptr); // 5 steps

} // namespace vemo
