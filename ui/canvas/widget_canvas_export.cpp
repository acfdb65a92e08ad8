// The one-picture exports of a canvas window and the format questions of
// its saves. None of the exports touches the document, its history, its
// name or its modified mark; a failed write says so and leaves the earlier
// file in place.
#include "ui/canvas/widget_canvas.h"

#include "core/replacing_file.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "commands/animation_export.h"
#include "commands/document_export.h"
#include "commands/document_image_files.h"
#include "commands/file_formats.h"
#include "commands/video_export.h"
#include "core/replacing_file.h"
#include "core/wait_cursor.h"
#include "formats/png/ico_writer.h"
#include "formats/psd/psd_cmyk_writer.h"
#include "formats/psd/psd_writer.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/save_file_dialog.h"
#include "ui/widgets/widget_processing.h"
#include "ui/dialogs/export/dialog_agif.h"
#include "ui/dialogs/export/dialog_apng.h"
#include "ui/dialogs/export/dialog_export.h"
#include "ui/dialogs/export/dialog_mp4.h"
#include "ui/dialogs/export/folder_dialog.h"
#include "ui/dialogs/export/save_option_dialogs.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/save_option_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtWidgets/QRadioButton>

namespace {

// Takes the window's document, asks the user where and how to write it, hands the work to a writer
// in vemo and turns the writer's result code into a warning box or silence. The exports return
// true when the writer reports success; a cancelled dialog ends them with false and no message.
// Writers have their own result codes, so these are mapped to the kExport values before
// reportExport sees them. The last part, askSaveOptions, writes nothing: it fills in the choices
// that askAndSaveDocument then passes on to saveDocumentAs.
constexpr int kExportSaveMessageMemoryError = 5;
constexpr int kSaveMessageIcoCaption = 18;
constexpr int kSaveMessageIcoTooLarge = 17;
constexpr int kSaveMessageApngCaption = 15;
constexpr int kSaveMessageGifCaption = 16;
constexpr int kSaveMessageCmykCaption = 8;
constexpr int kGeneralTextFileExists = 93;
constexpr int kGeneralTextTransparentQuestion = 95;
const QString kExportFolderKey = QStringLiteral("main/exportFolder");

// The file kind of each export format, whose Save line the dialog shows.
const vemo::TFileFormatId kExportKinds[vemo::kExportFormatCount] = {vemo::kFormatPng, vemo::kFormatPng,
                                                                    vemo::kFormatJpeg, vemo::kFormatBmp};

void exportWarn(QWidget* parent, const QString& text) { vemo::execMessageBox(parent, QMessageBox::Warning, text); }

// The export's result told to the user; true when the file was written.
bool reportExport(QWidget* parent, int result, const QString& path)
{
    // The result must already be a kExport value. A code without a branch of its own ends in the
    // last one and is shown as a failed save of this path, so a new result value needs its own
    // branch to get its own text.
    if (result == vemo::kExportNoMemory)
        exportWarn(parent, vemo::saveMessageTexts(kExportSaveMessageMemoryError));
    else if (result == vemo::kExportTooLarge)
        exportWarn(parent, vemo::saveMessageTexts(kSaveMessageIcoTooLarge));
    else if (result != vemo::kExportWritten)
        exportWarn(parent, vemo::failedSaveText(path));
    return result == vemo::kExportWritten;
}

// The animation writers use other codes than reportExport compares with, so their result is first
// reduced to written or failed. The memory and size texts therefore do not appear for an
// animation.
bool reportAnimationExport(QWidget* parent, int result, const QString& path)
{
    return reportExport(parent, result == vemo::kAnimationWritten ? vemo::kExportWritten : vemo::kExportWriteFailed,
                        path);
}

// Shared frame for the exports that show no progress. The work runs to its end before this
// returns, so callers can let their lambdas capture locals by reference.
template <typename TWork>
int underWaitCursor(TWork work)
{
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    // A failure is explained by what this export left, nothing older.
    vemo::clearLastReplaceFailure();
    const int result = work();
    // Restored before the result is handed back, so a warning box that the caller opens next does
    // not appear under the wait cursor.
    vemo::restoreCursor(cursor);
    return result;
}

// The desktop folder, "/" and the document's file name without its last
// extension ("Untitled" for a new document).
QString proposedExportName(const vemo::CMangaDoc& doc)
{
    // The folder part of the name is dropped as well: a document named "C:/work/page.v2.kvp" is
    // proposed as "page.v2" on the desktop.
    const QString name = QFileInfo(QString::fromStdWString(doc.name())).completeBaseName();
    return vemo::desktopFolder() + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("Untitled") : name);
}

} // namespace

