// Opening files into document windows and saving them: what a damaged or
// unknown file does to the open documents, what an open file asks, and how
// a failed save reports itself.
#include "ui/commands/document_windows.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "color/color_manager.h"
#include "formats/kvp/kvp_document.h"
#include "formats/png/apng_writer.h"
#include "formats/png/png_reader.h"
#include "formats/psd/psd_writer.h"
#include "image/image32.h"
#include "support/unity_id.h"
#include "ui/app/app_state.h"
#include "ui/canvas/save_file_dialog.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/dialogs/apng_open/dialog_open_apng.h"
#include "ui/document_file_fixtures.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QRadioButton>
#include <QtGui/QImage>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QWidget>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

namespace {

using uitest::MessageRecorder;

// Answers the next DialogOpenApng once it is shown: Cancel, or OK with the
// radio button of the choice checked. Records whether conversion was on offer.
struct ApngChoiceAnswer {
    // Make it before the call that shows the dialog: that call blocks until the dialog closes, and
    // the queued answer runs from the dialog's own event loop.
    explicit ApngChoiceAnswer(TApngOpenChoice choice)
    {
        QTimer::singleShot(0, [this, choice] { answer(choice); });
    }
    void answer(TApngOpenChoice choice)
    {
        auto* dialog = qobject_cast<DialogOpenApng*>(QApplication::activeModalWidget());
        // Not up yet, or another modal window is in front: the cast gives null in both cases, and
        // it looks again 10 ms later.
        if (!dialog) {
            QTimer::singleShot(10, [this, choice] { answer(choice); });
            return;
        }
        shown = true;
        // Both states are read before a button is checked below, so convertDefault tells what the
        // dialog itself had chosen.
        convertOffered = dialog->radioConvert()->isEnabled();
        convertDefault = dialog->radioConvert()->isChecked();
        if (choice == kApngOpenCancel) {
            dialog->reject();
            return;
        }
        (choice == kApngOpenLoad ? dialog->radioLoad() : dialog->radioConvert())->setChecked(true);
        dialog->accept();
    }
    bool shown = false;
    bool convertOffered = false;
    bool convertDefault = false;
};

// Each test gets a temporary folder of its own with a sound good.kvp in it. Members are destroyed
// in reverse order: m_windows goes first, while the widgets it works with still live, and the
// folder goes last.
class DocumentFiles : public ::testing::Test, public uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Owned by m_parent through Qt's parent link, so the fixture never deletes it.
        m_area = new QMdiArea(&m_parent);
        m_windows = std::make_unique<DocumentWindows>(&m_parent, m_area, nullptr);
        ASSERT_TRUE(uitest::writeSampleKvp(file("good.kvp")));
    }

    QString file(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // A copy of the bytes of `from` cut to `keep` of its length.
    QString truncated(const QString& from, const char* name, double keep)
    {
        // The length is rounded down, so a keep of 0.0 writes an empty file and 0.5 the first
        // half.
        const QByteArray bytes = uitest::readFile(from);
        const QString path = file(name);
        EXPECT_TRUE(uitest::writeFile(path, bytes.left(int(bytes.size() * keep))));
        return path;
    }

    // Opens the sound sample and checks that nothing was said. The result may be null, so callers
    // assert on it before use.
    WidgetCanvas* openGood()
    {
        MessageRecorder messages;
        WidgetCanvas* canvas = m_windows->openFile(file("good.kvp"), false);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.joined().toStdString();
        return canvas;
    }

    QTemporaryDir m_dir;
    QWidget m_parent;
    QMdiArea* m_area = nullptr;
    std::unique_ptr<DocumentWindows> m_windows;
};

