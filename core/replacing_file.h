// The one way the engine replaces a user's file: the new content goes to a
// temporary file with a private hidden name in the target's folder, and
// commit flushes it to disk, gives it the target's permission bits and
// renames it over the target. Until then, and after any failure, the file
// at the target stays exactly as it was, and the failure is reported.
//
// The target:
//   - a symbolic link is followed (link after link) to the file it names;
//     that file gets the new content and the link stays a link;
//   - anything but a regular file (a folder, a device, a pipe) is refused;
//   - a file the user may not write is refused, and so is a folder that
//     takes no new file. A file or folder without a single write bit counts
//     as read-only even for a process the kernel would let write it anyway
//     (root): clearing the write bits is how a user says "do not touch",
//     and a save run as root must not silently overrule that;
//   - an existing file keeps its permission bits (rwx for owner, group and
//     others); a new file gets 0666 less the process's umask.
//
// Temporary files: every temporary file of a save to target is named
// "." + the target's name (cut when long) + "." + six letters or digits,
// optionally followed by a suffix such as ".kvi", in the target's folder.
// A process that dies mid-save leaves such files behind; begin and adopt
// remove those of their target that an earlier process made
// (removeStaleTempFiles), so the next save of the file cleans up; a program
// removes those of its settings files at start the same way.
//
// Writers either write through write() (checked: a short write fails the
// commit), or write tempPath() by name, or through handle(), and close their
// own stream before commit.
#pragma once

#include <cstddef>
#include <string>

namespace vemo {

// Why a replacement failed; kReplaceOk after a success or before any step.
enum TReplaceError : int {
    kReplaceOk = 0,
    kReplaceNotAFile,       // no path, or the target is a folder, device or pipe
    kReplaceNoFolder,       // the target's folder does not exist
    kReplaceReadOnlyFile,   // the user may not write the target
    kReplaceReadOnlyFolder, // the target's folder takes no new file
    kReplaceCreate,         // the temporary file could not be made
    kReplaceWrite,          // a write fell short, or the file failed to close
    kReplaceSync,           // the file could not be flushed to disk
    kReplacePermissions,    // the permission bits could not be set
    kReplaceStopped,        // the last-moment hook stopped it (tests)
    kReplaceRename,         // the rename over the target failed
    kReplaceNotBegun,       // commit without a file to put in place
    kReplaceExists,         // a new file was asked for and one is there already
};

// The last replacement on this thread that failed: why, the system's error
// number of the failed step (errno; EACCES for a target refused as
// read-only, EROFS when that is because its file system is, ENOENT for a
// missing folder) and the target. A writer that
// reports only false leaves its reason here for the caller to show.
struct TReplaceFailure {
    TReplaceError error = kReplaceOk;
    int systemError = 0;
    std::wstring target;
};
const TReplaceFailure& lastReplaceFailure();
// Forgets it, and the last failed write of a file stream
// (lastFileWriteError, core/file_stream.h), before a save whose failure is
// to be explained.
void clearLastReplaceFailure();

class CReplacingFile {
public:
    // Called with the finished temporary file and the target just before
    // the rename; false stops the replacement there, as a process dying at
    // that moment would (but the temporary file is removed). For tests.
    using THook = bool (*)(const std::wstring& temp, const std::wstring& target);

    CReplacingFile() = default;
    // Removes a temporary file that was not committed.
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // Checks the target (see above) and creates the empty temporary file
    // beside the file it names, so the rename cannot cross file systems.
    // A previous temporary file is discarded first. False, with error()
    // saying why, when the target is refused or the folder takes no file.
    [[nodiscard]] bool begin(const std::wstring& target);

    // Like begin, but the new content is a file the caller has already
    // finished (in the target's folder, or at least on its file system);
    // commit puts that file in place. On failure the file stays where it is
    // and remains the caller's.
    [[nodiscard]] bool adopt(const std::wstring& finishedFile, const std::wstring& target);