// The options dialog comes before the file dialog, because the chosen format decides which filter
// the file dialog offers.
bool WidgetCanvas::exportImage()
{
    vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    // A window without a host has no settings: the export still runs, but no folder is read at the
    // start or stored at the end.
    QSettings* config = m_host ? m_host->settings() : nullptr;
    DialogExport dialog(nullptr, config, vemo::hasTintedLayer(*doc));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    vemo::TExportOptions options;
    options.format = dialog.format();
    options.jpegQuality = dialog.quality();
    options.forceBlackWhite = dialog.isForceBlackWhite();
    options.limit = dialog.limitSize(options.limitWidth, options.limitHeight);

    const QString folder = config ? config->value(kExportFolderKey).toString() : QString();
    // The format serves as an index into kExportKinds, so the rows must follow the order of the
    // format values. If kExportFormatCount grows without a new row, the table still compiles, with
    // a zero in the missing place.
    const QString filter = QString::fromLatin1(vemo::fileFormat(kExportKinds[options.format]).saveFilter);
    const QString path = runSaveFileDialog(this, vemo::dialogTexts(vemo::kDialogTextExportCaption),
                                           vemo::existingFolder(folder), {filter});
    // An empty path means that no file was chosen, here and in the exports below.
    if (path.isEmpty())
        return false;
    const int result = underWaitCursor([&] { return vemo::exportFlatImage(*doc, path.toStdWString(), options); });
    if (!reportExport(this, result, path))
        return false;
    // Only a folder that received the picture is the next export's start.
    if (config)
        config->setValue(kExportFolderKey, QFileInfo(path).absolutePath());
    return true;
}

bool WidgetCanvas::exportCmykPsd()
{
    vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    // Tested before the file dialog, so the user does not pick a name for an export that cannot
    // run.
    if (!vemo::canExportCmyk(*doc)) {
        exportWarn(this, vemo::cmykNeedsProofText());
        return false;
    }
    const QString path = runSaveFileDialog(this, vemo::saveMessageTexts(kSaveMessageCmykCaption),
                                           vemo::desktopFolder(), {QStringLiteral("PSD (*.psd)")});
    if (path.isEmpty())
        return false;
    const int result = underWaitCursor([&] { return vemo::writePsdMerged(path.toStdWString(), *doc); });
    // Success and lack of memory have a counterpart among the kExport values; any other CMYK code
    // counts as a failed write.
    const int reported = result == vemo::kCmykWritten    ? vemo::kExportWritten
                         : result == vemo::kCmykNoMemory ? vemo::kExportNoMemory
                                                         : vemo::kExportWriteFailed;
    return reportExport(this, reported, path);
}

bool WidgetCanvas::exportIco()
{
    vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    // A side of exactly kIcoMaxSide still passes; one side above it is enough to refuse. The
    // writer can also answer kExportTooLarge, for which reportExport shows the same text.
    if (doc->width() > vemo::kIcoMaxSide || doc->height() > vemo::kIcoMaxSide) {
        exportWarn(this, vemo::saveMessageTexts(kSaveMessageIcoTooLarge));
        return false;
    }
    const QString path = runSaveFileDialog(this, vemo::saveMessageTexts(kSaveMessageIcoCaption),
                                           proposedExportName(*doc), {QStringLiteral("ICO (*.ico)")});
    if (path.isEmpty())
        return false;
    // This writer already answers in kExport values, so its result needs no mapping.
    return reportExport(this, underWaitCursor([&] { return vemo::exportIcoImage(*doc, path.toStdWString()); }),
                        path);
}

// Follows the same path as exportIco without the size check. The result is a text file, hence the
// .txt filter.
bool WidgetCanvas::exportBase64()
{
    vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    const QString path = runSaveFileDialog(this, vemo::dialogTexts(vemo::kDialogTextExportCaption),
                                           proposedExportName(*doc), {QStringLiteral("Base64 PNG (*.txt)")});
    if (path.isEmpty())
        return false;
    return reportExport(this, underWaitCursor([&] { return vemo::exportBase64Png(*doc, path.toStdWString()); }),
                        path);
}