TEST_F(DocumentFiles, ADamagedOrUnknownFileShowsItsMessageAndTouchesNoOpenDocument)
{
    // A document opened beforehand is the witness: after each failed open it must still be the one
    // window, with its name, its layer and its unmodified state.
    WidgetCanvas* open = openGood();
    ASSERT_TRUE(open);
    ASSERT_EQ(open->document()->layerCount(), 1);
    const std::wstring openName = open->document()->name();

    {
        uitest::TSampleDoc sample;
        vemo::TPsdWriteOption options;
        ASSERT_TRUE(vemo::writePsd(file("whole.psd").toStdWString(), *sample.doc, options, nullptr, nullptr, nullptr));
    }
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(file("whole.png")));
    ASSERT_TRUE(small.save(file("huge.bmp")));
    {
        // A header announcing an image far over the limit a side.
        QByteArray bmp = uitest::readFile(file("huge.bmp"));
        // A BMP keeps its width in the four bytes from offset 18. The pixel data stays that of 16
        // x 16, so the size has to be judged from the header.
        const int32_t width = 30000;
        std::memcpy(bmp.data() + 18, &width, 4);
        ASSERT_TRUE(uitest::writeFile(file("huge.bmp"), bmp));
    }
    {
        // The right length, but an XML part that is not a document.
        QByteArray kvp = uitest::readFile(file("good.kvp"));
        // The XML begins right after the fixed header. Sixteen bytes are overwritten and none
        // added, so the file fails on its content and not on its size.
        std::memset(kvp.data() + vemo::kKvpHeaderSize, 'x', 16);
        ASSERT_TRUE(uitest::writeFile(file("scrambled.kvp"), kvp));
    }
    // The little-endian TIFF signature and nothing after it. The length is given because the
    // literal holds a zero byte, at which a plain string would end.
    ASSERT_TRUE(uitest::writeFile(file("cut.tif"), QByteArray("II*\0", 4)));
    // The plus sign is 43, the version number of BigTIFF where plain TIFF has 42 (an asterisk). It
    // is a kind the program does not take, so the reason differs from that of the cut file.
    ASSERT_TRUE(uitest::writeFile(file("big.tif"), QByteArray("II+\0\x08\0\x08\0\0\0\0\0\0\0\0\0", 16)));
    ASSERT_TRUE(uitest::writeFile(file("notes.xcf"), "gimp xcf v011"));
    // A still picture under the animation's suffix is reported as damaged, although a still PNG
    // named .png opens normally.
    ASSERT_TRUE(QFile::copy(file("whole.png"), file("still.apng")));
    // A sound header of a depth or colour mode the reader does not take.
    const auto psdWith = [&](const char* name, int offset, char value) {
        QByteArray psd = uitest::readFile(file("whole.psd"));
        // Depth and colour mode are two-byte big-endian numbers at offsets 22 and 24 of a PSD
        // header, so changing the low byte is enough: 16 at offset 23 makes the depth 16 bits, and
        // 9 at offset 25 makes the mode Lab.
        psd[offset] = value;
        EXPECT_TRUE(uitest::writeFile(file(name), psd));
        return file(name);
    };

    // With a reason the whole message is compared; with a null one, just its beginning.
    struct Case {
        QString path;
        const char* message;
        const char* reason; // after "Failed to open", a blank line and the path
    };
    const char* damaged = "The file is damaged, cut short or not a picture of its kind";
    const char* unsupported = "Pictures of this kind are not supported";
    const Case cases[] = {
        {truncated(file("good.kvp"), "short.kvp", 0.5), "Invalid KVP file", nullptr},
        {truncated(file("good.kvp"), "tiny.kvp", 0.0), "Invalid KVP file", nullptr},
        {file("scrambled.kvp"), "Invalid KVP file", nullptr},
        {truncated(file("whole.psd"), "short.psd", 0.05), "Failed to open", "Not a valid PSD file"},
        {psdWith("deep.psd", 23, 16), "Failed to open", "16-bit PSD files are not supported"},
        {psdWith("deeper.psd", 23, 32), "Failed to open", "32-bit PSD files are not supported"},
        {psdWith("lab.psd", 25, 9), "Failed to open",
         "PSD files in this color mode are not supported"},
        {truncated(file("whole.png"), "short.png", 0.5), "Failed to open", damaged},
        {file("huge.bmp"), "Failed to open", "The picture is too large"},
        {file("cut.tif"), "Failed to open", damaged},
        {file("big.tif"), "Failed to open", unsupported},
        {file("still.apng"), "Failed to open", damaged},
        {file("notes.xcf"), "Failed to open", unsupported},
        {file("missing.kvp"), "File does not exist", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        MessageRecorder messages;
        // Each failure gives a null canvas and exactly one message, so a reader's own complaint
        // must not be followed by a second, general one.
        EXPECT_EQ(m_windows->openFile(c.path, true), nullptr);
        ASSERT_EQ(messages.texts.size(), 1) << messages.joined().toStdString();
        if (c.reason) {
            EXPECT_EQ(messages.texts.first().toStdString(),
                      (QString::fromUtf8(c.message) + QStringLiteral("\n\n") + c.path + QStringLiteral("\n\n")
                       + QString::fromUtf8(c.reason))
                          .toStdString());
        } else {
            EXPECT_TRUE(messages.texts.first().startsWith(QString::fromUtf8(c.message)))
                << messages.joined().toStdString();
        }
        // None of them opened far enough to tell of a layer.
        EXPECT_FALSE(messages.texts.first().contains(QStringLiteral("Layer data is missing")))
            << messages.joined().toStdString();
        ASSERT_EQ(m_windows->canvasWindows().size(), 1);
        EXPECT_EQ(m_windows->canvasWindows().first(), open);
        EXPECT_EQ(open->document()->name(), openName);
        EXPECT_EQ(open->document()->layerCount(), 1);
        EXPECT_FALSE(open->document()->isModified());
    }
}

