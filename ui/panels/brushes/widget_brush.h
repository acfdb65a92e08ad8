// The brush dock's content: the brush list (or, for the eraser tool, the
// eraser list) with its bottom bar. It also makes the size and control
// panels that follow the list; the main window puts those in docks of their
// own. Image files dropped on it become image-tip brushes of the list.
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CBrushListData;
class WidgetBrushControl;
class WidgetBrushBottom;
class WidgetBrushList;
class WidgetBrushPreview;
class WidgetBrushSize;

namespace vemo {
class CBrushInfo;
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
    // The eraser tool's list, which the panel shows in its eraser mode
    // (WidgetBrushList::setMode); it must outlive the dock.
    void setEraserList(CBrushListData* erasers);
    WidgetBrushControl* brushControl() const { return m_control; }
    WidgetBrushSize* brushSize() const { return m_size; }
    WidgetBrushBottom* bottomBar() const { return m_bottom; }

    // Adds, in order, a brush for every PNG or native document (.kvp) among
    // the files, copied into the tip folder; the brush of every brush file
    // (.kvb), its tip images and textures stored in the dock's folders (a
    // brush file that does not read adds a new brush); and a script brush
    // for every script (.bs) that passes addScriptBrushFile. The last added
    // becomes current. Returns how many were added; other files, and images
    // that do not decode or copy, are logged and skipped. Nothing while busy.
    int addDroppedFiles(const QStringList& paths);
    // Tries the script where it lies: one call of its main, then the
    // preview a 512 by 256 list row would draw. Either taking more than
    // kScriptTestMs refuses it with the high-load warning; a script that
    // fails is refused with "Script Error" and its error text. A script that
    // passes is copied into the brush-script folder and becomes a script
    // brush after the current one, named after the file (or as the script
    // names itself), made current. False when nothing was added.
    bool addScriptBrushFile(const QString& path);
    static constexpr int kScriptTestMs = 1000;
    // The clock the script test is timed by (elapsedMs by default).
    void setClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }
    // The material row: a PNG or native document (.kvp) copied into the tip
    // folder becomes an image-tip brush after the current one. A document
    // wider or taller than kMaxMaterialSide, a file that is neither or does
    // not read, and a failed copy add nothing. False when nothing was added.
    bool addMaterialFile(const QString& path);
    // The script row: addScriptBrushFile.
    bool addScriptFile(const QString& path);
    // Writes the current brush with the files it names; false when there is
    // none or the file could not be written (an earlier file stays whole).
    bool exportCurrentBrush(const QString& path);
    // Adds the brush of every brush file after the current one, in order,
    // the last added current; returns how many. A file that is no brush
    // file is logged, named in *damaged and skipped. A carried script is
    // installed only when askScript answers true for that file.
    using TAskScript = std::function<bool(const QString& path)>;
    int importBrushFiles(const QStringList& paths, const TAskScript& askScript,
                         QStringList* damaged = nullptr);
    // The busy check of every panel of the dock (see WidgetBrushList).
    void setBusyCheck(const std::function<bool()>& busy);
    // The refresh entry point of the three panels.
    void refreshAll();
    // The preview panel lives in its own dock; once attached it follows the
    // brush chosen and sized here, and its size reset shows here.
    void attachPreview(WidgetBrushPreview* preview);
    // The attached preview panel; null before one is attached.
    WidgetBrushPreview* preview() const { return m_preview; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // The largest material document side the tip folder takes.
    static constexpr int kMaxMaterialSide = 2048;

private:
    // The tip images and textures of the current brush, from the folders.
    void loadCurrentBrushImages();
    void onBrushSelected();
    // A brush file's brush after the current entry; false, nothing added,
    // for a file that is no brush file.
    bool addBrushFile(const QString& path, bool installScript, bool* scriptCarried = nullptr);
    // The brush after the current entry, made current.
    void addAfterCurrent(const vemo::CBrushInfo& brush);
    // The test of addScriptBrushFile, with its messages.
    bool passesScriptTest(const QString& path);

    vemo::CPaintState* m_paint;
    TBrushFolders m_folders;
    WidgetBrushList* m_list;
    WidgetBrushBottom* m_bottom;
    WidgetBrushSize* m_size;
    WidgetBrushControl* m_control;
    WidgetBrushPreview* m_preview = nullptr;
    std::function<bool()> m_busy;
    std::function<int64_t()> m_clock;
};
