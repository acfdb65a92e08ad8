#include "ui/mainwindow/main_window_docks.h"
#include "ui/widgets/widget_processing.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "commands/filter_command.h"
#include "commands/filter_entries.h"
#include "controls/brush_size_view.h"
#include "controls/layer_list_view.h"
#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "formats/palette/gradient_files.h"
#include "formats/palette/palette_file_bytes.h"
#include "history/update_flags.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/action_table.h"
#include "ui/app/app_state.h"
#include "ui/app/dock_table.h"
#include "ui/app/first_paint.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/brush_menu_commands.h"
#include "ui/commands/color_commands.h"
#include "ui/commands/command_context.h"
#include "ui/commands/program_context.h"
#include "ui/panels/layers/layer_list_widget.h"
#include "ui/dialogs/filters/filter_dialog_host.h"
#include "ui/app/command_guards.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/preference_hooks.h"
#include "ui/mainwindow/window_layout.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/brush_list_store.h"
#include "ui/panels/brushes/brush_size_list.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/panels/brushes/widget_brush_control.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/brushes/widget_brush_preview.h"
#include "ui/panels/brushes/widget_brush_size.h"
#include "ui/panels/color/widget_color.h"
#include "ui/panels/gradients/builtin_gradients.h"
#include "ui/panels/gradients/dialog_grad_edit.h"
#include "ui/panels/history/widget_color_history.h"
#include "ui/panels/layers/layer_panel.h"
#include "ui/panels/tool_options/gradient_option_bar.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"
#include "ui/widgets/canvas_colors.h"
#include "ui/widgets/icon_manager.h"

#include <QtWidgets/QToolBar>
#include "ui/panels/navigator/widget_navi.h"
#include "ui/panels/palette/widget_palette.h"
#include "ui/panels/reference/widget_reference.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/menu_texts.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QAction>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>

#include <cstddef>
#include <initializer_list>

namespace {

// The layer rows the layer dock always has room for on screens as tall as
// kRoomyScreenHeight at least.
constexpr int kLayerRowsKept = 5;
constexpr int kRoomyScreenHeight = 760;
// The least height of the palette's swatches (five rows of the small
// cells), before the interface scale.
constexpr int kPaletteLeastHeight = 70;

// The text of the Window row that names the dock.
QString dockTitle(vemo::TDockId id)
{
    for (std::size_t i = 0; i < vemo::actionRowCount(); ++i) {
        const vemo::TActionRow& row = vemo::actionRows()[i];
        if (id != vemo::TDockId::none && row.dock == id)
            return vemo::menuWindowTexts(row.textId).remove(QLatin1Char('&'));
    }
    return QString();
}

// The navigator's tool bar through the canvas window's view commands; all
// but rotate left first commit what floats over the canvas.
void runNaviCommand(MainWindow& window, vemo::TNaviCommand c)
{
    using C = vemo::TNaviCommand;
    if (c != C::RotateLeft)
        window.endFloating(true);
    WidgetCanvas* canvas = window.currentCanvas();
    if (!canvas)
        return;
    switch (c) {
    case C::ZoomIn: canvas->zoomIn(); break;
    case C::ZoomOut: canvas->zoomOut(); break;
    case C::Fit: canvas->zoomFit(); break;
    case C::RotateLeft: canvas->rotateLeft(); break;
    case C::ResetRotation: canvas->resetRotation(); break;
    case C::RotateRight: canvas->rotateRight(); break;
    case C::Flip: canvas->flipView(); break;
    }
}

// The Filter menu's rule of the gradient map, asked again as the editor
// opens in its map mode.
bool gradientMapAllowed(const vemo::TFilterCore& core)
{
    const vemo::TFilterEntry* entry = vemo::findFilterEntry("action_FilterGradMap");
    return core.document && entry && entry->allowed(vemo::filterTargetsOf(*core.document));
}

} // namespace