// A kvp with a damaged layer opens with what could be read and names the
// layer; Save then goes through the Save As dialog, and writing over the
// damaged file itself needs a Yes. Once saved under a name, Save is plain.
TEST_F(DocumentFiles, AKvpWithADamagedLayerOpensAndIsNotWrittenOverUnasked)
{
    {
        // A layer whose record says one tile a side while its pixels reach
        // the second column: that tile cannot be placed, the layer is
        // damaged. Ground is whole.
        uitest::TSampleDoc sample;
        // At 128 pixels a tile, this size gives two tiles a side.
        sample.doc->resetWithSize(256, 256);
        int pos = 0;
        vemo::CMangaLayer* ground = sample.doc->addLayer32(pos, false, false);
        vemo::CMangaLayer* sky = sample.doc->addLayer32(pos, false, false);
        ASSERT_TRUE(sky && ground);
        sky->setName(L"Sky");
        ground->setName(L"Ground");
        // Column 200 lies in the second tile, since 200 / 128 is 1, so the pixel falls outside
        // once the record says 128. Ground's pixel at (20, 30) is in the first tile, and its
        // record is left alone.
        sky->grid32.setPixel(200, 200, 0xFF405060u);
        ground->grid32.setPixel(20, 30, 0xFF102030u);
        vemo::TKvpSaveParam param;
        ASSERT_TRUE(vemo::saveKvpFile(*sample.doc, file("sky.kvp").toStdWString(), param));
        QByteArray kvp = uitest::readFile(file("sky.kvp"));
        const QByteArray from = R"(name="Sky" width="256" height="256")";
        // replace() changes nothing when the text is not found. Without this check, a writer that
        // puts the attributes in another order would leave the file whole and the test without a
        // damaged layer.
        ASSERT_TRUE(kvp.contains(from));
        // Equal length matters because the layer data follows the XML: it stays where it was.
        kvp.replace(from, R"(name="Sky" width="128" height="128")"); // the same length
        ASSERT_TRUE(uitest::writeFile(file("sky.kvp"), kvp));
    }
    const QString path = QDir::toNativeSeparators(file("sky.kvp"));
    const QByteArray before = uitest::readFile(path);
    // Taken now because sky.kvp is later written over with sound data, and the last step needs a
    // file that is still damaged.
    ASSERT_TRUE(uitest::writeFile(file("sky-copy.kvp"), before));
    // This recorder serves the whole test, so its texts are cleared by hand before the steps that
    // count messages again.
    MessageRecorder messages;
    WidgetCanvas* canvas = m_windows->openFile(path, true);
    ASSERT_TRUE(canvas) << messages.joined().toStdString();
    ASSERT_EQ(messages.texts.size(), 1) << messages.joined().toStdString();
    EXPECT_EQ(messages.texts.first().toStdString(),
              "Layer data is missing\n\nSky\n\nSave asks where to save it, so that the file is not "
              "written over unasked.");
    vemo::CMangaDoc& doc = *canvas->document();
    ASSERT_EQ(doc.layerCount(), 2);
    bool groundSeen = false;
    for (int i = 0; i < doc.layerCount(); ++i)
        if (doc.layerAt(i)->name() == L"Ground") {
            groundSeen = true;
            EXPECT_EQ(doc.layerAt(i)->grid32.getPixel(20, 30), 0xFF102030u);
        }
    EXPECT_TRUE(groundSeen);
    // Nobody has edited anything, but what is in memory no longer matches the file, so closing the
    // window has to ask.
    EXPECT_TRUE(doc.isModified());
    EXPECT_TRUE(canvas->needsSaveQuestion());
    EXPECT_TRUE(canvas->isFromDamagedFile());

    // Save: the Save As dialog, proposing the file's own name. Cancelled,
    // or that file chosen and the question answered No: nothing is written.
    struct {
        // The hook stands in for the Save As dialog: it notes the name proposed and gives back the
        // answer set here. Left unset, the answer counts as Cancel.
        QStringList proposals;
        QString answer;
    } dialog;
    // The hook is shared by the whole program and refers to the local dialog variable, so the
    // previous one is put back before the test ends.
    const TSaveFileDialogHook previous =
        setSaveFileDialogHook([&dialog](const QString&, const QString& proposal, const QStringList&) {
            dialog.proposals << proposal;
            return dialog.answer;
        });
    // No answer is set yet, so this is the cancelled dialog.
    EXPECT_FALSE(canvas->save());
    ASSERT_EQ(dialog.proposals.size(), 1);
    // The proposal is the file's own path without its suffix.
    EXPECT_EQ(dialog.proposals.first(), vemo::cutFileSuffix(path));
    messages.texts.clear();
    messages.setAnswer(QMessageBox::No);
    dialog.answer = path;
    // Now the dialog gives the damaged file itself, and the recorder says No to the question that
    // follows.
    EXPECT_FALSE(canvas->save());
    ASSERT_EQ(messages.texts.size(), 1) << messages.joined().toStdString();
    EXPECT_EQ(messages.texts.first().toStdString(),
              "This file was not read whole: saving over it keeps only what could be read. Save over it?");
    EXPECT_EQ(uitest::readFile(path), before);
    // A refused save leaves the mark on, so the next Save asks again.
    EXPECT_TRUE(canvas->isFromDamagedFile());

    // Yes: written over, with what was read; from then on Save writes
    // there at once.
    messages.setAnswer(QMessageBox::Yes);
    // The dialog still answers with the same path; the Yes is what lets the file be written.
    EXPECT_TRUE(canvas->save());
    EXPECT_NE(uitest::readFile(path), before);
    EXPECT_FALSE(canvas->isFromDamagedFile());
    EXPECT_FALSE(doc.isModified());
    dialog.proposals.clear();
    messages.texts.clear();
    // An empty list of proposals shows that the dialog was not raised, and no text that the
    // overwrite question was not asked again.
    EXPECT_TRUE(canvas->save());
    EXPECT_TRUE(dialog.proposals.isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.joined().toStdString();
    setSaveFileDialogHook(previous);

    // Opened as layers, the same file brings its layers and says it is damaged.
    EXPECT_EQ(canvas->openFilesAsLayers({file("sky-copy.kvp")}), 1);
    EXPECT_EQ(doc.layerCount(), 4);
    ASSERT_EQ(messages.texts.size(), 1) << messages.joined().toStdString();
    EXPECT_EQ(messages.texts.first().toStdString(),
              (QDir::toNativeSeparators(file("sky-copy.kvp"))
               + QStringLiteral("\n\nThe file is damaged, cut short or not a picture of its kind"))
                  .toStdString());
}

TEST_F(DocumentFiles, ADamagedLayeredPsdOpensWithWhatWasReadAndSaysItIsDamagedNamingTheFile)
{
    {
        uitest::TSampleDoc sample;
        vemo::TPsdWriteOption options;
        ASSERT_TRUE(vemo::writePsd(file("whole.psd").toStdWString(), *sample.doc, options, nullptr,
                                   nullptr, nullptr));
    }
    // The end of the merged picture is gone; the layers are whole.
    const QString cut = truncated(file("whole.psd"), "cut.psd", 0.97);
    MessageRecorder messages;
    WidgetCanvas* canvas = m_windows->openFile(cut, true);
    ASSERT_TRUE(canvas) << messages.joined().toStdString();
    ASSERT_EQ(messages.texts.size(), 1) << messages.joined().toStdString();
    EXPECT_EQ(
        messages.texts.first().toStdString(),
        (cut + QStringLiteral("\n\nThe file is damaged, cut short or not a picture of its kind"))
            .toStdString());
    EXPECT_GE(canvas->document()->layerCount(), 1);
}

TEST_F(DocumentFiles, WithEverySlotInUseOpenAndNewSayTheLimitAndHowManyAreOpen)
{
    // Opened while a slot is still free, so that good.kvp is an already open file in the first
    // block below.
    WidgetCanvas* open = openGood();
    ASSERT_TRUE(open);
    // Every slot left, taken; given back whatever the test finds.
    struct TakenSlots {
        // Takes slots until none is left, however many the open document and the rest of the
        // program hold.
        TakenSlots()
        {
            while (AppState::instance()->hasFreeSlot())
                slots.push_back(AppState::instance()->allocSlot());
        }
        // Runs even when a failed assertion leaves the test early. The slots belong to the shared
        // AppState, so keeping them would make later tests in the same process hit the limit.
        ~TakenSlots()
        {
            for (vemo::CDocumentSlot* slot : slots)
                AppState::instance()->releaseSlot(slot);
        }
        std::vector<vemo::CDocumentSlot*> slots;
    } taken;
    const std::string limit = "32 documents are open, the most that can be open at once: close one "
                              "to open or make another.";
    {
        MessageRecorder messages;
        EXPECT_EQ(m_windows->openFile(file("good.kvp"), true), nullptr);
        // The question about the file being open comes first, and the limit is told after it has
        // been answered.
        ASSERT_EQ(messages.texts.size(), 2) << messages.joined().toStdString();
        EXPECT_TRUE(messages.texts.first().contains(QStringLiteral("already opened")));
        EXPECT_EQ(messages.texts.last().toStdString(), limit);
    }
    {
        ASSERT_TRUE(uitest::writeSampleKvp(file("other.kvp")));
        MessageRecorder messages;
        EXPECT_EQ(m_windows->openFile(file("other.kvp"), true), nullptr);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts.first().toStdString(), limit);
    }
    // Each lambda has a type of its own; wrapping them in std::function gives the list one element
    // type to loop over.
    for (const auto& make : {std::function<void()>([&] { m_windows->newCanvas(); }),
                             std::function<void()>([&] { m_windows->newCanvasFromClipboard(); })}) {
        MessageRecorder messages;
        make();
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts.first().toStdString(), limit);
    }
    // None of the four attempts may leave an empty window behind.
    EXPECT_EQ(m_windows->canvasWindows().size(), 1);
}

