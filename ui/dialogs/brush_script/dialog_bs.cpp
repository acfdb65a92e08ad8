/*
 * Runs the script editor window around one temporary script file. Text typed, taken from a sample
 * or imported is put there, and runScript loads the file into the window's own brush and renders
 * the preview stroke, so the file has to be written before a run that reloads. A change of the
 * text turns off Save as and the parameter controls; writing the file turns the first on again, a
 * run without error the second. The first show brings back the text of the temporary file, and
 * each hide writes it.
 */
#include "ui/dialogs/brush_script/dialog_bs.h"

#include "brush/brush_script.h"
#include "canvas/brush_preview.h"
#include "core/file_name_component.h"
#include "core/replacing_file.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "ui/dialogs/brush_script/code_editor.h"
#include "ui/dialogs/brush_script/highlighter_bs.h"
#include "ui/dialogs/brush_script/widget_bs.h"
#include "ui/dialogs/brush_script/widget_bs_param.h"
#include "ui/texts/brush_panel_texts.h"
#include "ui/app/program_title.h"
#include "ui/app/widget_trace.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/log_window_texts.h"
#include "ui/texts/message_box.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dropped_files.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

enum : int {
    kTextTitle = 2000,
    kTextSample = 2001,
    kTextImportCurrent = 2002,
    kTextSaveAs = 2003,
    kTextExecute = 2004,
    kTextImportFile = 2005,
    kTextSelectFile = 2006,
    kTextImportQuestion = 2020,
    kTextFilter = 2023,
    kTextSaveCaption = 2024,
};
// The sample menu's texts, in menu order.
constexpr int kSampleTexts[] = {2010, 2011, 2012, 2013, 2025, 2026, 2027};

const QString kFolderKey = QStringLiteral("main/bsEditorFolder");

// A script is text; a file far beyond any script is not read.
constexpr qint64 kMaxScriptBytes = 4 * 1024 * 1024;

// Where the window was when last hidden, for the rest of the run.
struct TSavedGeometry {
    // Stays false until the first hide; until then showEvent centres the window on its parent.
    bool valid = false;
    QPoint pos;
    QSize size;
};
// One static shared by all instances, so a window built anew opens where the last one was hidden.
TSavedGeometry& savedGeometry()
{
    static TSavedGeometry geometry;
    return geometry;
}

// Holds no group or other bits, so setting it also takes away rights that a copied file brought
// along.
const QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// The bytes of a file up to the cap; empty for a missing or larger file.
QByteArray readSmallFile(const QString& path)
{
    // Callers cannot tell an empty file from one that failed to open or is too large; they treat
    // all three as nothing to use.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxScriptBytes)
        return QByteArray();
    return file.readAll();
}

QPushButton* paddedButton(int textId)
{
    auto* button = new QPushButton(vemo::dialogTexts(textId));
    button->setStyleSheet(QStringLiteral("padding: 5px;"));
    return button;
}

} // namespace