MainWindowDocks::MainWindowDocks(MainWindow& window)
    : m_window(window), m_brushes(std::make_unique<CBrushListData>()), m_erasers(std::make_unique<CBrushListData>())
{
    buildLayerDock();
    buildBrushDock();
    buildColorDocks();
    arrangeDocks();
    // No panel of the first screen shows the gradients: they are read once
    // it is painted.
    deferUntilFirstPaint(&m_window, [this] { (void)gradients(); });
    AppState::instance()->setCustomGradientSource([this]() -> const vemo::CGradient* {
        const std::vector<vemo::CGradient>& list = gradients();
        const size_t i = size_t(m_currentGradient);
        return m_currentGradient >= 0 && i < list.size() ? &list[i] : nullptr;
    });
}

MainWindowDocks::~MainWindowDocks()
{
    vemo::setCanvasColorSource({});
    if (AppState::instance())
        AppState::instance()->setCustomGradientSource({});
    // The paint state outlives the window: it must not keep drawing with a
    // brush of these lists once they are gone.
    vemo::CPaintState* paint = AppState::instance() ? AppState::instance()->paintState() : nullptr;
    if (!paint)
        return;
    const vemo::CBrushInfo* drawing = &paint->currentBrush();
    for (const CBrushListData* list : {m_brushes.get(), m_erasers.get()})
        for (int i = 0; list && i < list->count(); ++i)
            if (list->at(i) == drawing)
                paint->setStrokeBrush(nullptr);
}

void MainWindowDocks::buildLayerDock()
{
    MainWindow& window = m_window;
    m_layerPanel = new vemo::LayerPanel([&window] { return window.currentCanvasCore(); },
                                        [&window](uint32_t flags) { window.mangaUpdate(flags); });
    m_layerDock = newDock(m_layerPanel, vemo::TDockId::layer);
    // The bottom buttons are the Layer menu's commands, behind its guards.
    m_layerPanel->setCommandGuard([&window](vemo::TCommandGuard guard) { return vemo::passCommandGuard(window, guard); });
    // On a screen of a laptop's height or more, five rows at least,
    // whatever else the column shows: the list is what the dock is for. A
    // smaller screen could not hold the column.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->availableGeometry().height() >= kRoomyScreenHeight)
        m_layerPanel->list()->setMinimumHeight(kLayerRowsKept * vemo::CLayerListView::rowHeight());
    // Files dropped on the list, and the menu's image import, go to the
    // current document window as File > Open as Layer does.
    vemo::LayerListWidget::TFileHooks files;
    files.addFiles = [&window](const QStringList& paths) {
        if (WidgetCanvas* canvas = window.currentCanvas())
            (void)canvas->openFilesAsLayers(paths);
    };
    files.openAsLayer = [&window] {
        if (WidgetCanvas* canvas = window.currentCanvas())
            canvas->openAsLayer();
    };
    m_layerPanel->list()->setFileHooks(std::move(files));
}