TEST_F(DocumentFiles, AFlatPictureOpensAsOneLayerWithItsPixels)
{
    QImage picture(20, 12, QImage::Format_ARGB32);
    picture.fill(QColor(0x20, 0x40, 0xC0));
    picture.setPixel(3, 4, qRgba(0xFF, 0x00, 0x00, 0xFF));
    // The last pixel of the last row, so reading it back also shows that the picture arrived to
    // its far corner.
    picture.setPixel(19, 11, qRgba(0x00, 0x00, 0x00, 0x00));
    // 300 dots per inch, which the document takes.
    picture.setDotsPerMeterX(11811);
    picture.setDotsPerMeterY(11811);
    ASSERT_TRUE(picture.save(file("flat.png")));
    ASSERT_TRUE(picture.save(file("flat.bmp")));
    for (const char* name : {"flat.png", "flat.bmp"}) {
        SCOPED_TRACE(name);
        MessageRecorder messages;
        WidgetCanvas* canvas = m_windows->openFile(file(name), true);
        ASSERT_TRUE(canvas) << messages.joined().toStdString();
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.joined().toStdString();
        vemo::CMangaDoc* doc = canvas->document();
        ASSERT_EQ(doc->width(), 20);
        ASSERT_EQ(doc->height(), 12);
        ASSERT_EQ(doc->layerCount(), 1);
        // 11811 dots per metre x 0.0254 is 299.9994, so the conversion has to round: cutting off
        // the fraction would give 299.
        EXPECT_EQ(doc->dpi(), 300);
        const vemo::CImageTile32& pixels = doc->currentLayer()->grid32;
        EXPECT_EQ(pixels.getPixel(0, 0), 0xFF2040C0u);
        EXPECT_EQ(pixels.getPixel(3, 4), 0xFFFF0000u);
        // BMP keeps no alpha.
        EXPECT_EQ(pixels.getPixel(19, 11) >> 24, std::strcmp(name, "flat.png") == 0 ? 0u : 0xFFu);
        // The layer made while opening is not a step to undo; otherwise one undo would empty the
        // new document.
        EXPECT_FALSE(canvas->core()->canUndo());
    }
}

TEST_F(DocumentFiles, AFileOpenAlreadyAsksAndCancelKeepsTheOneWindow)
{
    WidgetCanvas* open = openGood();
    ASSERT_TRUE(open);
    {
        // The recorder answers the question with Cancel, so no canvas comes back and the window
        // count stays at one.
        MessageRecorder messages(QMessageBox::Cancel);
        EXPECT_EQ(m_windows->openFile(file("good.kvp"), false), nullptr);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts.first().startsWith(QStringLiteral("good.kvp is already opened")))
            << messages.joined().toStdString();
        EXPECT_EQ(m_windows->canvasWindows().size(), 1);
    }
    MessageRecorder messages(QMessageBox::Ok);
    WidgetCanvas* second = m_windows->openFile(file("good.kvp"), false);
    ASSERT_TRUE(second);
    // OK opens the file a second time as an independent document, not as another view of the
    // first.
    EXPECT_NE(second->document(), open->document());
    EXPECT_EQ(m_windows->canvasWindows().size(), 2);
    // Two documents of the same file need different ids, or their autosaves could not be told
    // apart.
    EXPECT_NE(second->autosaveIdText(), open->autosaveIdText());
}

