// The canvas window's exports and save questions, answered the way a user
// answers them: the export dialog's choice reaches the file, a failed write
// says so and keeps the export folder, the icon refuses large documents
// before asking for a file, and the save questions set the written format.
#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "color/color_manager.h"
#include "formats/psd/psd_writer.h"
#include "commands/document_image_files.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/save_file_dialog.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/dialogs/export/dialog_agif.h"
#include "ui/dialogs/export/dialog_convert_gif.h"
#include "ui/dialogs/export/dialog_apng.h"
#include "ui/dialogs/export/dialog_export.h"
#include "ui/dialogs/export/dialog_mp4.h"
#include "ui/dialogs/export/folder_dialog.h"
#include "formats/png/png_reader.h"
#include "ui/dialogs/export/save_option_dialogs.h"
#include "ui/document_file_fixtures.h"
#include "ui/canvas/settings_canvas_host.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Host = vemo::test::CSettingsCanvasHost;

// Answers the modal dialogs as they open, in order; a dialog nobody
// answers is cancelled so that a wrong turn fails instead of hanging.
class Answers {
public:
    using TAnswer = std::function<void(QDialog*)>;
    // The timer starts here, so the object must exist before the call that opens a dialog: the
    // dialog's own event loop then delivers the timeouts while that call blocks.
    explicit Answers(std::vector<TAnswer> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(10);
        // No context object is given, yet the captured this cannot dangle: the connection belongs
        // to m_timer, which is a member and goes away with the object.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Null both when no modal widget is up and when the modal widget is not a QDialog;
            // either way the next tick looks again. A dialog that stays open over several ticks is
            // recognised through m_last and answered once.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            if (m_next < m_answers.size())
                m_answers[m_next++](dialog);
            else
                dialog->reject();
        });
        m_timer.start();
    }
    // Counts the answers used up, not the dialogs seen: a dialog rejected because the list had run
    // out does not raise it.
    size_t answered() const { return m_next; }

private:
    std::vector<TAnswer> m_answers;
    size_t m_next = 0;
    // Guarded: the next dialog may be made where the last one was.
    QPointer<QDialog> m_last;
    QTimer m_timer;
};

// Stands in for the file dialog: answers the paths given in order (then
// cancels) and keeps what each dialog was asked.
class FileAnswers {
public:
    // The hook holds for this object's lifetime and the one it replaced is kept for the
    // destructor. Two of these must therefore end in the reverse order of their making, which
    // block scopes give.
    explicit FileAnswers(QStringList paths) : m_paths(std::move(paths))
    {
        m_previous = setSaveFileDialogHook([this](const QString& caption, const QString& proposal,
                                                  const QStringList& filters) {
            // One string per dialog, as caption|proposed path|filters, the filters joined by
            // semicolons. Tests match the caption with startsWith and the filter with endsWith,
            // which leaves the machine-dependent path in the middle out of it.
            asked << caption + QLatin1Char('|') + proposal + QLatin1Char('|') + filters.join(';');
            // An empty path is the answer for a cancelled dialog.
            return m_paths.isEmpty() ? QString() : m_paths.takeFirst();
        });
    }
    ~FileAnswers() { setSaveFileDialogHook(std::move(m_previous)); }
    // The installed hook captures this, and a copy's destructor would put the previous hook back a
    // second time.
    FileAnswers(const FileAnswers&) = delete;
    FileAnswers& operator=(const FileAnswers&) = delete;

    QStringList asked;

private:
    QStringList m_paths;
    TSaveFileDialogHook m_previous;
};