// The members are initialised in the order of their declaration, and the highlighter needs the
// editor's document, so m_editor has to stay declared before m_highlighter. The widgets are
// created without a parent and get this window as theirs through the layouts.
DialogBS::DialogBS(TCurrentBrush currentBrush, QSettings* settings, QString scriptFolder, QWidget* parent)
    : QDialog(parent), m_currentBrush(std::move(currentBrush)), m_settings(settings),
      m_scriptFolder(std::move(scriptFolder)), m_preview(new WidgetBS), m_editor(new CodeEditor),
      m_highlighter(new HighlighterBS(m_editor->document())), m_status(new QLabel(logWindowTexts(kLogTextStatusEmpty))),
      m_params(new WidgetBSParam), m_save(paddedButton(kTextSaveAs)),
      m_exec(new QPushButton(vemo::dialogTexts(kTextExecute))), m_sample(paddedButton(kTextSample)),
      m_importCurrent(paddedButton(kTextImportCurrent)), m_importFile(paddedButton(kTextImportFile))
{
    vemo::removeContextHelpButton(this);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    right->addWidget(m_params);
    left->addWidget(m_preview, 1);
    left->addWidget(m_editor, 99);
    left->addWidget(m_status, 0);
    auto* rowA = new QHBoxLayout;
    rowA->addWidget(m_save);
    rowA->addStretch();
    rowA->addWidget(m_exec);
    left->addLayout(rowA, 1);
    auto* rowB = new QHBoxLayout;
    rowB->addWidget(m_sample);
    rowB->addWidget(m_importCurrent);
    rowB->addWidget(m_importFile);
    rowB->addStretch();
    left->addLayout(rowB, 1);

    m_editor->setTabStopDistance(20);
    // With drops refused here, a file dropped on the text reaches the window's dropEvent and is
    // imported.
    m_editor->setAcceptDrops(false);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The signal also fires when setPlainText loads a text, so code that loads one must turn Save
    // as on afterwards if it is wanted.
    connect(m_editor, &QPlainTextEdit::textChanged, this, &DialogBS::onEditChanged);
    m_save->setEnabled(false);
    connect(m_sample, &QPushButton::clicked, this, &DialogBS::onSample);
    connect(m_importCurrent, &QPushButton::clicked, this, &DialogBS::onImport);
    connect(m_importFile, &QPushButton::clicked, this, &DialogBS::onImport2);
    connect(m_save, &QPushButton::clicked, this, &DialogBS::onSaveAs);
    connect(m_exec, &QPushButton::clicked, this, &DialogBS::onExec);
    m_params->setChangedHandler([this] { onParamChanged(); });
    updateButtons();
    setWindowTitle(vemo::dialogTexts(kTextTitle));
    // Each action keeps its own index by value. The actions belong to the window and are used
    // again each time the menu opens.
    for (int i = 0; i < 7; ++i) {
        m_sampleActions[i] = new QAction(vemo::dialogTexts(kSampleTexts[i]), this);
        connect(m_sampleActions[i], &QAction::triggered, this, [this, i] { loadSample(i); });
    }
    setAcceptDrops(true);
}

DialogBS::~DialogBS() = default;

QSize DialogBS::sizeHint() const { return QSize(vemo::scaleUi(600), vemo::scaleUi(600)); }

QString DialogBS::sampleText(int index)
{
    const char* text = vemo::brushScriptSample(index);
    return text ? QString::fromUtf8(text) : QString();
}

void DialogBS::updateButtons()
{
    m_sample->setEnabled(true);
    // The current brush is asked for on each call and not kept; a missing function and a null
    // brush both leave the import button off.
    const vemo::CBrushInfo* brush = m_currentBrush ? m_currentBrush() : nullptr;
    m_importCurrent->setEnabled(brush && brush->kind() == vemo::kBrushKindScript);
}

// After an edit the temporary file, which Save as copies, and the parameters, which come from the
// last loaded script, no longer match the text.
void DialogBS::onEditChanged()
{
    m_save->setEnabled(false);
    m_params->setControlsEnabled(false);
}

// The run reads the file and not the editor, so the text is written first.
void DialogBS::onExec()
{
    (void)saveTempFile();
    runScript(true);
}

void DialogBS::onSample()
{
    // The menu lives only for this call; it does not own the actions, so they outlast it.
    QMenu menu;
    for (QAction* action : m_sampleActions)
        menu.addAction(action);
    menu.exec(QCursor::pos());
}

// Renders without a reload: loading the script again would also fill the panel anew from the
// brush.
void DialogBS::onParamChanged()
{
    m_params->applyToBrush(m_brush);
    runScript(false);
}

// With reload the brush is set up from the temporary script and the parameter panel is filled from
// it; without, the brush is rendered as it stands. The outcome goes to the status line, red for an
// error and black for OK.
void DialogBS::runScript(bool reload)
{
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    std::string loadError;
    if (reload) {
        m_brush.setScriptKind();
        // The options counted for the previous script are dropped before the new one is loaded.
        m_brush.options.count = 0;
        m_brush.options.setScriptFile(L"_bs_editor.tmp");
        // A script without a size declaration starts at this size.
        m_brush.setRadius(10.0, true);
        m_brush.minR = 0.0;
        loadError = vemo::loadBrushScript(m_brush, true, false);
        m_params->setFromBrush(m_brush);
    }
    QPalette palette = m_status->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::red));
    // The time shown covers the rendering of the stroke only, not the loading of the script.
    const int64_t t0 = vemo::elapsedMs();
    std::vector<std::string> logLines;
    std::wstring error =
        vemo::renderBrushPreviewStroke(m_brush, m_preview->previewImage(), 0, logLines);
    // An error from rendering goes first; a load error is shown only when rendering reported none.
    if (error.empty() && !loadError.empty())
        error = QString::fromStdString(loadError).toStdWString();
    const int64_t t1 = vemo::elapsedMs();
    QString message;
    if (error.empty()) {
        message = QStringLiteral("OK [") + QString::number(t1 - t0) + QStringLiteral(" ms]");
        palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::black));
        // The log is replaced only after a run without error, so a failed run leaves the lines of
        // the last good one standing.
        m_params->debugLog()->clear();
        for (const std::string& line : logLines)
            m_params->debugLog()->insertPlainText(QString::fromUtf8(line.data(), int(line.size()))
                                                  + QLatin1Char('\n'));
        m_params->setControlsEnabled(true);
    } else {
        message = QString::fromStdWString(error);
    }
    m_status->setPalette(palette);
    m_status->setText(message);
    // Paints at once, while the wait cursor is still up, instead of waiting for the event loop.
    m_preview->repaint();
    vemo::restoreCursor(cursor);
    traceControls();
    if (startupTraceEnabled()) {
        startupTrace(QStringLiteral("script status ") + message);
        startupTrace(QStringLiteral("script log %1 lines").arg(logLines.size()));
    }
}