TEST_F(DocumentFiles, AFailedSaveSaysSoAndTheDocumentStaysModified)
{
    WidgetCanvas* canvas = openGood();
    ASSERT_TRUE(canvas);
    vemo::CMangaDoc* doc = canvas->document();
    // A document just opened is unmodified, so without this the check after each failure could not
    // show that the state was kept.
    doc->setModified();
    const std::wstring name = doc->name();
    const QString locked = file("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Without write permission the folder can be entered and listed, but no file can be made in
    // it. This holds for an ordinary user; root is not stopped by it.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    // A read-only file of the user's, which a failed save must leave whole.
    const QString kept = file("kept.kvp");
    {
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's old file");
    }
    // The folder around this file stays writable. On a POSIX system a new file could be renamed
    // over this one all the same, so the save has to heed the permission of the file itself.
    ASSERT_TRUE(QFile::setPermissions(kept, QFileDevice::ReadOwner));

    struct Case {
        const char* target;
        int reason; // the system's error behind the failure; 0 for none
        // Cases that give two values get the normal writer through this default.
        bool normalWriter = true; // false: the kvp's fast writer
    };
    // The folder "missing" is never made, hence ENOENT. The TIFF target has reason 0: its message
    // carries neither a reason nor an error code.
    const Case cases[] = {
        {"locked/a.kvp", EACCES}, {"locked/a.kvp", EACCES, false}, {"locked/a.png", EACCES},
        {"locked/a.bmp", EACCES}, {"locked/a.jpg", EACCES},        {"locked/a.psd", EACCES},
        {"missing/a.kvp", ENOENT}, {"missing/a.kvp", ENOENT, false}, {"locked/a.tif", 0},
        {"kept.kvp", EACCES},     {"kept.kvp", EACCES, false},
    };
    for (const Case& c : cases) {
        const char* target = c.target;
        SCOPED_TRACE(target);
        SCOPED_TRACE(c.normalWriter ? "normal writer" : "fast writer");
        // Asked before the save, so that a file left behind by a failed save is not taken for an
        // old one. Of these targets, kept.kvp alone is there beforehand.
        const bool existed = QFile::exists(file(target));
        MessageRecorder messages;
        // The last argument asks for the path to be adopted, yet a failed save must leave the
        // document's name as it was.
        EXPECT_FALSE(canvas->saveDocument(file(target), c.normalWriter, true));
        // One warning: the file, the reason in the user's words, that the
        // file there before is untouched, and the writer's code.
        ASSERT_EQ(messages.texts.size(), 1) << messages.joined().toStdString();
        QString expected = QStringLiteral("Failed to save\n\n(There is a possibility to be saved under a "
                                          "different name)\n\n")
                           + file(target);
        // Missing permission has a wording of the program's own; for another error the system's
        // text is expected, as with ENOENT.
        if (c.reason == EACCES)
            expected += QStringLiteral("\n\nThere is no permission to write there.");
        else if (c.reason)
            expected += QStringLiteral("\n\n") + qt_error_string(c.reason);
        if (existed)
            expected += QStringLiteral("\n\nThe file that was there before is untouched.");
        if (c.reason)
            expected += QStringLiteral("\n\nError Code = 100");
        EXPECT_EQ(messages.texts.first().toStdString(), expected.toStdString());
        EXPECT_TRUE(doc->isModified());
        EXPECT_EQ(doc->name(), name);
        if (existed) {
            QFile old(kept);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("the user's old file"));
        } else {
            // A failure must not leave a partly written file under the target's name.
            EXPECT_FALSE(QFile::exists(file(target)));
        }
    }
    // Gives the owner write permission back before the temporary folder is cleared away with the
    // fixture.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DocumentFiles, ASaveWithItsPathAdoptedNamesTheDocumentAndClearsModified)
{
    WidgetCanvas* canvas = openGood();
    ASSERT_TRUE(canvas);
    vemo::CMangaDoc* doc = canvas->document();
    struct Case {
        const char* name;
        bool adopt;
    };
    for (const Case& c : {Case{"copy.kvp", false}, Case{"saved.kvp", true}, Case{"saved.png", true},
                          Case{"saved.psd", true}}) {
        SCOPED_TRACE(c.name);
        // Set anew in each round, because an adopting save in the round before has cleared it.
        doc->setModified();
        const std::wstring before = doc->name();
        MessageRecorder messages;
        ASSERT_TRUE(canvas->saveDocument(file(c.name), true, c.adopt)) << messages.joined().toStdString();
        EXPECT_TRUE(QFile::exists(file(c.name)));
        // The name is the full path. A save that does not adopt is a copy on the side: the
        // document keeps its old name and stays modified.
        EXPECT_EQ(doc->name(), c.adopt ? file(c.name).toStdWString() : before);
        EXPECT_EQ(doc->isModified(), !c.adopt);
    }
    // Returning true is not enough: the kvp is read back and must hold its one layer, and the PNG
    // must have the sample's size of 64 x 48.
    EXPECT_TRUE(vemo::verifyKvpLayers(file("saved.kvp").toStdWString(), 1));
    EXPECT_EQ(QImage(file("saved.png")).size(), QSize(64, 48));
}

TEST_F(DocumentFiles, AWindowThatOutlivesItsDocumentWindowsClosesWithoutReachingThem)
{
    // The windows belong to the widget tree, not to the object that opened
    // them; when it goes first, their closing must not call into it.
    WidgetCanvas* canvas = openGood();
    ASSERT_TRUE(canvas);
    ASSERT_NE(canvas->host(), nullptr);
    // Destroying the DocumentWindows object has to clear the host pointer of the windows that live
    // on, as the next check shows.
    m_windows.reset();
    EXPECT_EQ(canvas->host(), nullptr);
    // Deleting the window runs its closing with no host. A QObject also takes itself off its
    // parent's list, so the widget tree does not delete it again.
    delete canvas;
}

TEST_F(DocumentFiles, OnlyAKvpSaveTakesTheLayersChangedMarks)
{
    // The fast kvp save copies the chunks of unmarked layers from the file
    // it replaces; a flat or PSD save that cleared the marks would make it
    // keep stale pixels.
    WidgetCanvas* canvas = openGood();
    ASSERT_TRUE(canvas);
    vemo::CMangaDoc* doc = canvas->document();
    for (const char* flat : {"copy.png", "copy.psd", "copy.bmp"}) {
        SCOPED_TRACE(flat);
        // Marked again in each round, so that the result for one format does not depend on the one
        // before it.
        doc->markAllLayersChanged();
        MessageRecorder messages;
        ASSERT_TRUE(canvas->saveDocument(file(flat), true, false)) << messages.joined().toStdString();
        EXPECT_TRUE(doc->layerAt(0)->isChanged());
    }
    MessageRecorder messages;
    // The fast writer saves over the document's own file, the case in which chunks are copied from
    // the file being replaced.
    ASSERT_TRUE(canvas->saveDocument(file("good.kvp"), false, true)) << messages.joined().toStdString();
    // The file now holds the pixels in memory, so the mark has done its work and may go.
    EXPECT_FALSE(doc->layerAt(0)->isChanged());
}

} // namespace