// The file is chosen first and the options second; nothing is written until both dialogs are
// accepted.
bool WidgetCanvas::exportApng()
{
    vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    const QString path = runSaveFileDialog(this, vemo::saveMessageTexts(kSaveMessageApngCaption),
                                           vemo::desktopFolder(), {QStringLiteral("APNG (*.png)")});
    if (path.isEmpty())
        return false;
    DialogAPNG dialog(nullptr);
    // A document without animation data has no frame rate to offer, so the dialog then keeps the
    // one it started with.
    if (doc->anime())
        dialog.setFps(doc->anime()->fps());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    vemo::TApngExportOptions options;
    options.fps = dialog.fps();
    options.transparent = dialog.isTransparent();
    options.playCount = dialog.playCount();
    const int result =
        underWaitCursor([&] { return vemo::exportApngAnimation(*doc, path.toStdWString(), options); });
    // Only choices that wrote a file are the next dialog's start.
    if (!reportAnimationExport(this, result, path))
        return false;
    dialog.rememberChoices();
    return true;
}

// Same order as exportApng, with a plain choice between looping and not looping in place of a play
// count.
bool WidgetCanvas::exportAnimatedGif()
{
    vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    const QString path = runSaveFileDialog(this, vemo::saveMessageTexts(kSaveMessageGifCaption),
                                           vemo::desktopFolder(), {QStringLiteral("Animated GIF (*.gif)")});
    if (path.isEmpty())
        return false;
    DialogAGIF dialog(nullptr);
    if (doc->anime())
        dialog.setFps(doc->anime()->fps());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    vemo::TGifExportOptions options;
    options.fps = dialog.fps();
    options.loop = dialog.isInfinite();
    const int result =
        underWaitCursor([&] { return vemo::exportGifAnimation(*doc, path.toStdWString(), options); });
    // Leaving here on a failure skips rememberChoices, so the choices of a failed export are not
    // kept.
    if (!reportAnimationExport(this, result, path))
        return false;
    dialog.rememberChoices();
    return true;
}

// Unlike the other exports, this one reports progress while it encodes, so it uses the window's
// busy state in place of underWaitCursor.
bool WidgetCanvas::fileExportMP4()
{
    vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    const QString path = runSaveFileDialog(this, vemo::saveMessageTexts(kSaveMessageGifCaption),
                                           vemo::desktopFolder(), {QStringLiteral("MP4 (*.mp4)")});
    if (path.isEmpty())
        return false;
    DialogMP4 dialog(nullptr);
    if (doc->anime())
        dialog.setFps(doc->anime()->fps());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    vemo::TVideoExportOptions options;
    options.fps = dialog.fps();
    std::string log;
    beginBusy();
    // underWaitCursor does this for the other exports; here it must be done by hand, or a failed
    // write could be explained by an older failure.
    vemo::clearLastReplaceFailure();
    const int result = vemo::exportMp4Animation(*doc, path.toStdWString(), options, progressCallback, &log);
    // Must pair with beginBusy, so no return may be placed between the two. It also comes before
    // the result is examined, so the warning boxes open when the busy state is over.
    endBusy();
    // The two encoder failures have texts of their own, the second with the encoder's log
    // inserted. Both then run on to the final return, which gives false for them.
    if (result == vemo::kVideoNoEncoder)
        exportWarn(this, vemo::saveMessageTexts(vemo::kSaveMessageNoVideoEncoder));
    else if (result == vemo::kVideoEncoderFailed)
        exportWarn(this, vemo::saveMessageTexts(vemo::kSaveMessageVideoFailed).arg(QString::fromStdString(log)));
    else if (result != vemo::kVideoWritten)
        return reportExport(this, vemo::kExportWriteFailed, path);
    return result == vemo::kVideoWritten;
}