void MainWindowDocks::buildBrushDock()
{
    const DataPaths& paths = m_window.paths();
    (void)loadBrushListOrDefaults(*m_brushes, paths.brushNew, TBrushListKind::Brushes, paths.brush,
                                  paths.brushGroup);
    (void)loadBrushListOrDefaults(*m_erasers, paths.eraserNew, TBrushListKind::Erasers, paths.eraser,
                                  paths.eraserGroup);
    m_brushPanel = new WidgetBrush(m_brushes.get(), AppState::instance()->paintState(),
                                   {paths.brushBitmap, paths.brushTexture});
    // The eraser tool shows the eraser list in the same panel, from the
    // start when it is already the tool.
    m_brushPanel->setEraserList(m_erasers.get());
    // The size list kept at the last close; a file without entries leaves
    // the panel its default sizes.
    if (std::vector<double> sizes = readBrushSizeFile(paths.brushSize); !sizes.empty())
        m_brushPanel->brushSize()->setSizes(std::move(sizes));
    if (AppState::instance()->toolState()->isEraser()) {
        (void)m_brushPanel->brushList()->setMode(WidgetBrushList::kEraserMode);
        (void)m_brushPanel->brushList()->selectCurrent();
    }
    // Every edit of a brush, of the lists or of the sizes is written a
    // second later (the last of a run of edits counts), through the same
    // writers as at close.
    m_brushSave = new QTimer(m_brushPanel);
    m_brushSave->setSingleShot(true);
    m_brushSave->setInterval(1000);
    QObject::connect(m_brushSave, &QTimer::timeout, m_brushPanel, [this] {
        if (!saveBrushLists())
            qWarning("Marrowlark: the brush lists could not be written to %s", qPrintable(m_window.paths().dataFolder));
        if (!saveBrushSizes())
            qWarning("Marrowlark: the brush sizes could not be written to %s", qPrintable(m_window.paths().dataFolder));
    });
    const auto changed = [this] { brushesChanged(); };
    WidgetBrushList* list = m_brushPanel->brushList();
    QObject::connect(list, &WidgetBrushList::brushSelected, m_brushPanel, changed);
    QObject::connect(list, &WidgetBrushList::brushEdited, m_brushPanel, changed);
    QObject::connect(list, &WidgetBrushList::groupsEdited, m_brushPanel, changed);
    QObject::connect(list, &WidgetBrushList::rowsChanged, m_brushPanel, changed);
    QObject::connect(m_brushPanel->brushControl(), &WidgetBrushControl::optionsStored, m_brushPanel, changed);
    QObject::connect(m_brushPanel->brushControl(), &WidgetBrushControl::sizeSet, m_brushPanel, changed);
    QObject::connect(m_brushPanel->brushControl(), &WidgetBrushControl::sizeDragEnded, m_brushPanel, changed);
    QObject::connect(m_brushPanel->brushControl(), &WidgetBrushControl::opacityReleased, m_brushPanel, changed);
    QObject::connect(m_brushPanel->brushSize(), &WidgetBrushSize::sizeChosen, m_brushPanel, changed);
    QObject::connect(m_brushPanel->brushSize(), &WidgetBrushSize::sizesEdited, m_brushPanel, changed);
    // The list must not change under a stroke the worker still has queued.
    m_brushPanel->setBusyCheck([this] { return vemo::hasPendingPenEvents(m_window.currentCanvasCore()); });
    QObject::connect(m_brushPanel->bottomBar(), &WidgetBrushBottom::changed, m_brushPanel,
                     [this](unsigned flags) { m_window.mangaUpdate(flags); });
    // The add button's menu holds the window's own add rows.
    if (vemo::ActionRegistry* registry = m_window.actionRegistry()) {
        QList<QAction*> rows;
        for (const char* id : {"action_BrushAddMaterial", "action_BrushAddCanvas", "action_BrushAddCanvasLayers",
                               "action_BrushAddScript"})
            rows << registry->action(QLatin1String(id));
        m_brushPanel->bottomBar()->setAddMenu(rows, [registry] { registry->refresh(vemo::programRuleContext()); });
        m_brushPanel->bottomBar()->setStoreAction(registry->action(QStringLiteral("action_BrushStore")));
        // The list's right-click menu exports and imports as the Brush menu does.
        QObject::connect(list, &WidgetBrushList::exportRequested, m_brushPanel,
                         [registry] {
            if (QAction* row = registry->action(QStringLiteral("action_BrushExport")))
                row->trigger();
        });
        QObject::connect(list, &WidgetBrushList::importRequested, m_brushPanel,
                         [registry] {
            if (QAction* row = registry->action(QStringLiteral("action_BrushImport")))
                row->trigger();
        });
    }
    // A hovered size shows as the brush outline on the current canvas.
    m_brushPanel->brushSize()->setHoverHook([this](double size) {
        if (WidgetCanvas* canvas = m_window.currentCanvas())
            canvas->showBrushCursorAt(size, true);
    });
    // While the control panel's size bar is held, the canvas shows the
    // outline of the size in its middle; letting go draws the view again
    // without it.
    QObject::connect(m_brushPanel->brushControl(), &WidgetBrushControl::sizeDragged, m_brushPanel,
                     [this](double size) {
                         if (WidgetCanvas* canvas = m_window.currentCanvas())
                             canvas->showBrushCursorAt(size, true);
                     });
    QObject::connect(m_brushPanel->brushControl(), &WidgetBrushControl::sizeDragEnded, m_brushPanel, [this] {
        if (WidgetCanvas* canvas = m_window.currentCanvas()) {
            canvas->onUpdate();
            // The outline lies over the view, outside its dirty regions.
            canvas->update();
        }
    });
    m_brushDock = newDock(scrolled(m_brushPanel, "BrushPanelScroll"), vemo::TDockId::brush);
    // The control and size panels work with the list but have docks of
    // their own, so each can be shown, moved and sized by itself.
    newDock(scrolled(m_brushPanel->brushControl(), "BrushControlScroll"), vemo::TDockId::brushControl);
    // The size grid keeps one row of sizes in sight, however many docks
    // share its column.
    QWidget* sizes = scrolled(m_brushPanel->brushSize(), "BrushSizeScroll");
    sizes->setMinimumHeight(vemo::CBrushSizeView::cellHeight());
    newDock(sizes, vemo::TDockId::brushSize);

    // The preview, in a dock of its own, shows the size at the canvas's zoom.
    auto* preview = new WidgetBrushPreview(AppState::instance()->paintState());
    preview->setObjectName(QStringLiteral("BrushPreview"));
    preview->setZoomSource([this] {
        vemo::CCanvasCore* core = m_window.currentCanvasCore();
        return core ? core->view()->transform()->zoom() : 1.0;
    });
    m_brushPanel->attachPreview(preview);
    newDock(preview, vemo::TDockId::brushPreview);
}