namespace {

// The CRC-32 of PNG chunks.
uint32_t crc32(const char* data, int n)
{
    // The checksum starts with all bits set and is inverted at the end, as the PNG standard asks.
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < n; ++i) {
        crc ^= uint8_t(data[i]);
        // Works one bit at a time, lowest first. Taking the low bit from 0 gives all ones when it
        // is 1 and 0 when it is 0, so the polynomial is mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A three-frame animation of 8 x 6 whose frames are red, green and blue.
bool writeThreeFrameApng(const QString& path)
{
    vemo::CApngWriter writer;
    if (!writer.open(path.toStdWString(), 10, 0))
        return false;
    for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        vemo::CImage32 frame;
        // A failed allocation ends the fixture with false, which the callers assert on.
        if (!frame.resize(8, 6))
            return false;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                frame.setPixel(x, y, colour);
        if (!writer.addFrame(frame, 1))
            return false;
    }
    // The file counts as made once finish() has succeeded, not when the last frame was added.
    return writer.finish();
}

} // namespace

TEST_F(DocumentFiles, AnAnimatedPngLoadsItsFramesAsLayersOrFrameFolders)
{
    ASSERT_TRUE(writeThreeFrameApng(file("anim.png")));
    // The same bytes under both suffixes, so a difference in the result comes from the answers and
    // not from the file.
    ASSERT_TRUE(QFile::copy(file("anim.png"), file("anim.apng")));
    struct Case {
        const char* name;
        QMessageBox::StandardButton folders;
        // Three frames give 3 layers without folders, and 6 with them: a layer and a folder for
        // each frame.
        int layers;
    };
    const Case cases[] = {{"anim.png", QMessageBox::No, 3}, {"anim.apng", QMessageBox::Yes, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList recent;
        m_windows->setRecentFileSink([&](const QString& path) { recent << path; });
        // The recorder answers the question about folders, while the next object answers the
        // dialog that comes before it.
        MessageRecorder messages(c.folders);
        ApngChoiceAnswer choice(kApngOpenLoad);
        WidgetCanvas* canvas = m_windows->openFile(file(c.name), true);
        ASSERT_TRUE(canvas) << messages.joined().toStdString();
        EXPECT_TRUE(choice.shown);
        // Nothing converts here, so only loading is offered.
        EXPECT_FALSE(choice.convertOffered);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts.first(), QStringLiteral("Create a folder?"));
        vemo::CMangaDoc* doc = canvas->document();
        ASSERT_EQ(doc->layerCount(), c.layers);
        EXPECT_EQ(doc->width(), 8);
        EXPECT_EQ(doc->height(), 6);
        // The distance between two frames' layers: 1 without folders, 2 with them. Frame 1 with
        // folders is at index 2 and its folder at index 3, just above.
        const int step = c.layers / 3;
        const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
        for (int i = 0; i < 3; ++i) {
            const vemo::CMangaLayer* layer = doc->layerAt(i * step);
            EXPECT_EQ(layer->grid32.getPixel(4, 3), colours[i]) << i;
            if (step == 2) {
                EXPECT_EQ(layer->parentId(), doc->layerAt(i * step + 1)->id()) << i;
            }
        }
        // The path is reported once and with the system's own separators.
        EXPECT_EQ(recent, QStringList{QDir::toNativeSeparators(file(c.name))});
    }
}

TEST_F(DocumentFiles, AnAnimatedPngConvertedOrCancelledMakesNoWindow)
{
    ASSERT_TRUE(writeThreeFrameApng(file("anim.png")));
    QStringList converted;
    // With a converter set, the dialog offers conversion and has it chosen from the start, unlike
    // in the test above, which sets none.
    m_windows->setApngConverter([&](const QString& path) { converted << path; });
    QStringList recent;
    m_windows->setRecentFileSink([&](const QString& path) { recent << path; });
    for (TApngOpenChoice answer : {kApngOpenCancel, kApngOpenConvert}) {
        MessageRecorder messages;
        ApngChoiceAnswer choice(answer);
        EXPECT_EQ(m_windows->openFile(file("anim.png"), true), nullptr);
        EXPECT_TRUE(choice.convertOffered);
        EXPECT_TRUE(choice.convertDefault);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.joined().toStdString();
    }
    // One entry after two rounds: Cancel does not reach the converter, and Convert hands it the
    // path once.
    EXPECT_EQ(converted, QStringList{file("anim.png")});
    EXPECT_TRUE(m_windows->canvasWindows().isEmpty());
    // A file that made no window does not count as recently opened.
    EXPECT_TRUE(recent.isEmpty());
}

