/*
 * Draws the tip pictures of a few built-in brushes with QPainter and saves them as PNG files. One
 * table ties brush index, file name and picture size together, and the lookup by brush, the
 * drawing and the installing all go through it. A picture is drawn anew on each request, and
 * installing asks for one only when its file is missing. The shapes are given as fractions of
 * width and height, so a changed size in the table scales the drawing with it.
 */
#include "ui/panels/brushes/builtin_tips.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace {

struct TTipRow {
    int brush; // the built-in brush that names the tip
    const char* file;
    int width;
    int height;
};

// The first number must match the row of that brush in the built-in brush table, and it also
// selects the drawing in builtinTipPicture.
constexpr TTipRow kTips[] = {
    {24, "bb_stalk.png", 512, 197},  {25, "bb_stalk2.png", 512, 111},
    {26, "bb_stalk3.png", 512, 192}, {27, "bb_arrow.png", 512, 512},
    {28, "bb_ramen.png", 512, 512},  {40, "bb_marrowlark3.png", 778, 320},
};

// A leaf from the stem point (x, y) out to the given side, as long as len.
void leaf(QPainter& p, double x, double y, double len, double width, bool up)
{
    // Two curves, out along one side and back along the other, end where they began, so the
    // outline is closed. Picture y grows downwards, hence a leaf that points up subtracts its
    // length.
    QPainterPath path;
    const double tipY = up ? y - len : y + len;
    path.moveTo(x, y);
    path.cubicTo(x - width, (y + tipY) / 2, x - width / 2, tipY, x + width / 2, tipY);
    path.cubicTo(x + width, (y + tipY) / 2, x + width / 2, y, x, y);
    p.drawPath(path);
}

// A stem across the picture with leaves on both sides, in pairs or
// alternating; the stem meets the left and right edges at the same height so
// the tips join into one vine.
void drawStalk(QPainter& p, int w, int h, int leaves, bool alternate, double stem)
{
    const double mid = h / 2.0;
    p.setPen(QPen(QColor(20, 20, 20), stem, Qt::SolidLine, Qt::FlatCap));
    QPainterPath line;
    line.moveTo(0, mid);
    // The two control points pull the stem up in the first third and down by the same amount in
    // the second, while both ends stay at mid. For a height of 197 that is 15.76 pixels either way
    // around 98.5.
    line.cubicTo(w / 3.0, mid - h * 0.08, 2 * w / 3.0, mid + h * 0.08, w, mid);
    p.drawPath(line);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    for (int i = 0; i < leaves; ++i) {
        // Leaves sit in the middle of equal slices, which keeps the spacing even across the joint
        // between two tips: 3 leaves on 512 pixels stand at about 85, 256 and 427.
        const double x = w * (i + 0.5) / leaves;
        const bool up = alternate ? (i % 2 == 0) : true;
        leaf(p, x, mid, mid * 0.85, w * 0.06, up);
        if (!alternate)
            leaf(p, x + w * 0.04, mid, mid * 0.7, w * 0.05, false);
    }
}

void drawArrow(QPainter& p, int w, int h)
{
    QPainterPath path;
    // shaft is half the thickness of the shaft. At height 512 it reaches 61.44 pixels to each side
    // of the middle, and the head 153.6.
    const double mid = h / 2.0, shaft = h * 0.12;
    path.moveTo(0, mid - shaft);
    path.lineTo(w * 0.6, mid - shaft);
    path.lineTo(w * 0.6, mid - h * 0.3);
    path.lineTo(w * 0.98, mid);
    path.lineTo(w * 0.6, mid + h * 0.3);
    path.lineTo(w * 0.6, mid + shaft);
    path.lineTo(0, mid + shaft);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(15, 15, 15));
    p.drawPath(path);
}

// Wavy noodles whose waves fit the width whole, so the strip runs on.
void drawNoodles(QPainter& p, int w, int h)
{
    for (int k = 0; k < 6; ++k) {
        const double y0 = h * (0.15 + 0.14 * k);
        QPainterPath path;
        // The last point lands on the right edge only when the width is a multiple of 4, as 512
        // is; another width would end the strand short of the edge and leave a gap at the joint.
        for (int x = 0; x <= w; x += 4) {
            // Three whole waves make the height at x = w equal to that at x = 0. The 0.3 shifts
            // each strand by a part of a wave against the one above.
            const double y = y0 + h * 0.05 * std::sin(2 * 3.14159265358979 * (3.0 * x / w + k * 0.3));
            if (x == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        p.setPen(QPen(QColor(30 + 30 * (k % 2), 30, 30), h * 0.035, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(path);
    }
}

// A band of birds in flight over a thin line.
void drawBirds(QPainter& p, int w, int h)
{
    p.setPen(QPen(QColor(25, 25, 25), h * 0.03, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, h * 0.85), QPointF(w, h * 0.85));
    p.setPen(QPen(QColor(10, 10, 10), h * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        // The middle bird flies higher than its neighbours: at height 320 its centre is at 112,
        // theirs at 176, each with a half span of 70.4.
        const double cx = w * (i + 0.5) / 3, cy = h * (i % 2 ? 0.35 : 0.55), s = h * 0.22;
        QPainterPath bird;
        bird.moveTo(cx - s, cy - s * 0.3);
        bird.quadTo(cx - s * 0.5, cy - s * 0.6, cx, cy);
        bird.quadTo(cx + s * 0.5, cy - s * 0.6, cx + s, cy - s * 0.3);
        p.drawPath(bird);
    }
}

} // namespace

QString builtinTipFile(int i)
{
    for (const TTipRow& row : kTips)
        if (row.brush == i)
            return QString::fromLatin1(row.file);
    return QString();
}

QImage builtinTipPicture(const QString& file)
{
    for (const TTipRow& row : kTips) {
        if (file != QLatin1String(row.file))
            continue;
        QImage image(row.width, row.height, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so the clearing must come before the painter.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        switch (row.brush) {
        case 24: drawStalk(p, row.width, row.height, 3, false, row.height * 0.07); break;
        case 25: drawStalk(p, row.width, row.height, 4, true, row.height * 0.12); break;
        case 26: drawStalk(p, row.width, row.height, 5, true, row.height * 0.06); break;
        case 27: drawArrow(p, row.width, row.height); break;
        case 28: drawNoodles(p, row.width, row.height); break;
        // Brush 40 is drawn here, and so would be any new table row without a case of its own.
        default: drawBirds(p, row.width, row.height); break;
        }
        return image;
    }
    return QImage();
}

// Creates the folder when needed. Returns 0 both when that fails and when there was nothing left
// to write.
int installBuiltinTips(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return 0;
    int written = 0;
    for (const TTipRow& row : kTips) {
        const QString name = QString::fromLatin1(row.file);
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            continue;
        // A picture is complete or not there at all.
        QSaveFile out(path);
        // commit is reached only after the whole picture was saved. If a step fails, QSaveFile
        // drops its temporary file, the target stays absent, and the next call tries again.
        if (out.open(QIODevice::WriteOnly) && builtinTipPicture(name).save(&out, "PNG") && out.commit())
            ++written;
    }
    return written;
}