void MainWindowDocks::brushesChanged()
{
    if (m_brushSave && !m_brushSavesEnded)
        m_brushSave->start();
}

void MainWindowDocks::endBrushSaves()
{
    // The close writes the lists itself and tells of a failure in its one
    // box; a save left to come would show a second box inside that one.
    m_brushSavesEnded = true;
    if (m_brushSave)
        m_brushSave->stop();
}

bool MainWindowDocks::brushSavePending() const
{
    return m_brushSave && m_brushSave->isActive();
}

QWidget* MainWindowDocks::scrolled(QWidget* panel, const char* name)
{
    // The brush panels want more room than a small window has beside the
    // other docks: there they scroll instead of holding the window up.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QLatin1String(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(panel);
    // Small, so that the docks of one column never hold a small window up.
    scroll->setMinimumSize(vemo::scaleUi(40), vemo::scaleUi(30));
    return scroll;
}

QDockWidget* MainWindowDocks::newDock(QWidget* content, vemo::TDockId id)
{
    auto* dock = new QDockWidget(&m_window);
    if (const vemo::TDockEntry* entry = vemo::dockEntry(id))
        dock->setObjectName(QLatin1String(entry->dock));
    dock->setWindowTitle(dockTitle(id));
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    if (content)
        dock->setWidget(content);
    return dock;
}