TEST_F(DocumentFiles, AnAnimationAnnouncingMoreThanMemoryHoldsIsRefusedBeforeDecoding)
{
    ASSERT_TRUE(writeThreeFrameApng(file("anim.png")));
    QByteArray bytes = uitest::readFile(file("anim.png"));
    // IHDR's width and height (offsets 16 and 20) raised to 60000 x 60000
    // with its CRC mended; the image data stays that of 8 x 6, so decoding
    // would fail anyway: the refusal must come before it.
    const char side[4] = {0x00, 0x00, char(0xEA), 0x60};
    bytes.replace(16, 4, QByteArray(side, 4));
    bytes.replace(20, 4, QByteArray(side, 4));
    // A chunk's CRC covers its type and data but not its length field: 4 + 13 = 17 bytes from
    // offset 12. The CRC itself therefore sits at 12 + 17 = 29.
    const uint32_t crc = crc32(bytes.constData() + 12, 17);
    const char crcBytes[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    bytes.replace(29, 4, QByteArray(crcBytes, 4));
    ASSERT_TRUE(uitest::writeFile(file("huge.png"), bytes));
    int width = 0, height = 0, frames = 0, plays = 0;
    // The changed header must still be read as an animation. Otherwise the file would be turned
    // away earlier, for a reason other than its size.
    ASSERT_TRUE(vemo::readApngInfo(file("huge.png").toStdWString(), width, height, frames, plays));
    ASSERT_EQ(width, 60000);
    MessageRecorder messages;
    ApngChoiceAnswer choice(kApngOpenLoad);
    EXPECT_EQ(m_windows->openFile(file("huge.png"), true), nullptr);
    ASSERT_EQ(messages.texts.size(), 1);
    // One frame of 60000 x 60000 at four bytes a pixel needs 14.4 billion bytes.
    EXPECT_TRUE(messages.texts.first().startsWith(QStringLiteral("Memory Error"))) << messages.joined().toStdString();
    EXPECT_TRUE(m_windows->canvasWindows().isEmpty());
}

TEST_F(DocumentFiles, OpenAsLayerAddsPicturesAndDocumentsEachAsOneUndoStep)
{
    WidgetCanvas* canvas = openGood();
    ASSERT_TRUE(canvas);
    vemo::CMangaDoc* doc = canvas->document();
    QImage picture(10, 8, QImage::Format_ARGB32);
    picture.fill(QColor(0x10, 0x80, 0x30));
    ASSERT_TRUE(picture.save(file("leaf.png")));
    // The upper-case suffix must be recognised too, and the layer keeps the name as it is written
    // on disk.
    ASSERT_TRUE(picture.save(file("leaf.BMP")));
    ASSERT_TRUE(uitest::writeFile(file("notes.txt"), "plain words"));

    struct Case {
        const char* name;
        int added; // layers the file adds
        const wchar_t* layerName;
    };
    const Case cases[] = {
        {"leaf.png", 1, L"leaf.png"},
        {"leaf.BMP", 1, L"leaf.BMP"},
        {"good.kvp", 1, nullptr},
        {"notes.txt", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken in each round, because the layers of earlier files stay in the document.
        const int before = doc->layerCount();
        MessageRecorder messages;
        // Counts the files that were opened. A file that is no picture adds nothing and here
        // raises no message.
        EXPECT_EQ(canvas->openFilesAsLayers({file(c.name)}), c.added > 0 ? 1 : 0);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.joined().toStdString();
        ASSERT_EQ(doc->layerCount(), before + c.added);
        if (c.layerName) {
            const vemo::CMangaLayer* layer = doc->currentLayer();
            EXPECT_EQ(layer->name(), c.layerName);
            EXPECT_EQ(layer->type(), vemo::kLayerType32Bit);
            // (9, 7) is the last pixel of the 10 x 8 picture and (10, 8) the first one past its
            // corner, so the picture lies at the top left with nothing around it.
            EXPECT_EQ(layer->grid32.getPixel(9, 7), 0xFF108030u);
            EXPECT_EQ(layer->grid32.getPixel(10, 8), 0u);
            // A picture smaller than the canvas gets a layer of the canvas's size.
            EXPECT_EQ(layer->grid32.width, doc->width());
            EXPECT_EQ(layer->grid32.height, doc->height());
        }
        // With nothing added there is no step of this file's, and an undo would take back the file
        // before it.
        if (c.added == 0)
            continue;
        // One step back takes the whole file away, one forward brings it back.
        (void)canvas->core()->undo();
        EXPECT_EQ(doc->layerCount(), before);
        (void)canvas->core()->redo();
        ASSERT_EQ(doc->layerCount(), before + c.added);
        if (c.layerName) {
            // New layers go on top, so the first one added has the old layer count as its index.
            EXPECT_EQ(doc->layerAt(before)->name(), c.layerName);
            EXPECT_EQ(doc->layerAt(before)->grid32.getPixel(9, 7), 0xFF108030u);
        }
    }
}

TEST_F(DocumentFiles, OpenAsLayerRefusesADocumentWhereTheCurrentLayerSitsInAFolder)
{
    WidgetCanvas* canvas = openGood();
    ASSERT_TRUE(canvas);
    vemo::CMangaDoc* doc = canvas->document();
    int pos = 0;
    const vemo::CMangaLayer* folder = doc->addFolder(pos, false);
    ASSERT_TRUE(folder);
    // Being in a folder is a matter of the parent id, not of the position in the list. Adding a
    // document's layers at such a place is refused as a whole.
    doc->layerAt(0)->setParentId(folder->id());
    doc->setCurrentLayer(0);
    const int before = doc->layerCount();
    MessageRecorder messages;
    EXPECT_EQ(canvas->openFilesAsLayers({file("good.kvp")}), 0);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.first(), QStringLiteral("Cannot add to this layer position"));
    EXPECT_EQ(doc->layerCount(), before);
    // A refusal must not leave an empty step in the history.
    EXPECT_FALSE(canvas->core()->canUndo());
}

TEST_F(DocumentFiles, TheCanvasWindowTurnsTheWholeCanvasAsOneUndoStep)
{
    WidgetCanvas* canvas = openGood();
    ASSERT_TRUE(canvas);
    vemo::CMangaDoc* doc = canvas->document();
    // Written straight into the pixels, so it makes no undo step. Its two coordinates differ, so a
    // turn and a flip put it in different places.
    doc->layerAt(0)->grid32.setPixel(5, 7, 0xFFABCDEFu);
    const int width = doc->width(), height = doc->height();
    canvas->rotateCanvasRight();
    ASSERT_EQ(doc->width(), height);
    ASSERT_EQ(doc->height(), width);
    // A right turn takes (x, y) to (height - 1 - y, x). In the 64 x 48 sample, (5, 7) goes to (40,
    // 5).
    EXPECT_EQ(doc->layerAt(0)->grid32.getPixel(height - 1 - 7, 5), 0xFFABCDEFu);
    canvas->mirrorCanvas();
    // The canvas is now 48 wide, so mirroring takes column 40 to 47 - 40 = 7.
    EXPECT_EQ(doc->layerAt(0)->grid32.getPixel(7, 5), 0xFFABCDEFu);
    // The size returns but the picture stays mirrored, so the pixel is not compared again until
    // the steps are undone.
    canvas->rotateCanvasLeft();
    EXPECT_EQ(doc->width(), width);
    (void)canvas->core()->undo();
    (void)canvas->core()->undo();
    (void)canvas->core()->undo();
    // Three undos use up the history: each command was one step, whatever number of layers it
    // turned.
    EXPECT_FALSE(canvas->core()->canUndo());
    EXPECT_EQ(doc->width(), width);
    EXPECT_EQ(doc->height(), height);
    EXPECT_EQ(doc->layerAt(0)->grid32.getPixel(5, 7), 0xFFABCDEFu);
}

// savePng writes a one-frame animation: a still picture, opened without the
// animation question.
TEST_F(DocumentFiles, APngOfOneFrameOpensAsAPictureWithTheColourProfileItCarries)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number length = 0;
    // With no buffer this call just reports the size needed; the second call fills the vector made
    // to that size.
    cmsSaveProfileToMem(srgb, nullptr, &length);
    std::vector<uint8_t> profile(length);
    cmsSaveProfileToMem(srgb, profile.data(), &length);
    cmsCloseProfile(srgb);
    vemo::CColorManager source;
    ASSERT_TRUE(source.setRgbProfileData(profile.data(), profile.size()));
    vemo::CImage32 image(4, 3);
    image.fill(0xFF336699u);
    ASSERT_TRUE(vemo::savePng(file("tagged.png").toStdWString(), image, &source));
    ASSERT_TRUE(vemo::savePng(file("plain.png").toStdWString(), image, nullptr));
    for (const char* name : {"tagged.png", "plain.png"}) {
        SCOPED_TRACE(name);
        MessageRecorder messages;
        WidgetCanvas* canvas = m_windows->openFile(file(name), false);
        ASSERT_TRUE(canvas) << messages.joined().toStdString();
        // An untagged picture must leave the profile empty, and not with a default or with that of
        // the file opened before.
        EXPECT_EQ(canvas->document()->colorManager()->rgbProfileData(),
                  std::strcmp(name, "tagged.png") == 0 ? source.rgbProfileData() : std::vector<uint8_t>());
    }
}

