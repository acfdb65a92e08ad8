// Outside programs and files the tests hold our results against. Programs are
// taken from where their Debian package puts them, by the package's own
// names, never as whatever comes first on PATH: a machine may have a
// different program, or a stand-in, under a common name such as "convert".
// tools/install-deps installs every package named here.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QString>

#include <cstdlib>

namespace vemo {
namespace test {

struct TOutsideTool {
    const char* program; // its name in /usr/bin
    const char* package; // the Debian package that installs it
};

// ImageMagick 6 under the names Debian gives it.
constexpr TOutsideTool kImConvert{"convert-im6.q16", "imagemagick"};
constexpr TOutsideTool kImIdentify{"identify-im6.q16", "imagemagick"};
constexpr TOutsideTool kImCompare{"compare-im6.q16", "imagemagick"};
constexpr TOutsideTool kPngcheck{"pngcheck", "pngcheck"};
constexpr TOutsideTool kApngdis{"apngdis", "apngdis"};
constexpr TOutsideTool kFfprobe{"ffprobe", "ffmpeg"};
constexpr TOutsideTool kTransicc{"transicc", "liblcms2-utils"};
constexpr TOutsideTool kPython3{"python3", "python3"};
constexpr TOutsideTool kGifsicle{"gifsicle", "gifsicle"};
constexpr TOutsideTool kGimp{"gimp", "gimp"};

inline QString outsideToolPath(const TOutsideTool& tool)
{
    return QStringLiteral("/usr/bin/") + QString::fromLatin1(tool.program);
}

// The tool's full path; a missing tool is a failure of the calling test,
// which then gets an empty path to stop on.
inline QString requireOutsideTool(const TOutsideTool& tool)
{
    const QString path = outsideToolPath(tool);
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable())
        return path;
    ADD_FAILURE() << path.toStdString() << " is missing: tools/install-deps installs it (Debian package "
                  << tool.package << ")";
    return QString();
}

// ffprobe's values of entries (say "width,height,nb_read_frames") for the
// first video stream of file, its frames counted, separated by commas; empty
// when ffprobe fails or is missing (the calling test then fails too).
inline QString probeVideoStream(const QString& file, const QString& entries)
{
    const QString program = requireOutsideTool(kFfprobe);
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                            QStringLiteral("stream=") + entries, "-of", "csv=p=0", file});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QString();
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

// What GIMP in batch mode said and how it ended.
struct TGimpBatchRun {
    bool started = false;
    int exitCode = -1;
    QByteArray out; // standard output and error together
};

// GIMP without its interface running the Script-Fu, then quitting, with a
// HOME and a profile of its own in folder: nothing of the user's GIMP is
// read and nothing is left behind. Not started when GIMP is missing (the
// calling test then fails too).
inline TGimpBatchRun runGimpBatch(const QString& script, const QString& folder)
{
    TGimpBatchRun r;
    const QString gimp = requireOutsideTool(kGimp);
    if (gimp.isEmpty())
        return r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("GIMP2_DIRECTORY"), QDir(folder).filePath(QStringLiteral("gimp-profile")));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Messages go to the console, never to a message box: a box in batch
    // mode looks for the help plug-in, which a loaded machine could not
    // start, and the script's own message was lost.
    p.start(gimp, {QStringLiteral("-i"), QStringLiteral("-d"), QStringLiteral("-f"), QStringLiteral("-b"),
                   QStringLiteral("(gimp-message-set-handler CONSOLE)"), QStringLiteral("-b"), script,
                   QStringLiteral("-b"), QStringLiteral("(gimp-quit 0)")});
    r.started = p.waitForStarted(30000);
    if (!r.started)
        return r;
    EXPECT_TRUE(p.waitForFinished(300000)) << "GIMP did not finish within five minutes";
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAll();
    return r;
}

// The continuous-integration run (.ci/run sets CI), where everything
// tools/install-deps provides must be there.
inline bool underCi()
{
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

} // namespace test
} // namespace vemo

// Stops the test when a file that an installed package provides is missing:
// under CI that is a failure, elsewhere the case skips with the reason.
#define MARROWLARK_REQUIRE_INSTALLED(present, what)                                          \
    do {                                                                                     \
        if (!(present)) {                                                                    \
            if (::vemo::test::underCi())                                                     \
                FAIL() << what << " is missing (tools/install-deps installs it)";            \
            GTEST_SKIP() << what << " is missing (tools/install-deps installs it)";          \
        }                                                                                    \
    } while (0)