// GoogleTest builds a new fixture for each test, so settings and files written through one test's
// host are not seen by the next.
class CanvasExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is made, so this precedes the
        // window.
        vemo::test::offscreenApplication();
        window = std::make_unique<WidgetCanvas>(nullptr, nullptr, &services);
        window->setHost(&host);
    }
    // Returns void because ASSERT_TRUE can only be used in a function without a result. It may be
    // called again within a test to replace the document on the same window.
    void makeDoc(int width, int height)
    {
        ASSERT_TRUE(window->initNew(width, height, 0, vemo::kLayerType32Bit));
        // With the checkered background, unpainted pixels count as transparent: the png question
        // then preselects the transparent button, and such a pixel reads back as 0.
        window->document()->setCheckerBackground(true);
    }
    // Nothing is created by asking for a path. No test makes the folder "missing", so a name below
    // it gives a target that cannot be written.
    QString file(const char* name) const { return host.dir.filePath(QString::fromUtf8(name)); }

    vemo::test::CCanvasServices services;
    Host host;
    // Declared last so that it is destroyed first: the window was given plain pointers to services
    // and host, and both must outlive it.
    std::unique_ptr<WidgetCanvas> window;
};

TEST_F(CanvasExport, TheDialogsChoiceReachesTheFileAndItsFolderIsKept)
{
    makeDoc(400, 300);
    uitest::MessageRecorder messages;
    Answers answers({[](QDialog* dialog) {
                         auto* options = qobject_cast<DialogExport*>(dialog);
                         ASSERT_TRUE(options);
                         // Entry 2 is the JPEG one, as the filter offered by the file dialog shows
                         // further down.
                         options->formatBox()->setCurrentIndex(2);
                         // Fitting keeps the proportions: 400 by 300 into a 100 by 100 box scales
                         // by the smaller of 100/400 and 100/300, that is 0.25, and gives 100 by
                         // 75.
                         options->fitBox()->setChecked(true);
                         options->widthEdit()->setText(QStringLiteral("100"));
                         options->heightEdit()->setText(QStringLiteral("100"));
                         options->accept();
                     }});
    // The suffix contradicts the chosen format on purpose: the content must follow the export
    // dialog, not the file name.
    FileAnswers files({file("picture.png")});
    ASSERT_TRUE(window->exportImage()) << messages.joined().toStdString();
    EXPECT_EQ(answers.answered(), 1u);
    ASSERT_EQ(files.asked.size(), 1);
    EXPECT_TRUE(files.asked.first().endsWith(QStringLiteral("|JPEG (*.jpg)"))) << files.asked.first().toStdString();
    QImageReader reader(file("picture.png"));
    // Without this the reader would let the png suffix guide its choice of decoder, and the check
    // of the real format would mean little.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(100, 75));
    EXPECT_EQ(host.config.value("main/exportFolder").toString(), host.dir.path());
    // The width typed into the dialog is also stored in the settings, not just applied to this one
    // export.
    EXPECT_EQ(host.config.value("exportDialog/width").toInt(), 100);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(CanvasExport, AFailedWriteSaysSoAndLeavesTheFolderAlone)
{
    makeDoc(40, 30);
    uitest::MessageRecorder messages;
    // The export dialog and the file dialog both succeed here, so the write itself is the step
    // that fails.
    const QString target = file("missing/picture.png");
    Answers answers({[](QDialog* dialog) { dialog->accept(); }});
    FileAnswers files({target});
    EXPECT_FALSE(window->exportImage());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.first().startsWith(QStringLiteral("Failed to save")));
    // The test starts without this key, so its absence shows that the folder is stored only once a
    // write has succeeded.
    EXPECT_FALSE(host.config.contains("main/exportFolder"));
}

TEST_F(CanvasExport, AnIconOver256IsRefusedBeforeAnyFileDialog)
{
    // One pixel over the limit in width alone; the height of 10 is well within it, so a single
    // side is enough for the refusal.
    makeDoc(257, 10);
    uitest::MessageRecorder messages;
    {
        // With no paths a file dialog would be cancelled, and the export would return false for
        // that reason too. The empty asked list is what shows that the size was checked first.
        FileAnswers files({});
        EXPECT_FALSE(window->exportIco());
        EXPECT_TRUE(files.asked.isEmpty());
    }
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.first(), QStringLiteral("The width and height must be within 256 px"));

    makeDoc(64, 64);
    FileAnswers files({file("icon.ico"), file("icon.txt")});
    EXPECT_TRUE(window->exportIco());
    EXPECT_TRUE(window->exportBase64());
    // A never saved document proposes "Untitled" on the desktop.
    ASSERT_EQ(files.asked.size(), 2);
    EXPECT_TRUE(files.asked[0].contains(QStringLiteral("/Untitled|ICO (*.ico)"))) << files.asked[0].toStdString();
    EXPECT_TRUE(files.asked[1].contains(QStringLiteral("/Untitled|Base64 PNG (*.txt)")));
    EXPECT_TRUE(QFile::exists(file("icon.ico")));
    EXPECT_TRUE(QFile::exists(file("icon.txt")));
    // Still the one refusal from before: neither successful export added a message.
    EXPECT_EQ(messages.texts.size(), 1) << messages.joined().toStdString();
}

