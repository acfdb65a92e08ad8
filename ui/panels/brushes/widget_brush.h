// The brush dock's content: the brush list with its bottom bar above the
// size and control panels. Image files dropped on it become image-tip
// brushes of the list.
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class CBrushListData;
class WidgetBrushControl;
class WidgetBrushBottom;
class WidgetBrushList;
class WidgetBrushPreview;
class WidgetBrushSize;

namespace vemo {
class CPaintState;
}

// The per-user folders the dock reads and writes brush files in, each
// ending with "/".
struct TBrushFolders {
    QString tips;     // adopted tip images
    QString textures; // stroke textures, looked up by name
};

class WidgetBrush : public QWidget {
    Q_OBJECT
public:
    // Choosing a brush loads its textures into the paint state's images.
    WidgetBrush(CBrushListData* list, vemo::CPaintState* paint, const TBrushFolders& folders,
                QWidget* parent = nullptr);
    ~WidgetBrush() override;

    WidgetBrushList* brushList() const { return m_list; }
    WidgetBrushControl* brushControl() const { return m_control; }
    WidgetBrushSize* brushSize() const { return m_size; }
    WidgetBrushBottom* bottomBar() const { return m_bottom; }

    // Adds a brush for every PNG among the files, copied into the tip
    // folder, and the brush of every brush file (.kvb), its tip images and
    // textures stored in the dock's folders; the last added becomes current.
    // Returns how many were added; other files, damaged brush files and
    // images that do not copy are logged and skipped. Nothing while busy.
    int addDroppedFiles(const QStringList& paths);
    // The busy check of every panel of the dock (see WidgetBrushList).
    void setBusyCheck(const std::function<bool()>& busy);
    // The refresh entry point of the three panels.
    void refreshAll();
    // The preview panel lives in its own dock; once attached it follows the
    // brush chosen and sized here, and its size reset shows here.
    void attachPreview(WidgetBrushPreview* preview);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void onBrushSelected();

    CBrushListData* m_data;
    vemo::CPaintState* m_paint;
    TBrushFolders m_folders;
    WidgetBrushList* m_list;
    WidgetBrushBottom* m_bottom;
    WidgetBrushSize* m_size;
    WidgetBrushControl* m_control;
    WidgetBrushPreview* m_preview = nullptr;
    std::function<bool()> m_busy;
};