// A JPEG carries its profile in APP2 segments: the opened document takes
// it, and a JPEG without one leaves the document's slot empty.
TEST_F(DocumentFiles, AJpegOpensWithTheColourProfileItCarries)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number length = 0;
    cmsSaveProfileToMem(srgb, nullptr, &length);
    std::vector<uint8_t> profile(length);
    cmsSaveProfileToMem(srgb, profile.data(), &length);
    cmsCloseProfile(srgb);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(0xFF336699u);
    // The plain file serves both as the case without a profile and as the source of the tagged
    // one.
    ASSERT_TRUE(picture.save(file("plain.jpg"), "JPG"));
    QFile plain(file("plain.jpg"));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray bytes = plain.readAll();
    ASSERT_TRUE(bytes.startsWith(QByteArray("\xFF\xD8", 2)));
    // An ICC segment begins with this name and its zero byte, 12 bytes in all, then the number of
    // the piece and the count of pieces. Here the whole profile is piece 1 of 1.
    QByteArray body = QByteArray("ICC_PROFILE\0", 12) + char(1) + char(1)
                      + QByteArray(reinterpret_cast<const char*>(profile.data()), int(profile.size()));
    // The length field counts its own two bytes but not the marker. A body of 600 bytes gives 602,
    // or 0x025A, stored as 02 5A. The field has 16 bits, so a single segment holds a small profile
    // such as this one.
    const int size = body.size() + 2;
    const QByteArray segment = QByteArray("\xFF\xE2", 2) + char(size >> 8) + char(size & 0xFF) + body;
    QFile tagged(file("tagged.jpg"));
    ASSERT_TRUE(tagged.open(QIODevice::WriteOnly));
    // The segment goes straight after the two bytes of the start marker, and the rest of the
    // picture follows unchanged.
    ASSERT_EQ(tagged.write(bytes.left(2) + segment + bytes.mid(2)), bytes.size() + segment.size());
    tagged.close();
    for (const char* name : {"tagged.jpg", "plain.jpg"}) {
        SCOPED_TRACE(name);
        MessageRecorder messages;
        WidgetCanvas* canvas = m_windows->openFile(file(name), false);
        ASSERT_TRUE(canvas) << messages.joined().toStdString();
        // The bytes must come back exactly as embedded, without the segment's name and piece
        // numbers.
        EXPECT_EQ(canvas->document()->colorManager()->rgbProfileData(),
                  std::strcmp(name, "tagged.jpg") == 0 ? profile : std::vector<uint8_t>());
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