TEST_F(CanvasExport, TheApngExportWritesTheFramesOrSaysWhyNot)
{
    makeDoc(30, 20);
    uitest::MessageRecorder messages;
    {
        Answers answers({[](QDialog* dialog) {
            auto* options = qobject_cast<DialogAPNG*>(dialog);
            ASSERT_TRUE(options);
            // The dialog must open at the document's rate of 24. That rate is set after this
            // lambda is made but before the export runs it.
            EXPECT_EQ(options->fps(), 24) << "the document's frame rate";
            options->fpsBox()->setEditText(QStringLiteral("10"));
            options->accept();
        }});
        FileAnswers files({file("anim.png")});
        window->document()->anime()->setFps(24);
        ASSERT_TRUE(window->exportApng()) << messages.joined().toStdString();
    }
    // Starts at -1 because 0 is the value expected from the file; a count that was not filled in
    // would otherwise pass.
    int width = 0, height = 0, frames = 0, plays = -1;
    ASSERT_TRUE(vemo::readApngInfo(file("anim.png").toStdWString(), width, height, frames, plays));
    EXPECT_EQ(QSize(width, height), QSize(30, 20));
    EXPECT_EQ(frames, 1);
    // In an APNG a play count of 0 means that the animation repeats without end.
    EXPECT_EQ(plays, 0);
    EXPECT_TRUE(messages.texts.isEmpty());

    // The block above has ended, so its dialog answers and file hook are gone before these take
    // over. This time the dialog is accepted as it opens.
    Answers answers({[](QDialog* dialog) { dialog->accept(); }});
    FileAnswers files({file("missing/anim.png")});
    EXPECT_FALSE(window->exportApng());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.first().startsWith(QStringLiteral("Failed to save")));
}

TEST_F(CanvasExport, TheGifExportWritesTheFramesOrSaysWhyNot)
{
    makeDoc(30, 20);
    uitest::MessageRecorder messages;
    {
        Answers answers({[](QDialog* dialog) {
            auto* options = qobject_cast<DialogAGIF*>(dialog);
            ASSERT_TRUE(options);
            EXPECT_EQ(options->fps(), 24) << "the document's frame rate";
            options->fpsBox()->setEditText(QStringLiteral("10"));
            options->accept();
        }});
        FileAnswers files({file("anim.gif")});
        window->document()->anime()->setFps(24);
        ASSERT_TRUE(window->exportAnimatedGif()) << messages.joined().toStdString();
        EXPECT_TRUE(files.asked.first().endsWith(QStringLiteral("|Animated GIF (*.gif)")))
            << files.asked.first().toStdString();
    }
    QImageReader reader(file("anim.gif"), "gif");
    EXPECT_EQ(reader.size(), QSize(30, 20));
    EXPECT_EQ(reader.imageCount(), 1);
    // Qt reports endless repetition as -1, whereas 0 would mean that the animation plays once.
    EXPECT_EQ(reader.loopCount(), -1) << "endless";
    EXPECT_TRUE(messages.texts.isEmpty());

    Answers answers({[](QDialog* dialog) { dialog->accept(); }});
    FileAnswers files({file("missing/anim.gif")});
    EXPECT_FALSE(window->exportAnimatedGif());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.first().startsWith(QStringLiteral("Failed to save")));
}

