// Brush > Brush Script Editor...: a modeless window in which a brush script
// is written, run on a preview stroke, tuned by its parameters and saved as
// a ".bs" file. The window runs a script brush of its own and never changes
// the brushes of the brush list.
//
// The text reaches the brush engine through the temporary script
// "_bs_editor.tmp" in the brush-script folder, which the window's brush
// names; the same file carries the text to the next run of the program. A
// script brush's file name is used only when it is a plain name, so the
// window never reads outside the script folder for it. Every file the
// window writes is its owner's alone to read and write; a failed write is
// reported, never taken for a saved script.
#pragma once

#include "brush/brush_info.h"

#include <QtWidgets/QDialog>

#include <functional>

class CodeEditor;
class HighlighterBS;
class QAction;
class QLabel;
class QPushButton;
class QSettings;
class WidgetBS;
class WidgetBSParam;

class DialogBS : public QDialog {
    Q_OBJECT
public:
    // The brush the brush list has current (null for none), the settings
    // that keep the last folder ("main/bsEditorFolder") and the brush-script
    // folder (ending with "/").
    using TCurrentBrush = std::function<const vemo::CBrushInfo*()>;
    DialogBS(TCurrentBrush currentBrush, QSettings* settings, QString scriptFolder, QWidget* parent = nullptr);
    ~DialogBS() override;

    QSize sizeHint() const override;

    // Import current brush follows whether the current brush is a script
    // brush.
    void updateButtons();
    // The script's text, or an empty one: the text of a built-in sample
    // (0 .. 6) or of the default script (kDefaultScript).
    static constexpr int kDefaultScript = 999;
    static QString sampleText(int index);

    // The file dialogs, or what a test answers instead (an empty path for a
    // cancel). Empty functions restore the dialogs.
    using TAskPath = std::function<QString(bool save)>;
    void setPathHook(TAskPath ask) { m_askPath = std::move(ask); }

    QString tempPath() const { return m_scriptFolder + QStringLiteral("_bs_editor.tmp"); }
    const vemo::CBrushInfo& previewBrush() const { return m_brush; }
    CodeEditor* codeEditor() const { return m_editor; }
    WidgetBSParam* paramPanel() const { return m_params; }
    WidgetBS* preview() const { return m_preview; }
    QLabel* status() const { return m_status; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* importCurrentButton() const { return m_importCurrent; }

public Q_SLOTS:
    void onEditChanged();
    void onSample();
    void onImport();
    void onImport2();
    void onSaveAs();
    void onExec();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onParamChanged();
    void runScript(bool reload);
    bool loadScriptFile(const QString& path);
    // Writes the editor's text; false for an empty text or a failed write
    // (reported).
    bool saveTempFile();
    void removeTempFile();
    void importScriptFile(const QString& source);
    void loadSample(int index);
    QString askPath(bool save);
    QString rememberedFolder() const;
    void rememberFolderOf(const QString& path);
    void warn(const QString& path);
    // Trace lines of the places of Execute, the status line and the Debug
    // Log, for the scenarios.
    void traceControls() const;

    TCurrentBrush m_currentBrush;
    QSettings* m_settings;
    QString m_scriptFolder;
    TAskPath m_askPath;
    vemo::CBrushInfo m_brush;
    WidgetBS* m_preview;
    CodeEditor* m_editor;
    HighlighterBS* m_highlighter;
    QLabel* m_status;
    WidgetBSParam* m_params;
    QPushButton* m_save;
    QPushButton* m_exec;
    QPushButton* m_sample;
    QPushButton* m_importCurrent;
    QPushButton* m_importFile;
    QAction* m_sampleActions[7] = {};
    bool m_firstShow = true;
};
