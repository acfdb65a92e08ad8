#include "ui/panels/brushes/widget_brush.h"

#include "brush/brush_textures.h"
#include "brush/paint_state.h"
#include "formats/kvp/brush_file.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/brush_list_store.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/panels/brushes/widget_brush_control.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/brushes/widget_brush_preview.h"
#include "ui/panels/brushes/widget_brush_size.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QImageReader>
#include <QtWidgets/QDoubleSpinBox>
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
    : QWidget(parent), m_data(list), m_paint(paint), m_folders(folders),
      m_list(new WidgetBrushList(list, paint, this)), m_bottom(new WidgetBrushBottom(m_list, this)),
      m_size(new WidgetBrushSize(paint, defaultBrushSizes(), this)),
      m_control(new WidgetBrushControl(paint, this))
{
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_bottom);
    layout->addWidget(m_size);
    layout->addWidget(m_control);
    connect(m_list, &WidgetBrushList::brushSelected, this, &WidgetBrush::onBrushSelected);
    connect(m_size, &WidgetBrushSize::sizeChosen, m_control, &WidgetBrushControl::updateControl);
    if (m_data->current())
        m_list->selectBrush(m_data->currentIndex());
}

WidgetBrush::~WidgetBrush() = default;

void WidgetBrush::onBrushSelected()
{
    if (vemo::CBrushInfo* b = m_data->current())
        vemo::loadBrushTextures(*b, m_paint->brushImages, m_folders.textures.toStdWString());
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
        if (QFileInfo(path).suffix().toLower() == QLatin1String("kvb")) {
            // Its carried script waits for the import command, which asks.
            vemo::CBrushInfo brush;
            if (!vemo::loadBrushFile(path.toStdWString(), brush, m_folders.tips.toStdWString(),
                                     m_folders.textures.toStdWString(), false)) {
                debugLog(QStringLiteral("not a brush file: ") + path);
                continue;
            }
            last = m_data->insert(brush, m_data->currentIndex() + 1);
            ++added;
            continue;
        }
        if (QFileInfo(path).suffix().toLower() != QLatin1String("png") ||
            QImageReader(path).format().isEmpty()) {
            debugLog(QStringLiteral("not a brush image: ") + path);
            continue;
        }
        const QString name = adoptTipImage(path, m_folders.tips);
        if (name.isEmpty()) {
            debugLog(QStringLiteral("brush image not copied: ") + path);
            continue;
        }
        last = m_data->insert(bitmapBrush(name), m_data->currentIndex() + 1);
        ++added;
    }
    if (last >= 0) {
        m_list->relayout();
        m_list->selectBrush(last);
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
    connect(m_control->sizeEdit(), QOverload<double>::of(&QDoubleSpinBox::valueChanged), preview,
            &WidgetBrushPreview::refresh);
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