    // Appends the bytes to the temporary file. False when not begun or a
    // write fell short; the commit then fails too.
    [[nodiscard]] bool write(const void* data, size_t n);

    // The temporary file (empty before begin) and the file it will replace,
    // absolute and with links followed.
    const std::wstring& tempPath() const { return m_temp; }
    const std::wstring& target() const { return m_target; }
    // The temporary file's descriptor, open for reading and writing at
    // offset 0 after begin, the one write() uses (not to be closed; an
    // adopted file's is read-only); -1 when there is none.
    int handle() const { return m_fd; }
    TReplaceError error() const { return m_error; }

    void setHook(THook hook) { m_hook = hook; }
    // With keep on, commit puts the file in place only where no file is at
    // the target, and fails with kReplaceExists otherwise, even when one
    // appeared while the new content was written (for files the program
    // installs once and a user may have put there first).
    void setKeepExisting(bool keep) { m_keepExisting = keep; }
    // With owner-only on, the new file is readable and writable by its
    // owner alone, whatever bits the old one had (for a file that may hold
    // a key).
    void setOwnerOnly(bool ownerOnly) { m_ownerOnly = ownerOnly; }

    // Flushes the temporary file to disk, gives it the target's permission
    // bits (the umask's for a new target), renames it over the target and
    // flushes the folder. True when the new file is in place. False, the
    // temporary file removed (an adopted one left) and the target untouched,
    // when any step fails or a write failed before. The folder's flush is
    // the only step whose failure is not reported: the new file is in place
    // by then, and some file systems do not flush folders at all.
    [[nodiscard]] bool commit();

    // Removes the temporary file (not an adopted one); the target stays
    // untouched.
    void discard();

    // The file a save to path replaces: absolute, every link followed.
    // Empty when path is empty or the links run in a loop.
    static std::wstring resolveTarget(const std::wstring& path);

private:
    // Discards what came before, checks the target and records it.
    bool prepare(const std::wstring& target);
    bool fail(TReplaceError error, int systemError);
    // Records the reason, here and as this thread's last failure.
    void noteFailure(TReplaceError error, int systemError);

    std::wstring m_target;
    std::wstring m_temp;
    int m_fd = -1;
    bool m_owned = false;
    bool m_writeFailed = false;
    int m_writeErrno = 0;
    TReplaceError m_error = kReplaceOk;
    THook m_hook = nullptr;
    bool m_keepExisting = false;
    bool m_ownerOnly = false;
};

// Creates an empty temporary file of the target named targetName (see
// above) in folder, exclusively, with suffix (empty, or "." and up to eight
// letters or digits) after its tail. The path, or empty when it could not be
// made.
std::wstring createTempFileFor(const std::wstring& folder, const std::wstring& targetName,
                               const std::wstring& suffix);

// Removes the temporary files of target (absolute, links followed) that an
// earlier process left: regular files of the user, named as above (or so
// named with ".lock" after them, the lock file a writer of an earlier
// version kept beside one), last changed before this process started or
// within one clock tick after the start as the system records it (the
// start is known to a tick only), and not made by this process. The
// number removed.
int removeStaleTempFiles(const std::wstring& target);

// When this process started, in seconds of the real-time clock, rounded
// down to the system's clock tick; 0 when unknown. The length of that tick
// in seconds (0 when unknown) is processStartTick().
double processStartSeconds();
double processStartTick();

// The whole of data (n bytes) as the new content of target, through a
// CReplacingFile. False, the target untouched, when any step fails;
// error, when given, receives the reason.
[[nodiscard]] bool replaceFileWith(const std::wstring& target, const void* data, size_t n,
                                   TReplaceError* error = nullptr);
// Like replaceFileWith, but only where no file is at target: one that is
// there, or appears meanwhile, stays untouched (kReplaceExists).
[[nodiscard]] bool createFileWith(const std::wstring& target, const void* data, size_t n,
                                  TReplaceError* error = nullptr);

} // namespace vemo