// Writes a series of files into a folder, so there is no single path to ask about, and the check
// for existing files is made here instead of in a file dialog.
bool WidgetCanvas::exportSerialImages()
{
    vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    const QString folder = runFolderDialog(nullptr);
    if (folder.isEmpty())
        return false;
    // Every name is checked before the question, so nothing is asked for an
    // export that cannot run.
    const std::wstring existing = vemo::firstExistingSerialFrame(*doc, folder.toStdWString());
    // One file in the way refuses the whole export; nothing is overwritten, and the box names the
    // first one found.
    if (!existing.empty()) {
        exportWarn(this, vemo::generalTexts(kGeneralTextFileExists) + QLatin1Char('\n')
                       + QDir::toNativeSeparators(QString::fromStdWString(existing)));
        return false;
    }
    // Stays false without a question when the document has no checker background. Any answer other
    // than Yes also leaves the frames opaque.
    bool transparent = false;
    if (doc->isCheckerBackground())
        transparent = vemo::execMessageBox(this, QMessageBox::Question,
                                           vemo::generalTexts(kGeneralTextTransparentQuestion),
                                           QMessageBox::Yes | QMessageBox::No)
                      == QMessageBox::Yes;
    std::wstring problem;
    const int result = underWaitCursor(
        [&] { return vemo::exportSerialFrames(*doc, folder.toStdWString(), transparent, &problem); });
    // Having no frames to write is not treated as a failed write: the caller gets false, but the
    // user sees no box.
    if (result == vemo::kSerialWritten || result == vemo::kSerialNoFrames)
        return result == vemo::kSerialWritten;
    // The problem text filled in by the writer takes the place of the path in the message. With
    // this fixed code the return value is always false.
    return reportExport(this, vemo::kExportWriteFailed, QString::fromStdWString(problem));
}

namespace {

// The questions a save asks before it writes a kind of file, by the format
// table's id; a kind without a row is written as it is.
using TSaveOptionsDialog = bool (*)(QWidget* parent, const vemo::CMangaDoc& doc, vemo::TFlatSaveOptions& flat,
                                    vemo::TPsdWriteOption& psd);

// Preselects the button that matches the document's background. On cancel, flat keeps the value
// the caller gave it.
bool askPngOptions(QWidget* parent, const vemo::CMangaDoc& doc, vemo::TFlatSaveOptions& flat, vemo::TPsdWriteOption&)
{
    DialogPng dialog(parent);
    (doc.isCheckerBackground() ? dialog.transparentButton() : dialog.opaqueButton())->setChecked(true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    flat.transparent = dialog.transparentButton()->isChecked();
    return true;
}

bool askJpegOptions(QWidget* parent, const vemo::CMangaDoc&, vemo::TFlatSaveOptions& flat, vemo::TPsdWriteOption&)
{
    DialogJpeg dialog(parent);
    // A reference into the application's stored settings, not a copy: assigning to it below
    // changes the setting itself. That happens once the dialog is accepted, before the file is
    // written, so the quality is kept even if the save then fails.
    int& remembered = AppState::instance()->storedSettings().jpegQuality;
    dialog.setQuality(remembered);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    flat.jpegQuality = dialog.quality();
    remembered = flat.jpegQuality;
    return true;
}

bool askPsdOptions(QWidget* parent, const vemo::CMangaDoc& doc, vemo::TFlatSaveOptions&, vemo::TPsdWriteOption& psd)
{
    // True means that the save may go on, so a document to which the option does not apply is
    // saved without a dialog and with psd unchanged.
    if (!isPsdOptionApplicable(doc))
        return true;
    DialogPsd dialog(parent);
    dialog.updateEnabled(doc);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    psd.noAlpha = dialog.isNoAlpha() ? 1 : 0;
    return true;
}

struct TSaveOptionsRow {
    vemo::TFileFormatId format;
    TSaveOptionsDialog ask;
};

// To give another kind a question, write a function with the TSaveOptionsDialog signature and add
// a row. The search stops at the first match, so a second row for the same format would not be
// reached.
const TSaveOptionsRow kSaveOptionDialogs[] = {
    {vemo::kFormatPng, askPngOptions},
    {vemo::kFormatJpeg, askJpegOptions},
    {vemo::kFormatPsd, askPsdOptions},
};

} // namespace

// False tells the caller to give up the save, either because the user cancelled or because there
// is no document. The suffix comes without its dot and in lower case: askAndSaveDocument turns
// "page.PNG" into "png", which leads to the kFormatPng row and askPngOptions.
bool WidgetCanvas::askSaveOptions(const QString& suffix, vemo::TFlatSaveOptions& flat,
                                  vemo::TPsdWriteOption& psd)
{
    const vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    // An unknown suffix is no reason to stop here. saveDocumentAs works out the save kind from the
    // suffix itself and can send the user back to the file dialog.
    const vemo::TFileFormat* format = vemo::fileFormatForSuffix(suffix.toStdWString());
    if (!format)
        return true;
    for (const TSaveOptionsRow& row : kSaveOptionDialogs)
        if (row.format == format->id)
            return row.ask(this, *doc, flat, psd);
    return true;
}
