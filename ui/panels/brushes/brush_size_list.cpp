#include "ui/panels/brushes/brush_size_list.h"

#include "core/ini_text.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <cmath>

namespace {

constexpr double kLargestListedSize = 2000.0;
// A damaged or hostile file cannot make the panel build cells without end.
constexpr int kMaxFileEntries = 10000;
constexpr qint64 kMaxFileBytes = 1 << 20;

QString sizeKey(int i)
{
    return QString::number(i) + QStringLiteral("/size");
}

} // namespace

std::vector<double> readBrushSizeFile(const QString& path)
{
    std::vector<double> sizes;
    // Plain text: no value of the file builds an object.
    vemo::CIniText ini;
    if (!ini.readFile(path, kMaxFileBytes))
        return sizes;
    for (int i = 0; i < kMaxFileEntries && ini.contains(sizeKey(i)); ++i) {
        bool ok = false;
        const double v = ini.value(sizeKey(i)).toDouble(&ok);
        // Only a size the edit dialog would take: a hand-edited 1e308 is
        // neither shown nor written back.
        if (ok && std::isfinite(v) && v > 0.0 && v <= kLargestListedSize)
            sizes.push_back(v);
    }
    return sizes;
}

bool writeBrushSizeFile(const QString& path, const std::vector<double>& sizes)
{
    // The whole file is ours: nothing of the old one is read or kept.
    QMap<QString, QVariant> values;
    for (int i = 0; i < int(sizes.size()); ++i)
        values.insert(sizeKey(i), sizes[size_t(i)]);
    return vemo::writeIniSettingsFile(path, values, vemo::kIniAsciiEscapes);
}

QString brushSizeText(const std::vector<double>& sizes)
{
    QStringList lines;
    for (double s : sizes)
        lines << QString::number(s, 'g', 6);
    return lines.join(QLatin1Char('\n'));
}

std::vector<double> parseBrushSizeText(const QString& text)
{
    std::vector<double> sizes;
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[\n]")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        if (ok && v > 0.0 && v <= kLargestListedSize)
            sizes.push_back(v);
    }
    return sizes;
}
