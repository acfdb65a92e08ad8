// A file that replaces its target only when it is complete: the writer
// writes a private temporary file in the target's folder, and commit flushes
// it to disk and renames it over the target. Until then, and after any
// failure, the previous file at the target stays as it was.
#pragma once

#include <string>

namespace vemo {

class CReplacingFile {
public:
    CReplacingFile() = default;
    // Removes a temporary file that was not committed.
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // Creates an empty private temporary file beside the target (a hidden
    // name in the same folder, so the rename cannot cross file systems).
    // False when the folder does not take it. A previous temporary file is
    // discarded first.
    [[nodiscard]] bool begin(const std::wstring& target);

    // The temporary file to write; empty before begin.
    const std::wstring& tempPath() const { return m_temp; }
    const std::wstring& target() const { return m_target; }

    // The writer has closed the temporary file: flush it to disk, give it the
    // target's permissions (or the usual ones for a new file) and rename it
    // over the target. False, with the temporary file removed and the
    // target untouched, when any step fails.
    [[nodiscard]] bool commit();

    // Removes the temporary file; the target stays untouched.
    void discard();

private:
    std::wstring m_target;
    std::wstring m_temp;
};

} // namespace vemo