TEST_F(CanvasExport, TheCmykExportAsksForTheProofViewThenWritesCmyk)
{
    makeDoc(20, 10);
    uitest::MessageRecorder messages;
    {
        // A valid path stands ready, so the export cannot fail for want of a file name; the
        // refusal comes from the proof view being off.
        FileAnswers files({file("print.psd")});
        EXPECT_FALSE(window->exportCmykPsd());
        EXPECT_TRUE(files.asked.isEmpty()) << "no file dialog without the proof view";
    }
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.first().contains(QStringLiteral("CMYK Soft Proof")));

    QFile srgb(QStringLiteral("/usr/share/color/icc/sRGB.icc"));
    QFile cmyk(QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"));
    // The profiles come from the system, so the test stops here, with a hint about the packages,
    // when they are not installed.
    ASSERT_TRUE(srgb.open(QIODevice::ReadOnly) && cmyk.open(QIODevice::ReadOnly))
        << "tools/install-deps installs icc-profiles-free and libgs-common";
    const QByteArray rgbProfile = srgb.readAll(), cmykProfile = cmyk.readAll();
    vemo::CColorManager& colours = *window->document()->colorManager();
    ASSERT_TRUE(colours.setRgbProfileData(rgbProfile.constData(), size_t(rgbProfile.size())));
    // The same sRGB data serves as document and monitor profile; only the CMYK profile differs.
    ASSERT_TRUE(colours.setMonitorProfileData(rgbProfile.constData(), size_t(rgbProfile.size())));
    ASSERT_TRUE(colours.setCmykProfileData(cmykProfile.constData(), size_t(cmykProfile.size())));
    colours.setUseMonitorProfile(true);
    colours.setEnabled(true);
    colours.setProofing(true);
    colours.invalidate();
    {
        FileAnswers files({file("print.psd")});
        ASSERT_TRUE(window->exportCmykPsd()) << messages.joined().toStdString();
        ASSERT_EQ(files.asked.size(), 1);
        EXPECT_TRUE(files.asked.first().startsWith(QStringLiteral("Export Image (CMYK format PSD)|")));
        EXPECT_TRUE(files.asked.first().endsWith(QStringLiteral("|PSD (*.psd)")));
    }
    QFile written(file("print.psd"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The fixed PSD header is 26 bytes long and ends with the colour mode, a two-byte big-endian
    // number. Its low byte is therefore at index 25, where 4 stands for CMYK.
    const QByteArray header = written.read(26);
    EXPECT_TRUE(header.startsWith("8BPS"));
    EXPECT_EQ(int(header[25]), 4) << "CMYK";

    FileAnswers files({file("missing/print.psd")});
    EXPECT_FALSE(window->exportCmykPsd());
    // The first message is the proof view refusal and the second this failed write, so the
    // successful export between them reported nothing.
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts.last().startsWith(QStringLiteral("Failed to save")));
}

TEST_F(CanvasExport, TheMp4ExportWritesTheVideoAtTheRateAsked)
{
    // The odd width is deliberate: the video comes out 30 wide, while the even height of 20 is
    // kept.
    makeDoc(31, 20);
    uitest::MessageRecorder messages;
    {
        Answers answers({[](QDialog* dialog) {
            auto* options = qobject_cast<DialogMP4*>(dialog);
            ASSERT_TRUE(options);
            EXPECT_EQ(options->fps(), 24) << "the document's frame rate";
            options->fpsBox()->setEditText(QStringLiteral("10"));
            options->accept();
        }});
        FileAnswers files({file("anim.mp4")});
        window->document()->anime()->setFps(24);
        ASSERT_TRUE(window->fileExportMP4()) << messages.joined().toStdString();
        EXPECT_TRUE(files.asked.first().endsWith(QStringLiteral("|MP4 (*.mp4)")));
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.joined().toStdString();
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/ffprobe"),
                {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height,r_frame_rate", "-of",
                 "csv=p=0", file("anim.mp4")});
    // Waits for up to a minute; the result is also false when the program could not be started at
    // all.
    ASSERT_TRUE(probe.waitForFinished(60000)) << "tools/install-deps installs ffmpeg";
    // Width, height and rate in ffprobe's csv form. The rate is the 10 typed into the dialog, not
    // the document's 24.
    EXPECT_EQ(QString::fromLatin1(probe.readAllStandardOutput()).trimmed(), QStringLiteral("30,20,10/1"));
}

TEST_F(CanvasExport, TheSerialExportAsksAboutTransparencyAndRefusesAnOccupiedFolder)
{
    makeDoc(20, 10);
    int pos = 0;
    // Gives the document a second layer, and the export then writes two numbered files, 000.png
    // and 001.png.
    ASSERT_TRUE(window->document()->addLayer32(pos, false, false));
    const QString folder = host.dir.filePath(QStringLiteral("frames"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The lambda refers to the local folder, so the earlier hook has to be put back before this
    // test returns.
    const TFolderDialogHook previous = setFolderDialogHook([&] { return folder; });
    {
        uitest::MessageRecorder messages(QMessageBox::Yes);
        ASSERT_TRUE(window->exportSerialImages()) << messages.joined().toStdString();
        ASSERT_EQ(messages.texts, QStringList{QStringLiteral("Transparent the background?")});
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"000.png", "001.png"}));
    EXPECT_EQ(QImage(folder + QStringLiteral("/000.png")).pixel(5, 5), 0u) << "kept transparent";
    {
        uitest::MessageRecorder messages;
        // The folder still holds the files of the first export. The refusal names the first of
        // them and is the only message, so the transparency question is not reached.
        EXPECT_FALSE(window->exportSerialImages());
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts.first().startsWith(QStringLiteral("File already exists\n")));
        EXPECT_TRUE(messages.texts.first().endsWith(QStringLiteral("000.png")));
    }
    setFolderDialogHook(previous);
}