void DialogBS::traceControls() const
{
    traceWidget(QStringLiteral("bseditor"), QStringLiteral("Execute"), m_exec);
    traceWidget(QStringLiteral("bseditor"), QStringLiteral("Status"), m_status);
    traceWidget(QStringLiteral("bseditor"), QStringLiteral("DebugLog"), m_params->debugLog());
}

bool DialogBS::loadScriptFile(const QString& path)
{
    QByteArray bytes = readSmallFile(path);
    // The text ends at the first zero byte: the bytes "ab", 0, "cd" load as "ab". A file that
    // starts with a zero byte counts as empty, and the editor keeps its text.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    if (bytes.isEmpty())
        return false;
    m_editor->setPlainText(QString::fromUtf8(bytes));
    return true;
}

void DialogBS::removeTempFile()
{
    // On Windows a read-only file cannot be removed, so the rights are widened first. If there is
    // no file, both calls fail without effect.
    QFile::setPermissions(tempPath(), kOwnerOnly);
    QFile::remove(tempPath());
}

bool DialogBS::saveTempFile()
{
    // The old file goes first, so an empty text leaves no temporary script behind, not an outdated
    // one.
    removeTempFile();
    const QByteArray bytes = m_editor->toPlainText().toUtf8();
    if (bytes.isEmpty())
        return false;
    QFile file(tempPath());
    // The write may only fill a buffer, so the flush is checked too; a full disk can show up there
    // first. A partly written file is removed, so that no cut-off script is run.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        removeTempFile();
        warn(tempPath());
        return false;
    }
    file.close();
    QFile::setPermissions(tempPath(), kOwnerOnly);
    m_save->setEnabled(true);
    return true;
}

// The text is loaded before the run because its change signal turns the parameter controls off; in
// the other order they would stay off after a good run. The temporary file is a byte copy of the
// source, not the editor's decoded text.
void DialogBS::importScriptFile(const QString& source)
{
    (void)loadScriptFile(source);
    // QFile::copy does not overwrite an existing file, so the old one has to go first.
    removeTempFile();
    (void)QFile::copy(source, tempPath());
    // A read-only source gives a read-only copy; the editor's copy is its
    // owner's to read and write, and nobody else's.
    QFile::setPermissions(tempPath(), kOwnerOnly);
    runScript(true);
    updateButtons();
}

