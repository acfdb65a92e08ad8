// The size a picture read through Qt decodes to, for the side checks made
// before decoding.
#pragma once

#include <QtCore/QSize>

class QImageReader;

namespace vemo {

// The reader's size, or larger where the file says so: asked for its size,
// Qt's GIF reader answers with the first frame's, while it decodes onto the
// whole logical screen, which the header may declare far larger (a file of
// sixty bytes can ask for gigabytes). Invalid when the reader gives none.
QSize decodedPictureSize(QImageReader& reader);

} // namespace vemo