TEST_F(CanvasExport, ATimeLapseRecordsThenConvertsToAGif)
{
    makeDoc(60, 40);
    // Yes is also the answer to the message that ends the recording, and that leads on to the
    // conversion dialog.
    uitest::MessageRecorder messages(QMessageBox::Yes);
    {
        FileAnswers files({file("lapse.png")});
        ASSERT_TRUE(window->beginTimeLapse()) << messages.joined().toStdString();
        EXPECT_TRUE(files.asked.first().startsWith(QStringLiteral("Saving Time-lapse File|")));
    }
    EXPECT_TRUE(window->isRecordingTimeLapse());
    EXPECT_TRUE(WidgetCanvas::recordsTimeLapse(window->core()));
    {
        Answers answers({[](QDialog* dialog) {
            auto* options = qobject_cast<DialogConvertGif*>(dialog);
            ASSERT_TRUE(options);
            // Nothing was drawn after the start, yet the recording counts one frame lasting a
            // second.
            EXPECT_TRUE(options->infoLabel()->text().startsWith(QStringLiteral("1 frames  1.0 sec")))
                << options->infoLabel()->text().toStdString();
            options->shortBox()->setChecked(false);
            options->accept();
        }});
        FileAnswers files({file("lapse.gif")});
        ASSERT_TRUE(window->endTimeLapse()) << messages.joined().toStdString();
    }
    EXPECT_FALSE(window->isRecordingTimeLapse());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.first().startsWith(QStringLiteral("Finished Time-lapse Recording.")));
    QImageReader gif(file("lapse.gif"), "gif");
    // The size does not follow the 60 by 40 document.
    EXPECT_EQ(gif.size(), QSize(720, 720));
    EXPECT_EQ(gif.read().pixel(0, 0), 0xFF202020u) << "the dark grey of a recording without captures";
    EXPECT_FALSE(window->endTimeLapse()) << "nothing to end, nothing asked";
    EXPECT_EQ(messages.texts.size(), 1);

    FileAnswers files({file("missing/lapse.png")});
    EXPECT_FALSE(window->beginTimeLapse());
    EXPECT_FALSE(window->isRecordingTimeLapse()) << "a recording whose file cannot be made does not start";
    EXPECT_EQ(messages.texts.size(), 2);
}

// One round of the png question: the paper, the button the user picks and the button expected to
// be checked when the dialog opens.
struct TPngCase {
    const char* name;
    bool checker;
    bool chooseTransparent;
    bool preselectedTransparent;
};