QDockWidget* MainWindowDocks::dock(const char* name) const
{
    return m_window.findChild<QDockWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

void MainWindowDocks::arrangeDocks()
{
    // The colours and everything of the brush on the left, the view, the
    // layers, the pictures and the sizes on the right (the dock table's
    // columns); each column stacks from the top in the table's order.
    for (const vemo::TDockColumn column : {vemo::kDockLeft, vemo::kDockRight})
        for (std::size_t i = 0; i < vemo::dockEntryCount(); ++i) {
            const vemo::TDockEntry& entry = vemo::dockEntries()[i];
            QDockWidget* d = entry.column == column ? dock(entry.dock) : nullptr;
            if (d)
                m_window.addDockWidget(column == vemo::kDockLeft ? Qt::LeftDockWidgetArea
                                                                 : Qt::RightDockWidgetArea,
                                       d);
        }
    m_window.setDockNestingEnabled(true);
    // The room a column has beyond its docks' own heights goes to its
    // lists: the brush list on the left, the layer list on the right (which
    // keeps its least rows when the reference dock is shown below it).
    for (QWidget* list : {m_brushDock ? m_brushDock->widget() : nullptr, static_cast<QWidget*>(m_layerPanel)})
        if (list) {
            QSizePolicy policy = list->sizePolicy();
            policy.setVerticalPolicy(QSizePolicy::Expanding);
            policy.setVerticalStretch(1);
            list->setSizePolicy(policy);
        }
}

void MainWindowDocks::buildColorDocks()
{
    MainWindow& window = m_window;
    vemo::CPaintState& paint = *AppState::instance()->paintState();
    m_colorPanel = new vemo::WidgetColor(paint);
    m_palettePanel = new vemo::WidgetPalette(paint);
    m_naviPanel = new vemo::WidgetNavi([&window] { return window.currentCanvasCore(); },
                                       [&window](uint32_t flags) { window.mangaUpdate(flags); },
                                       [&window](vemo::TNaviCommand c) { runNaviCommand(window, c); });
    m_naviPanel->overview()->setStatusSink([&window] { window.updateStatusText(); });
    m_naviPanel->overview()->wheelInverted = [] {
        return AppState::instance()->canvasSettings()->invertZoomDirection != 0;
    };
    m_historyPanel = new vemo::WidgetColorHistory(paint);
    // The pickers and swatches show colours through the current document's
    // colour management, as its canvas does.
    vemo::setCanvasColorSource([&window]() -> vemo::CColorManager* {
        const vemo::CCanvasCore* core = window.currentCanvasCore();
        const vemo::CMangaDoc* doc = core ? core->document() : nullptr;
        return doc ? doc->colorManager() : nullptr;
    });
    m_colorPanel->colorSettled = [this] { followForeground(); };
    // The swatch's swap is the menu's, refusals included.
    m_colorPanel->swapColors = [&window] { (void)vemo::runCommand(window, vemo::onColorSwap); };
    m_historyPanel->colorChanged = [this] {
        m_colorPanel->syncColor();
        followForeground();
    };
    m_historyPanel->cleared = [this] { (void)saveColorHistory(); };
    (void)m_historyPanel->load(window.paths().colorHistory);
    m_palettePanel->colorChanged = [this] {
        m_colorPanel->syncColor();
        // The palette marks its own pick; the gradient previews follow.
        updateGradientButton();
        if (isGradientEditorVisible())
            m_gradientEditor->update();
    };
    m_palettePanel->palettesChanged = [this] { (void)savePalettes(); };
    (void)m_palettePanel->loadPalettes(window.paths().dataFolder);
    newDock(m_colorPanel, vemo::TDockId::color);
    newDock(m_palettePanel, vemo::TDockId::palette);
    newDock(m_historyPanel, vemo::TDockId::colorHistory);
    newDock(m_naviPanel, vemo::TDockId::navigator);
    // Six docks share the left edge: without a floor the palette's
    // swatches would be squeezed out of sight on a laptop's screen.
    if (auto* swatches = m_palettePanel->findChild<QWidget*>(QStringLiteral("PaletteList")))
        swatches->setMinimumHeight(vemo::scaleUi(kPaletteLeastHeight));

    m_referencePanel = new vemo::WidgetReference(paint, window.paths().dataFolder + QStringLiteral("Reference.ini"));
    m_referencePanel->colourPicked = [this] {
        m_colorPanel->syncColor();
        followForeground();
    };
    vemo::followEnvironment(window, *m_referencePanel);
    // Shown when the user asks for it (or the saved layout shows it).
    newDock(m_referencePanel, vemo::TDockId::reference)->hide();
}

void MainWindowDocks::followForeground()
{
    if (m_palettePanel)
        m_palettePanel->syncPalette();
    updateGradientButton();
    if (isGradientEditorVisible()) {
        m_gradientEditor->refreshList();
        m_gradientEditor->update();
    }
}

void MainWindowDocks::pushColorHistory()
{
    if (m_historyPanel && m_historyPanel->isVisible())
        m_historyPanel->addColor();
}

bool MainWindowDocks::saveColorHistory() const
{
    return m_historyPanel && m_historyPanel->save(m_window.paths().colorHistory);
}

std::vector<vemo::CGradient>& MainWindowDocks::gradients()
{
    if (!m_gradientsLoaded) {
        m_gradientsLoaded = true;
        loadGradients();
    }
    return m_gradients;
}

void MainWindowDocks::loadGradients()
{
    const QString path = m_window.paths().grad;
    const vemo::TGradientFileResult r = vemo::loadGradientList(path.toStdWString(), m_gradients);
    if (r == vemo::kGradientFileDamaged)
        (void)vemo::keepDamagedFile(path.toStdWString()); // the next save writes over it
    if (r != vemo::kGradientFileOk || m_gradients.empty()) {
        m_gradients.clear();
        vemo::appendBuiltinGradientSet(m_gradients);
    }
    m_currentGradient = 0;
}

bool MainWindowDocks::saveGradients()
{
    return vemo::saveGradientList(m_window.paths().grad.toStdWString(), gradients());
}

void MainWindowDocks::showGradientEditor()
{
    if (!m_gradientEditor) {
        m_gradientEditor = new vemo::DialogGradEdit(gradients(), m_currentGradient,
                                                    *AppState::instance()->paintState(), &m_window);
        // The bar's button shows the gradient being edited.
        m_gradientEditor->gradientChanged = [this] { updateGradientButton(); };
    }
    m_gradientEditor->setEditMode();
    m_gradientEditor->refreshList();
    m_gradientEditor->show();
    m_gradientEditor->raise();
    vemo::prepareToolWindow(m_gradientEditor);
}

void MainWindowDocks::updateGradientButton()
{
    if (auto* bar = m_window.findChild<QToolBar*>(QStringLiteral("GradBar")))
        vemo::updateGradPreview(*bar, *AppState::instance()->paintState());
}

void MainWindowDocks::hideGradientEditor()
{
    if (m_gradientEditor)
        m_gradientEditor->hide();
}

bool MainWindowDocks::isGradientEditorVisible() const
{
    return m_gradientEditor && m_gradientEditor->isVisible();
}

void MainWindowDocks::runGradientMap()
{
    if (m_gradientEditor)
        m_gradientEditor->hide();
    MainWindow& window = m_window;
    vemo::CCanvasCore* canvas = window.currentCanvasCore();
    vemo::TFilterCore core;
    if (vemo::hasPendingPenEvents(canvas) || !vemo::filterCoreOf(canvas, core) ||
        !gradientMapAllowed(core))
        return;
    vemo::beginFilterPreview(core);
    vemo::TFilterDialogHost host;
    host.currentCore = [&window](vemo::TFilterCore& c) { return vemo::filterCoreOf(window.currentCanvasCore(), c); };
    host.requestRepaint = [&window] { window.mangaUpdate(0); };
    // A long apply shows the progress strip after its first second.
    host.beginBusy = beginBusy;
    host.endBusy = endBusy;
    host.progress = progressCallback;
    vemo::DialogGradEdit dialog(gradients(), m_currentGradient, *AppState::instance()->paintState());
    dialog.setGradientMapMode(host);
    dialog.gradientChanged = [this] { updateGradientButton(); };
    if (dialog.exec() == QDialog::Accepted)
        window.mangaUpdate(vemo::update_flag::LAYER | vemo::update_flag::NAVI_R);
    vemo::endFilterPreview(core);
}

bool MainWindowDocks::savePalettes() const
{
    return m_palettePanel && m_palettePanel->savePalettes(m_window.paths().dataFolder);
}

bool MainWindowDocks::saveBrushSizes() const
{
    return m_brushPanel &&
           writeBrushSizeFile(m_window.paths().brushSize, m_brushPanel->brushSize()->sizes());
}

bool MainWindowDocks::writeBrushLists() const
{
    const DataPaths& paths = m_window.paths();
    // Both are written even when the first fails.
    const bool brushes = saveBrushList(*m_brushes, paths.brushNew);
    const bool erasers = saveBrushList(*m_erasers, paths.eraserNew);
    return brushes && erasers;
}

bool MainWindowDocks::saveBrushLists() const
{
    if (writeBrushLists())
        return true;
    // A panel's edit that did not reach its file would otherwise be lost
    // at the next start without a word.
    vemo::execMessageBox(&m_window, QMessageBox::Warning, QStringLiteral("Failed to save brush list"));
    return false;
}
