#include "commands/video_export.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "core/replacing_file.h"
#include "image/tile_image.h"
#include "render/flatten.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace vemo {

namespace {

constexpr int kPollMs = 100;

// Frame folders live in the system temporary folder as
// "marrowlark-frames-<pid>-XXXXXX". One whose process is gone (killed or
// crashed mid-export) is removed by the next export.
const char kFramePrefix[] = "marrowlark-frames-";

// The encoder ends with the program: an encoder outliving a program that
// was killed mid-export would go on writing the hidden file beside the
// target after the next save had cleaned up.
class CEncoderProcess : public QProcess {
protected:
    void setupChildProcess() override { (void)::prctl(PR_SET_PDEATHSIG, SIGKILL); }
};

void removeOrphanedFrameFolders()
{
    QDir temp(QDir::tempPath());
    const QString prefix = QString::fromLatin1(kFramePrefix);
    const QFileInfoList found =
        temp.entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& info : found) {
        if (info.isSymLink() || info.ownerId() != ::getuid())
            continue;
        bool ok = false;
        const qint64 pid = info.fileName().mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue; // its process still runs (or may)
        QDir(info.absoluteFilePath()).removeRecursively();
    }
}

// ffmpeg still exits with 0 when writing the end of its file fails (a full
// disk: "Error writing trailer", "Error closing file"), so a line of its
// error output that starts "Error" means the file is cut.
bool encoderReportedError(const QByteArray& said)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]"));
    const QStringList lines = QString::fromUtf8(said).split(lineBreaks, Qt::SkipEmptyParts);
    return std::any_of(lines.begin(), lines.end(),
                       [](const QString& line) { return line.trimmed().startsWith(QLatin1String("Error")); });
}

bool isProgram(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

// Frame position of the list over background, cut to w x h, as a PNG file.
bool writeFrame(CMangaDoc& doc, const std::vector<int>& frames, int position, int base, uint32_t background,
                int w, int h, const QString& file)
{
    CImageTile32 tiles;
    if (!tiles.resize(doc.width(), doc.height()))
        return false;
    renderAnimationFrame(tiles, doc, frames, position, base);
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The frame laid over the opaque paper: source over, per channel.
            const uint32_t p = tiles.getPixel(x, y);
            const uint32_t alpha = p >> 24;
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t s = (p >> shift) & 0xFF;
                const uint32_t d = (background >> shift) & 0xFF;
                out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
            }
            row[x] = out;
        }
    }
    return image.save(file, "PNG");
}

} // namespace

QString findVideoEncoder(const QString& wanted)
{
    if (!wanted.isEmpty())
        return isProgram(wanted) ? wanted : QString();
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (isProgram(found))
        return found;
    return isProgram(QStringLiteral("/usr/bin/ffmpeg")) ? QStringLiteral("/usr/bin/ffmpeg") : QString();
}

QStringList videoEncoderArguments(int fps, const QString& output)
{
    return {QStringLiteral("-y"),      QStringLiteral("-framerate"), QString::number(fps),
            QStringLiteral("-i"),      QStringLiteral("%06d.png"),   QStringLiteral("-v"),
            QStringLiteral("error"),   QStringLiteral("-stats"),     QStringLiteral("-vcodec"),
            QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),   QStringLiteral("yuv420p"),
            QStringLiteral("-f"),      QStringLiteral("mp4"),        output};
}

void evenVideoSize(int& width, int& height)
{
    width = std::max(2, width - width % 2);
    height = std::max(2, height - height % 2);
}

int exportMp4Animation(CMangaDoc& doc, const std::wstring& path, const TVideoExportOptions& options,
                       TProgressFunc progress, std::string* log)
{
    if (!doc.anime())
        return kVideoNoFrames;
    int base = 0;
    const std::vector<int> frames = doc.anime()->frameLayersWithoutBase(base);
    if (frames.empty())
        return kVideoNoFrames;
    const QString program = findVideoEncoder(options.encoder);
    if (program.isEmpty())
        return kVideoNoEncoder;
    // Frames live in a private folder of their own, removed with it.
    removeOrphanedFrameFolders();
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QString::fromLatin1(kFramePrefix)
                                                         + QString::number(::getpid()) + QStringLiteral("-XXXXXX")));
    if (!folder.isValid())
        return kVideoNoFolder;
    int w = doc.width();
    int h = doc.height();
    evenVideoSize(w, h);
    if (w > doc.width() || h > doc.height())
        return kVideoNoFrames; // a canvas of one pixel has no even cut
    const uint32_t background = doc.isCheckerBackground() ? 0xFFFFFFFFu : (doc.backgroundColor() | 0xFF000000u);
    const int total = int(frames.size());
    for (int i = 0; i < total; ++i) {
        const QString file = folder.filePath(QStringLiteral("%1.png").arg(i, 6, 10, QLatin1Char('0')));
        if (!writeFrame(doc, frames, i, base, background, w, h, file))
            return kVideoNoFolder;
        if (progress && reportProgressRatio(progress, i + 1, 2 * total) == 0)
            return kVideoCancelled;
    }

    CReplacingFile target;
    if (!target.begin(path))
        return kVideoWriteFailed;
    CEncoderProcess encoder;
    encoder.setWorkingDirectory(folder.path());
    encoder.setProcessChannelMode(QProcess::SeparateChannels);
    encoder.start(program, videoEncoderArguments(std::max(1, options.fps),
                                                 QString::fromStdWString(target.tempPath())));
    if (!encoder.waitForStarted(30000)) {
        if (log)
            *log = encoder.errorString().toStdString();
        return kVideoEncoderFailed;
    }
    static const QRegularExpression framesDone(QStringLiteral("frame= *(\\d+)"));
    QByteArray said;
    while (!encoder.waitForFinished(kPollMs)) {
        const QByteArray chunk = encoder.readAllStandardError();
        said += chunk;
        const QRegularExpressionMatch m = framesDone.match(QString::fromUtf8(chunk));
        const int encoded = m.hasMatch() ? std::min(total, m.captured(1).toInt()) : 0;
        if (progress && reportProgressRatio(progress, total + encoded, 2 * total) == 0) {
            encoder.kill();
            encoder.waitForFinished(30000);
            return kVideoCancelled;
        }
        if (encoder.state() == QProcess::NotRunning)
            break;
    }
    said += encoder.readAllStandardError();
    if (encoder.exitStatus() != QProcess::NormalExit || encoder.exitCode() != 0 || encoderReportedError(said)) {
        if (log) {
            // The last lines say why; the statistics before them do not.
            *log = QString::fromUtf8(said.right(2000)).trimmed().toStdString();
            if (log->empty())
                *log = "exit code " + std::to_string(encoder.exitCode());
        }
        return kVideoEncoderFailed;
    }
    return target.commit() ? kVideoWritten : kVideoWriteFailed;
}

} // namespace vemo
