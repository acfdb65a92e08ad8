// The histogram strip of the levels dialog: the current layer's histograms
// counted once, drawn again whenever the input range changes, the levels
// outside it shaded.
#pragma once

#include "commands/histogram_command.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace vemo {

class CMangaDoc;

class WidgetHistogram : public QWidget {
public:
    explicit WidgetHistogram(QWidget* parent = nullptr);

    // Counts the document's current layer (none: nothing to draw).
    void computeHistogram(CMangaDoc* document);
    // Draws the counts with the input range low..high; a layer without a
    // histogram keeps the previous picture.
    void renderHistogram(int low, int high);

    const TLayerHistograms& histograms() const { return m_histograms; }
    const QImage& picture() const { return m_picture; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The owner's range again at the new size.
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_low = 0;
    int m_high = 255;
    TLayerHistograms m_histograms;
    QImage m_picture;
};

} // namespace vemo