TEST_F(CanvasExport, ThePngQuestionPreselectsByTheBackgroundAndSetsTheWrite)
{
    makeDoc(20, 10);
    const TPngCase cases[] = {
        {"transparent paper, kept", true, true, true},
        {"red paper, made transparent", false, true, false},
        {"red paper, kept opaque", false, false, false},
    };
    for (const TPngCase& c : cases) {
        SCOPED_TRACE(c.name);
        window->document()->setCheckerBackground(c.checker);
        // Opaque red as ARGB. It is set in the checkered round as well, where the pixel read back
        // must still be 0.
        window->document()->setBackgroundColor(0xFFFF0000u);
        bool preselected = false;
        Answers answers({[&](QDialog* dialog) {
            auto* png = qobject_cast<DialogPng*>(dialog);
            ASSERT_TRUE(png);
            // Has to be read before a button is set, or it would report the test's own choice.
            preselected = png->transparentButton()->isChecked();
            (c.chooseTransparent ? png->transparentButton() : png->opaqueButton())->setChecked(true);
            png->accept();
        }});
        vemo::TFlatSaveOptions flat;
        vemo::TPsdWriteOption psd;
        ASSERT_TRUE(window->askSaveOptions(QStringLiteral("png"), flat, psd));
        EXPECT_EQ(preselected, c.preselectedTransparent);
        EXPECT_EQ(flat.transparent, c.chooseTransparent);
        // Each round writes over the same file, using the options just filled in by the question.
        ASSERT_TRUE(window->saveDocumentAs(file("saved.png"), true, false, flat, psd));
        const QImage back = QImage(file("saved.png")).convertToFormat(QImage::Format_ARGB32);
        // The point was never painted, so it shows the paper: alpha 0 when transparency was
        // chosen, even over red paper, and the red itself otherwise.
        EXPECT_EQ(back.pixel(5, 5), c.chooseTransparent ? 0u : 0xFFFF0000u);
    }
}

TEST_F(CanvasExport, CancellingAQuestionCancelsTheSave)
{
    makeDoc(20, 10);
    // The suffix decides which question is asked; jpe has to bring one up just as jpg does.
    for (const char* suffix : {"png", "jpg", "jpe"}) {
        SCOPED_TRACE(suffix);
        Answers answers({[](QDialog* dialog) { dialog->reject(); }});
        vemo::TFlatSaveOptions flat;
        vemo::TPsdWriteOption psd;
        EXPECT_FALSE(window->askSaveOptions(QString::fromLatin1(suffix), flat, psd));
        EXPECT_EQ(answers.answered(), 1u);
    }
    // A kvp asks nothing.
    const Answers none({});
    vemo::TFlatSaveOptions flat;
    vemo::TPsdWriteOption psd;
    EXPECT_TRUE(window->askSaveOptions(QStringLiteral("kvp"), flat, psd));
    EXPECT_EQ(none.answered(), 0u);
}

TEST_F(CanvasExport, TheJpegQualityConfirmedIsTheNextOnesStart)
{
    makeDoc(20, 10);
    int shown = 0;
    // The order matters: 60 is confirmed first, so the second dialog must open at 60 before 3 is
    // entered.
    for (const int chosen : {60, 3}) {
        Answers answers({[&](QDialog* dialog) {
            auto* jpeg = qobject_cast<DialogJpeg*>(dialog);
            ASSERT_TRUE(jpeg);
            shown = jpeg->quality();
            jpeg->setQuality(chosen);
            jpeg->accept();
        }});
        vemo::TFlatSaveOptions flat;
        vemo::TPsdWriteOption psd;
        ASSERT_TRUE(window->askSaveOptions(QStringLiteral("jpg"), flat, psd));
        // Qualities below 5 are raised to 5: the 60 passes unchanged, while the 3 arrives in the
        // options as 5.
        EXPECT_EQ(flat.jpegQuality, std::max(5, chosen));
        // Only the second round knows what to expect; the value shown first is the starting one
        // and is left unchecked.
        if (chosen == 3) {
            EXPECT_EQ(shown, 60);
        }
    }
}

} // namespace
