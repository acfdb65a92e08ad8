// Build step: the program's drawn icon (an SVG) as the PNG sizes a desktop's
// icon theme expects, rendered by Qt's own SVG icon engine.
//
// render_icon ICON.svg OUT_FOLDER SIZE...   writes OUT_FOLDER/SIZE.png
#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon ICON.svg OUT_FOLDER SIZE...\n");
        return 2;
    }
    const QIcon icon(QString::fromLocal8Bit(argv[1]));
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(folder))
        return 1;
    for (int i = 3; i < argc; ++i) {
        const int side = QByteArray(argv[i]).toInt();
        if (side < 1 || side > 1024)
            return 2;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            icon.paint(&painter, 0, 0, side, side);
        }
        // An empty picture means the SVG engine was missing: no icon at all
        // is better than a blank one.
        bool drawn = false;
        for (int y = 0; y < side && !drawn; ++y)
            for (int x = 0; x < side && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) != 0;
        if (!drawn) {
            std::fprintf(stderr, "render_icon: %s drew nothing (is Qt's SVG plug-in installed?)\n", argv[1]);
            return 1;
        }
        if (!image.save(folder + QStringLiteral("/%1.png").arg(side)))
            return 1;
    }
    return 0;
}
