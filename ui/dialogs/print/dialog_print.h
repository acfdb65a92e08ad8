// The print dialog: a small preview of the page, print to fit the paper or
// at the image's resolution times a scale. The printer and its paper are
// the system's default ones; nothing is remembered between prints.
#pragma once

#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>

class QComboBox;
class WidgetImage32;

class DialogPrint : public QDialog {
    Q_OBJECT
public:
    // page: the paper in printer pixels, from (0, 0); picture: what prints.
    DialogPrint(const QRect& page, double printerDpi, const QImage& picture, int documentDpi,
                QWidget* parent = nullptr);

    int mode() const;
    // The scale text as a whole number; 0 when it is none.
    int zoomPercent() const;
    void updatePreview();

    QComboBox* modeBox() const { return m_mode; }
    QComboBox* scaleBox() const { return m_scale; }
    const QImage& preview() const { return m_preview; }
    WidgetImage32* previewWidget() const { return m_previewWidget; }

public Q_SLOTS:
    void onComboSelect(int index);
    void onComboZoomChange(const QString& text);

protected:
    // Each showing opens centred on the main window: no place is kept.
    void showEvent(QShowEvent* event) override;

private:
    QRect m_page;
    double m_printerDpi;
    QImage m_picture;
    int m_documentDpi;
    QImage m_preview;
    WidgetImage32* m_previewWidget = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_scale = nullptr;
};
