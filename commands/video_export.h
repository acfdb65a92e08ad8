// The document's animation as an MP4 video through Debian's ffmpeg, run as
// a separate program: every frame of the frame list rendered at the canvas
// size over the paper (white for a transparent one), cut to even sides
// (H.264 in 4:2:0 needs them), written as a numbered PNG into a private
// temporary folder one frame at a time, then encoded with libx264. A frame
// folder left by a process that died mid-export is removed by the next
// export.
//
// The program gets its arguments as a list, never through a shell. The
// video is written beside its target and replaces it only when ffmpeg
// succeeded, so a failed export leaves the earlier file as it was.
#pragma once

#include "core/progress.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <string>

namespace vemo {

class CMangaDoc;

enum TVideoExportResult : int {
    kVideoWritten = 0,
    kVideoNoFrames,      // the document has no animation frame
    kVideoNoEncoder,     // ffmpeg is not installed (or the path given is no program)
    kVideoNoFolder,      // the frame folder or a frame file could not be made
    kVideoEncoderFailed, // ffmpeg did not start, or ended with an error (see the log)
    kVideoCancelled,     // the progress callback asked to stop
    kVideoWriteFailed,   // the target could not be made or the video put in place
};

struct TVideoExportOptions {
    int fps = 12;
    // The encoder program; empty for Debian's ffmpeg.
    QString encoder;
};

// The encoder program: the one given when it is an executable file, else
// (given nothing) ffmpeg on the search path or in /usr/bin; empty when none.
QString findVideoEncoder(const QString& wanted);

// ffmpeg's arguments for numbered frames in its working folder.
QStringList videoEncoderArguments(int fps, const QString& output);

// The sides a frame is cut to: each made even by dropping its last column
// or row (at least 2).
void evenVideoSize(int& width, int& height);

// Progress: frames written, then frames encoded, as done-of-total ratios.
// log, when given, receives what ffmpeg said about a failure.
[[nodiscard]] int exportMp4Animation(CMangaDoc& doc, const std::wstring& path, const TVideoExportOptions& options,
                                     TProgressFunc progress = nullptr, std::string* log = nullptr);

} // namespace vemo
