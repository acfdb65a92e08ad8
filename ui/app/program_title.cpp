/*
 * Builds the names and window titles the program shows, and writes start-up trace lines to
 * standard error when the environment asks for them.
 */
#include "ui/app/program_title.h"

#include <QtCore/QByteArray>
#include <QtCore/QFileInfo>

#include <cstdio>

QString productName()
{
    return QStringLiteral("Marrowlark");
}

QString programTitle()
{
    return productName() + (sizeof(void*) == 8 ? QStringLiteral(" (64bit)") : QStringLiteral(" (32bit)"));
}

QString canvasWindowTitle(const QString& path, bool fullPath, int windowsOfDocument, int viewNumber,
                          const QString& profileName)
{
    // With the path "/art/a.png", fullPath set, view 2 of two windows and the profile "sRGB", the
    // result is "a.png - /art/a.png #2 < sRGB >".
    QString title = QFileInfo(path).fileName();
    if (fullPath && path != QLatin1String("Untitled"))
        title += QStringLiteral(" - ") + path;
    if (windowsOfDocument > 1)
        title += QStringLiteral(" #") + QString::number(viewNumber);
    if (!profileName.isEmpty())
        title += QStringLiteral(" < ") + profileName + QStringLiteral(" >");
    return title;
}

bool startupTraceEnabled()
{
    // Read once, at the first call: a later change of the variable has no effect, and a value
    // other than exactly "1" leaves the trace off.
    static const bool on = qgetenv("MARROWLARK_TRACE") == "1";
    return on;
}

void startupTrace(const QString& text)
{
    if (!startupTraceEnabled())
        return;
    const QByteArray line = "marrowlark: " + text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}
