#include "ui/panels/brushes/widget_brush.h"

#include "brush/brush_script.h"
#include "brush/brush_tip_images.h"
#include "core/ui_utils.h"
#include "formats/kvp/brush_documents.h"
#include "formats/kvp/tip_documents.h"
#include "brush/paint_state.h"
#include "brush/brush_script.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_engine.h"
#include "canvas/brush_preview.h"
#include "core/timer.h"
#include "core/wait_cursor.h"
#include "formats/kvp/brush_file.h"
#include "ui/app/first_paint.h"
#include "ui/app/program_title.h"
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/brush_list_store.h"
#include "ui/panels/brushes/brush_texture_load.h"
#include "ui/panels/brushes/brush_preset_files.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/panels/brushes/widget_brush_control.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/brushes/widget_brush_preview.h"
#include "ui/panels/brushes/widget_brush_size.h"
#include "ui/texts/brush_panel_texts.h"
#include "ui/texts/brush_preset_texts.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QImageReader>
#include <QtWidgets/QVBoxLayout>

namespace {

// An adopted image's brush: one image tip, as a dropped image becomes.
vemo::CBrushInfo bitmapBrush(const QString& fileName)
{
    vemo::CBrushInfo b;
    b.setBitmapKind();
    b.unified.stroke[0].tips[0].setType(vemo::CBrushTip::kBitmap);
    b.unified.stroke[0].tips[0].uFile = fileName.toStdWString();
    b.name = QFileInfo(fileName).completeBaseName().toStdWString();
    b.setMinRadius(0.8);
    b.setRadius(70.0, true);
    return b;
}

// A file's base name: its name up to the first dot.
std::wstring baseName(const QString& path)
{
    return QFileInfo(path).baseName().toStdWString();
}

bool hasSuffix(const QString& path, const char* suffix)
{
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// A material file the tip folder takes: a PNG that decodes, or a native
// document of at most the side given.
bool isMaterialFile(const QString& path, int maxSide)
{
    if (hasSuffix(path, "png"))
        return !QImageReader(path).format().isEmpty();
    int width = 0;
    int height = 0;
    return hasSuffix(path, "kvp") && vemo::readKvpDocumentSize(path.toStdWString(), &width, &height) &&
           width <= maxSide && height <= maxSide;
}

QStringList localFiles(const QMimeData* mime)
{
    QStringList files;
    if (mime)
        for (const QUrl& url : mime->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

} // namespace

WidgetBrush::WidgetBrush(CBrushListData* list, vemo::CPaintState* paint, const TBrushFolders& folders,
                         QWidget* parent)
    : QWidget(parent), m_paint(paint), m_folders(folders),
      m_list(new WidgetBrushList(list, paint, this)), m_bottom(new WidgetBrushBottom(m_list, this)),
      m_size(new WidgetBrushSize(paint, defaultBrushSizes(), this)),
      m_control(new WidgetBrushControl(paint, this)), m_clock(&vemo::elapsedMs)
{
    setAcceptDrops(true);
    m_list->setObjectName(QStringLiteral("BrushList"));
    // A removed entry's tip image goes from the dock's tip folder.
    m_list->setFileFolders(m_folders.tips, QString());
    // The built-in brushes name these textures and tips; a user's own file
    // of the same name is kept. They were drawn when the program was built.
    // At the program's start they are written after the first paint (a
    // first start writes them all, and waits on the disk for each); the
    // current brush, which took its pictures before, takes them again then.
    const bool afterFirstPaint = firstPaintHeld();
    deferUntilFirstPaint(this, [this, afterFirstPaint] {
        if (installBrushPresetFiles(m_folders.tips, m_folders.textures) > 0 && afterFirstPaint)
            loadCurrentBrushImages();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_bottom);
    layout->addWidget(m_size);
    layout->addWidget(m_control);
    connect(m_list, &WidgetBrushList::brushSelected, this, &WidgetBrush::onBrushSelected);
    connect(m_size, &WidgetBrushSize::sizeChosen, m_control, &WidgetBrushControl::updateControl);
    connect(m_list, &WidgetBrushList::brushEdited, this, [this] {
        m_list->relayout();
        m_control->updateControl();
        if (m_preview)
            m_preview->refresh();
    });
    // An open editor shows sizes and opacities set here, so that its next
    // store does not put its older ones back.
    const auto showInEditor = [this] {
        if (m_list->isEditorVisible())
            m_list->editor()->showBarsOfBrush();
    };
    // Only the panel's own edits: an edit in the editor shows here too, and
    // must not be shown back into the editor's field while it is typed.
    connect(m_control, &WidgetBrushControl::sizeSet, this, [this, showInEditor] {
        m_list->viewport()->update();
        showInEditor();
        if (m_preview)
            m_preview->refresh();
    });
    connect(m_control, &WidgetBrushControl::sizeDragged, this, [this, showInEditor] {
        m_list->viewport()->update();
        showInEditor();
        // The stroke is drawn again once the bar is let go.
        if (m_preview)
            m_preview->updatePreview();
    });
    connect(m_control, &WidgetBrushControl::sizeDragEnded, this, [this] {
        if (m_preview)
            m_preview->refresh();
    });
    connect(m_control, &WidgetBrushControl::opacityReleased, this, [this, showInEditor] {
        m_list->viewport()->update();
        showInEditor();
        if (m_preview)
            m_preview->refresh();
    });
    connect(m_control, &WidgetBrushControl::optionsStored, this, [this] {
        m_list->relayout();
        if (m_preview)
            m_preview->refresh();
    });
    if (m_list->list()->current())
        m_list->selectBrush(m_list->list()->currentIndex());
}

void WidgetBrush::setEraserList(CBrushListData* erasers)
{
    m_list->setEraserList(erasers);
}

WidgetBrush::~WidgetBrush() = default;

void WidgetBrush::loadCurrentBrushImages()
{
    if (vemo::CBrushInfo* b = m_list->list()->current()) {
        vemo::TKvpTipRefusal refusal = vemo::kKvpTipsAccepted;
        (void)vemo::loadBrushTipImagesWithDocuments(m_paint->brushImages, *b, m_folders.tips.toStdWString(),
                                                    &refusal);
        // A tip document refused for its size paints nothing; the user hears why.
        if (refusal == vemo::kKvpTipsTooLarge && !b->unified.stroke[0].tips.empty())
            vemo::showMessageBox(this, QMessageBox::Warning,
                                 vemo::saveMessageTexts(vemo::kSaveMessageTooLarge) + QStringLiteral("\n\n")
                                     + QDir::toNativeSeparators(QDir(m_folders.tips).filePath(
                                         QString::fromStdWString(b->unified.stroke[0].tips[0].file()))));
        (void)loadBrushTexture(*b, m_paint->brushImages, m_folders.textures.toStdWString());
    }
}

void WidgetBrush::onBrushSelected()
{
    // Scenarios read which entry is current.
    if (startupTraceEnabled())
        startupTrace((m_list->mode() == WidgetBrushList::kEraserMode ? QStringLiteral("eraser %1")
                                                                     : QStringLiteral("brush %1"))
                         .arg(m_list->list()->currentIndex()));
    loadCurrentBrushImages();
    m_control->updateControl();
    m_size->refresh();
    if (m_preview)
        m_preview->refresh();
}

int WidgetBrush::addDroppedFiles(const QStringList& paths)
{
    if (m_list->isBusy())
        return 0;
    int added = 0;
    int last = -1;
    for (const QString& path : paths) {
        if (hasSuffix(path, "kvb")) {
            // Its carried script waits for the import command, which asks. A
            // file that does not read still gives an entry: a new brush.
            if (!addBrushFile(path, false)) {
                debugLog(QStringLiteral("not a brush file, a new brush added: ") + path);
                m_list->list()->select(m_list->list()->insert(vemo::CBrushInfo(), m_list->list()->currentIndex() + 1));
            }
            last = m_list->list()->currentIndex();
            ++added;
            continue;
        }
        if (hasSuffix(path, "bs")) {
            // The script's test and its messages; the entry is made current.
            if (addScriptBrushFile(path)) {
                last = m_list->list()->currentIndex();
                ++added;
            }
            continue;
        }
        if (!hasSuffix(path, "png") && !hasSuffix(path, "kvp")) {
            debugLog(QStringLiteral("not a brush file: ") + path);
            continue;
        }
        if (!isMaterialFile(path, kMaxMaterialSide)) {
            debugLog(QStringLiteral("not a brush image: ") + path);
            continue;
        }
        const QString name = adoptTipImage(path, m_folders.tips);
        if (name.isEmpty()) {
            debugLog(QStringLiteral("brush image not copied: ") + path);
            continue;
        }
        vemo::CBrushInfo brush = bitmapBrush(name);
        brush.name = baseName(path);
        last = m_list->list()->insert(brush, m_list->list()->currentIndex() + 1);
        m_list->list()->select(last);
        ++added;
    }
    if (last >= 0) {
        m_list->relayout();
        m_list->selectBrush(last);
    }
    return added;
}

bool WidgetBrush::addScriptBrushFile(const QString& path)
{
    if (m_list->isBusy() || !QFileInfo(path).isFile())
        return false;
    if (!passesScriptTest(path))
        return false;
    const QString name = adoptTipImage(path, QString::fromStdWString(vemo::brushScriptFolder()));
    if (name.isEmpty()) {
        debugLog(QStringLiteral("brush script not copied: ") + path);
        return false;
    }
    vemo::CBrushInfo brush;
    brush.setScriptKind();
    brush.options.setScriptFile(name.toStdWString());
    brush.name = baseName(path);
    brush.setMinRadius(0.8);
    brush.setRadius(70.0, true);
    (void)vemo::loadBrushScript(brush, true, true);
    addAfterCurrent(brush);
    return true;
}

bool WidgetBrush::passesScriptTest(const QString& path)
{
    // The script runs where it lies: its folder stands in for the script
    // folder while it is tried (a brush names its script by file name only).
    const std::wstring scriptFolder = vemo::brushScriptFolder();
    const QFileInfo file(path);
    vemo::setBrushScriptFolder((file.absolutePath() + QLatin1Char('/')).toStdWString());
    vemo::CBrushInfo test;
    test.setScriptKind();
    test.options.setScriptFile(file.fileName().toStdWString());
    vemo::CPenStroke stroke;
    stroke.setBrush(&test);
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    int64_t start = m_clock();
    bool passed = false;
    std::string error;
    {
        vemo::CStrokeEngine engine;
        passed = engine.testScript(stroke);
        error = engine.scriptError();
    }
    bool tooSlow = m_clock() - start > kScriptTestMs;
    if (!tooSlow) {
        // The preview a list row would draw, timed the same way.
        test.setCurrentRadius(50.0);
        vemo::CImage32 image;
        if (image.resize(512, 256)) {
            start = m_clock();
            (void)vemo::renderBrushPreview(test, image, 0);
            tooSlow = m_clock() - start > kScriptTestMs;
        }
    }
    vemo::restoreCursor(cursor);
    vemo::setBrushScriptFolder(scriptFolder);
    if (tooSlow) {
        (void)vemo::execMessageBox(this, QMessageBox::Warning, vemo::brushPanelTexts(vemo::kBrushPanelHighLoadScript));
        return false;
    }
    if (!passed)
        (void)vemo::execMessageBox(this, QMessageBox::Warning,
                                   vemo::brushPresetTexts(vemo::kBrushPresetScriptError) + QStringLiteral("\n\n") +
                                       QString::fromStdString(error));
    return passed;
}

bool WidgetBrush::addBrushFile(const QString& path, bool installScript, bool* scriptCarried)
{
    vemo::CBrushInfo brush;
    vemo::TBrushFileImport report;
    if (!vemo::loadBrushFile(path.toStdWString(), brush, m_folders.tips.toStdWString(),
                             m_folders.textures.toStdWString(), installScript, &report))
        return false;
    if (scriptCarried)
        *scriptCarried = report.scriptCarried;
    m_list->list()->select(m_list->list()->insert(brush, m_list->list()->currentIndex() + 1));
    return true;
}

void WidgetBrush::addAfterCurrent(const vemo::CBrushInfo& brush)
{
    const int entry = m_list->insertBrushAfterCurrent(brush);
    if (entry >= 0)
        m_list->selectBrush(entry);
}

bool WidgetBrush::addMaterialFile(const QString& path)
{
    if (m_list->isBusy() || !isMaterialFile(path, kMaxMaterialSide))
        return false;
    const QString name = adoptTipImage(path, m_folders.tips);
    if (name.isEmpty()) {
        debugLog(QStringLiteral("brush image not copied: ") + path);
        return false;
    }
    vemo::CBrushInfo brush = bitmapBrush(name);
    brush.name = baseName(path);
    addAfterCurrent(brush);
    return true;
}

bool WidgetBrush::addScriptFile(const QString& path)
{
    return addScriptBrushFile(path);
}

bool WidgetBrush::exportCurrentBrush(const QString& path)
{
    const vemo::CBrushInfo* brush = m_list->list()->current();
    return brush && vemo::exportBrushFile(path.toStdWString(), *brush, m_folders.tips.toStdWString(),
                                          m_folders.textures.toStdWString());
}

int WidgetBrush::importBrushFiles(const QStringList& paths, const TAskScript& askScript,
                                  QStringList* damaged)
{
    if (m_list->isBusy())
        return 0;
    int added = 0;
    for (const QString& path : paths) {
        // A script is code: it is read first without installing, and read
        // again with it only when the user agrees.
        vemo::CBrushInfo probe;
        vemo::TBrushFileImport report;
        if (!vemo::loadBrushFile(path.toStdWString(), probe, m_folders.tips.toStdWString(),
                                 m_folders.textures.toStdWString(), false, &report)) {
            debugLog(QStringLiteral("not a brush file: ") + path);
            if (damaged)
                damaged->append(path);
            continue;
        }
        const bool install = report.scriptCarried && askScript && askScript(path);
        if (addBrushFile(path, install))
            ++added;
    }
    if (added > 0) {
        m_list->relayout();
        m_list->selectBrush(m_list->list()->currentIndex());
    }
    return added;
}

void WidgetBrush::setBusyCheck(const std::function<bool()>& busy)
{
    m_list->setBusyCheck(busy);
    m_size->setBusyCheck(busy);
    m_control->setBusyCheck(busy);
    m_busy = busy;
    if (m_preview)
        m_preview->setBusyCheck(busy);
}

void WidgetBrush::refreshAll()
{
    m_list->relayout();
    m_size->refresh();
    m_control->updateControl();
    if (m_preview)
        m_preview->refresh();
}

void WidgetBrush::attachPreview(WidgetBrushPreview* preview)
{
    m_preview = preview;
    preview->setBusyCheck(m_busy);
    preview->setSizeRestored([this] {
        m_list->viewport()->update();
        m_control->updateControl();
        m_size->refresh();
    });
    connect(m_size, &WidgetBrushSize::sizeChosen, preview, &WidgetBrushPreview::refresh);
}

void WidgetBrush::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void WidgetBrush::dropEvent(QDropEvent* event)
{
    if (addDroppedFiles(localFiles(event->mimeData())) > 0)
        event->acceptProposedAction();
}