void DialogBS::onImport()
{
    const vemo::CBrushInfo* brush = m_currentBrush ? m_currentBrush() : nullptr;
    // The button's state dates from the last updateButtons call, and the current brush may have
    // changed since, so the kind is checked again.
    if (!brush || brush->kind() != vemo::kBrushKindScript)
        return;
    const QString name = QString::fromStdWString(brush->options.scriptFile);
    if (!vemo::isPlainFileName(name))
        return;
    if (vemo::execMessageBox(this, QMessageBox::Question,
                             vemo::dialogTexts(kTextImportQuestion) + QStringLiteral("\n\n") + name,
                             QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    importScriptFile(m_scriptFolder + name);
}

void DialogBS::onImport2()
{
    const QString path = askPath(false);
    if (path.isEmpty())
        return;
    importScriptFile(path);
    rememberFolderOf(path);
}

void DialogBS::onSaveAs()
{
    const QString path = askPath(true);
    if (path.isEmpty())
        return;
    // The saved bytes are those of the temporary file, not of the editor. If that file is missing,
    // empty or over the cap, the target is not touched and the warning appears.
    const QByteArray bytes = readSmallFile(tempPath());
    // Written beside the target first, so a failed save leaves an earlier
    // file whole.
    if (bytes.isEmpty() || !vemo::replaceFileWith(path.toStdWString(), bytes.constData(), size_t(bytes.size())))
        warn(path);
    rememberFolderOf(path);
}

// Takes every drag; dropEvent sorts the files out by their extension.
void DialogBS::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void DialogBS::dropEvent(QDropEvent* event)
{
    if (!event->mimeData())
        return;
    // Several scripts are imported and run one after the other, and the last one stays. The
    // extension is what follows the last dot, in any case: "a.BS" is taken, "a.bs.txt" is not.
    for (const QString& path : vemo::droppedLocalFiles(event->mimeData())) {
        if (QFileInfo(path).suffix().toLower() != QLatin1String("bs"))
            continue;
        importScriptFile(path);
        m_save->setEnabled(true);
    }
}

void DialogBS::loadSample(int index)
{
    const QString text = sampleText(index);
    if (text.isEmpty())
        return;
    // The default script loads without a question, since the first show uses it to fill an empty
    // editor; a sample would replace the user's text, so it asks.
    if (index != kDefaultScript) {
        const QString name = index >= 0 && index < 7 ? vemo::dialogTexts(kSampleTexts[index]) : QString();
        if (vemo::execMessageBox(this, QMessageBox::Question,
                                 vemo::dialogTexts(kTextImportQuestion) + QStringLiteral("\n\n") + name,
                                 QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
    }
    // The order matters: setting the text turns Save as off, writing the file turns it on again,
    // and the run then reads that file.
    m_editor->setPlainText(text);
    (void)saveTempFile();
    runScript(true);
    updateButtons();
}

void DialogBS::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const TSavedGeometry& geometry = savedGeometry();
    if (geometry.valid) {
        move(geometry.pos);
        resize(geometry.size);
    } else if (parentWidget()) {
        vemo::centerOnWidget(this, parentWidget());
    }
    // Placed once the window has its place on the screen.
    QTimer::singleShot(0, this, [this] { traceControls(); });
    // The window is placed on every show; the checkered preview and the first text are set only
    // once.
    if (!m_firstShow)
        return;
    m_firstShow = false;
    (void)m_preview->previewImage().fillChecker(0xFFFFFFFFu, 0xFFE8E8E8u, 8);
    m_preview->repaint();
    // A text from an earlier run is shown but not run, so the preview keeps its checker pattern
    // and the panel is filled from a brush without options until Execute is pressed.
    if (QFileInfo(tempPath()).isFile() && loadScriptFile(tempPath())) {
        m_brush.options.count = 0;
        m_params->setFromBrush(m_brush);
    } else {
        loadSample(kDefaultScript);
    }
}

void DialogBS::hideEvent(QHideEvent* event)
{
    // The place is read while the window still has it, and the text is written so that it can come
    // back in the next run.
    TSavedGeometry& geometry = savedGeometry();
    geometry.valid = true;
    geometry.pos = pos();
    geometry.size = size();
    (void)saveTempFile();
    QDialog::hideEvent(event);
}

QString DialogBS::rememberedFolder() const
{
    const QString folder = m_settings ? m_settings->value(kFolderKey).toString() : QString();
    // A missing folder would be proposed as the file's name.
    return vemo::existingFolder(folder);
}

void DialogBS::rememberFolderOf(const QString& path)
{
    // Keeps the folder without the file name: "/a/b/x.bs" is stored as "/a/b".
    if (m_settings)
        m_settings->setValue(kFolderKey, QFileInfo(path).absolutePath());
}

QString DialogBS::askPath(bool save)
{
    // A cancelled dialog gives an empty path, as the hook does, and the callers stop on it.
    if (m_askPath)
        return m_askPath(save);
    const QString filter = vemo::dialogTexts(kTextFilter);
    if (save)
        return QFileDialog::getSaveFileName(this, vemo::dialogTexts(kTextSaveCaption), rememberedFolder(), filter,
                                            nullptr, QFileDialog::DontUseNativeDialog);
    return QFileDialog::getOpenFileName(this, vemo::dialogTexts(kTextSelectFile), rememberedFolder(), filter,
                                        nullptr, QFileDialog::DontUseNativeDialog);
}

void DialogBS::warn(const QString& path)
{
    vemo::showMessageBox(this, QMessageBox::Warning,
                         vemo::brushPanelTexts(vemo::kBrushPanelScriptNotWritten) + QStringLiteral("\n\n") + path);
}
