// The text dialog: edits a text's lines, face, size and unit, antialiasing,
// spacings, alignment, style, colour, two edges and rotation. The text tool
// opens it for a new text layer; the editing commands open it for an
// existing text layer or text object.
//
// Its choices live in process-wide memory, so each new text starts with the
// previous one's; the face, size and unit are also kept in the settings
// ("text/fontIndex", "text/fontSize", "text/fontUnit"). While it is open it
// previews: one second after the last change its preview hook writes the
// values into the live text and renders it; the caller undoes or restores
// that itself.
#pragma once

#include <QtWidgets/QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSettings;
class QSlider;
class QSpinBox;
class QToolButton;
class WidgetTextColor;

namespace vemo {
class CTextInfo;
}

// What the dialogs remember from one to the next.
struct TTextDialogMemory {
    int faceIndex = 0;
    double size = 10.0;
    int unit = 0; // 0 points, 1 pixels
    bool antialias = true;
    int charSpacing = 0;
    int lineSpacing = 0;
    int align = 0;
    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
    uint32_t textColor = 0;
    uint32_t edgeColor1 = 0xFFFFFFFFu;
    uint32_t edgeColor2 = 0xFF000000u;
};

class DialogText : public QDialog {
    Q_OBJECT
public:
    // settings (not owned, may be null) holds the remembered face, size and
    // unit.
    explicit DialogText(QSettings* settings, QWidget* parent = nullptr);
    ~DialogText() override;

    // The most recently constructed dialog that still exists, or null.
    static DialogText* instance();
    static TTextDialogMemory& memory();

    // Called at the first preview tick after a change; the caller stores the
    // dialog's values into the live text and renders it.
    std::function<void(DialogText&)> previewHook;

    // An empty editor, OK disabled, the antialias box, the text colour the
    // foreground colour made opaque.
    void setForNewText(bool antialias, uint32_t foreColor);
    void loadTextInfo(const vemo::CTextInfo& text);
    void storeTextInfo(vemo::CTextInfo& text);
    // False only when the editor holds nothing at all.
    bool hasText() const;
    void updateEdgeControls();
    // The face row the font picker chose.
    void selectFontRow(int row);
    void loadSettings();
    void saveSettings();

    // Marks a change now; the preview follows a second later.
    void markChanged();
    // Makes the preview follow at the next tick.
    void markChangedNow();
    // One 100 ms tick at time nowMs: runs the preview when a change is
    // pending and a second has passed since it. True when it ran.
    bool previewTick(int64_t nowMs);

    QPlainTextEdit* editor() const { return m_editor; }
    QComboBox* faceCombo() const { return m_face; }
    QComboBox* sizeCombo() const { return m_size; }
    QComboBox* unitCombo() const { return m_unit; }
    QComboBox* rotationCombo() const { return m_rotCombo; }
    QSlider* rotationSlider() const { return m_rotSlider; }
    QSpinBox* edgeWidth1() const { return m_edge1; }
    QSpinBox* edgeWidth2() const { return m_edge2; }
    QLabel* edgeColorLabel1() const { return m_edgeColorLabel1; }
    QLabel* edgeColorLabel2() const { return m_edgeColorLabel2; }
    QPushButton* exchangeButton() const { return m_exchange; }
    QPushButton* okButton() const;
    QToolButton* minusButton() const { return m_minus; }
    QToolButton* plusButton() const { return m_plus; }
    QSize sizeHint() const override;

public Q_SLOTS:
    void onFontSelect(int index);
    void onFontPreview(bool);
    void onCharSize();
    void onSizeMinus();
    void onSizePlus();
    void onCharSpacing(int value);
    void onLineSpacing(int value);
    void onEdge(int);
    void onClear(bool);
    void onSwap(bool);
    void onBoldItalicStrike();
    void onSliderRot(int value);
    void onSliderRotDone();
    void onComboRot(int);
    void onComboRot2(const QString&);

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QSettings* m_settings = nullptr;
    int m_timer = 0;
    int64_t m_lastChange = 0;
    bool m_changed = false;

    QComboBox* m_face = nullptr;
    QComboBox* m_size = nullptr;
    QToolButton* m_minus = nullptr;
    QToolButton* m_plus = nullptr;
    QComboBox* m_unit = nullptr;
    QCheckBox* m_antialias = nullptr;
    QSpinBox* m_charSpacing = nullptr;
    QSpinBox* m_lineSpacing = nullptr;
    QComboBox* m_align = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_strike = nullptr;
    WidgetTextColor* m_textColor = nullptr;
    QSpinBox* m_edge1 = nullptr;
    QSpinBox* m_edge2 = nullptr;
    QLabel* m_edgeColorLabel1 = nullptr;
    QLabel* m_edgeColorLabel2 = nullptr;
    WidgetTextColor* m_edgeColor1 = nullptr;
    WidgetTextColor* m_edgeColor2 = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_exchange = nullptr;
    QSlider* m_rotSlider = nullptr;
    QComboBox* m_rotCombo = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

// The size steps of the "-" and "+" buttons: the new size text, or an empty
// string when the step does nothing. Point sizes up to 20 move in halves,
// larger ones and pixel sizes in whole steps.
QString textSizeMinus(const QString& text, bool pixels);
QString textSizePlus(const QString& text, bool pixels);
