// A 3D layer as the canvas shows it and as a kvp file keeps it: the layer's
// image, through which the canvas shows it, is its objects drawn afresh
// after the layer is added and after each edit of its scene, and a saved
// and reopened document gives back the same image and the same scene.
#include "edit_command_fixture.h"

#include "commands/edit_command.h"
#include "commands/layer_commands.h"
#include "commands/text_edit_commands.h"
#include "formats/kvp/kvp_document.h"
#include "objects/every_kind_layer.h"
#include "objects/scene3d.h"
#include "objects/vector_object.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace {

// The hash of the layer's image, and the hash after its objects are drawn
// into it again: equal when the image shows the objects as they are.
struct TShown {
    uint64_t held = 0;
    uint64_t fresh = 0;
};

TShown shownOf(CMangaLayer& layer)
{
    TShown s;
    s.held = pixelHash(layer.grid32);
    layer.updateVectorImage();
    s.fresh = pixelHash(layer.grid32);
    return s;
}

// A box added and the camera turned, as the 3D dialog leaves an object.
void addBoxAndOrbit(CVectorObject& object, void*)
{
    C3DObject* box = addBoxObject(*object.scene, default3DObjectColor);
    ASSERT_NE(box, nullptr);
    box->setBox(60, 120, 80);
    box->position = TVector3(90, 0, -40);
    box->placeOnGround(0.0);
    T3DCamera camera = object.view3D.cameraRecord();
    camera.ry -= 0.6;
    camera.rx -= 0.2;
    object.view3D.setFromCamera(camera);
}

class Object3DLayer : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_NE(addLayerCommand(&bench.controller, kAdd3DLayer), 0u);
        layerIndex = bench->currentLayerIndex();
        object = find3DObject(&bench.controller, layerIndex, objectIndex);
        ASSERT_NE(object, nullptr);
    }
    CMangaLayer& layer() { return *bench->layerAt(layerIndex); }

    TCommandBench bench{{{k32, kTopLevel, kCurrent | kContent}}, 400, 300};
    int layerIndex = -1;
    int objectIndex = -1;
    CVectorObject* object = nullptr;
};

TEST_F(Object3DLayer, TheCanvasShowsTheSceneAfterTheAddAndEachEdit)
{
    // Added: the stage and its box are drawn, not an empty layer.
    ASSERT_FALSE(object->content32.width == 0);
    const TShown added = shownOf(layer());
    EXPECT_EQ(added.held, added.fresh);
    EXPECT_TRUE(layer().grid32.hasContent());

    ASSERT_NE(commit3DEdit(&bench.controller, layerIndex, objectIndex, addBoxAndOrbit, nullptr), 0u);
    ASSERT_EQ(object->scene->count(), 3);
    const TShown edited = shownOf(layer());
    EXPECT_EQ(edited.held, edited.fresh);
    EXPECT_NE(edited.held, added.held);

    // A refresh of the current object draws the layer again as well.
    object->view3D.distance = 900;
    object->view3D.updateEye();
    refreshCurrentVectorObject(bench.doc.doc.get());
    const TShown refreshed = shownOf(layer());
    EXPECT_EQ(refreshed.held, refreshed.fresh);
    EXPECT_NE(refreshed.held, edited.held);
}

TEST_F(Object3DLayer, ASavedSceneReopensWithTheSamePixelsAndScene)
{
    ASSERT_NE(commit3DEdit(&bench.controller, layerIndex, objectIndex, addBoxAndOrbit, nullptr), 0u);
    const std::wstring file = path("scene.kvp");
    TKvpSaveParam save;
    ASSERT_TRUE(saveKvpFile(*bench, file, save)) << "error code " << save.errorCode;

    TPartsBundle parts;
    CMangaDoc back{&parts};
    TKvpLoadParam load;
    ASSERT_TRUE(openKvp(back, file, load, nullptr));
    ASSERT_EQ(back.layerCount(), bench->layerCount());
    const CMangaLayer& reopened = *back.layerAt(layerIndex);
    ASSERT_EQ(reopened.vectorObjects().objects().count(), 1);
    const CVectorObject& o = *reopened.vectorObjects().objects().at(0);
    ASSERT_NE(o.scene, nullptr);
    EXPECT_EQ(o.scene->count(), 3);
    // Pixels of the layer and of the object, the view and every scene value;
    // the outline is what a canvas view last built for its handles.
    EXPECT_EQ(pixelHash(reopened.grid32), pixelHash(layer().grid32));
    EXPECT_EQ(pixelHash(o.content32), pixelHash(object->content32));
    object->outline.clear();
    EXPECT_EQ(describeObject(o), describeObject(*object));
}

} // namespace
