// The incremental autosave of one document window. Rather than writing the
// whole document in one go, each step writes one layer's chunks into an
// open chunk file; after the last layer the XML part follows, and the caller
// packs the two into a kvp container (packAutoSaveFiles) and records the
// document's real path in a small index file.
//
// A change is what moves the history's serial number: every push, undo and
// redo does, so undoing back to an earlier state is a change too, and a
// change made while a cycle runs restarts it from layer 0 with a fresh chunk
// file (the chunk names follow layer indices, which an undo can shift).
//
// Timing: the first autosave of a change comes 60 s after it was first
// seen, and nothing is written within 5 s of the last pen input. Times are
// the low 32 bits of a millisecond clock compared as unsigned differences;
// the clock can be replaced for tests.
//
// After kComplete the caller calls packCycle, which packs the part files
// into the recovery file; only a packed cycle marks its revision saved.
//
// A failure (a part file that cannot be made or written, too little memory,
// a pack that fails) ends the cycle: its part files are removed, the
// revision stays unsaved, and the next cycle comes after a back-off of
// kRetryDelayMs, doubling with each failure in a row up to kMaxRetryDelayMs.
// takeFailureReport is true once per run of failures, for one message to
// the user. The previous recovery file is only ever replaced by a complete
// one. Used from the interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vemo {

class CMangaDoc;
class CMangaUndo;
class CPacWriter;

class CAutoSave {
public:
    // The results of saveChangedLayers.
    enum TStep : int {
        kStarted = 0,   // a cycle began: chunk file opened, nothing written yet
        kLayerDone = 1, // one layer written (or a missing one passed over)
        kComplete = 2,  // the XML part is written and both part files closed
        kNotDue = 3,    // nothing done
        kFailed = 4,    // a failure: the cycle is abandoned, the next after a back-off
    };

    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr uint32_t kFirstSaveDelayMs = 60000;
    static constexpr uint32_t kInputQuietMs = 5000;
    // A step runs only while this much memory is available.
    static constexpr int64_t kMinFreeMemory = int64_t(32) << 20;
    // The wait after a failure, doubled with each failure in a row.
    static constexpr uint32_t kRetryDelayMs = 60000;
    static constexpr uint32_t kMaxRetryDelayMs = 16 * 60000;

    using TClock = uint32_t (*)();
    using TMemoryProbe = bool (*)();

    // Initial values: nothing saved, no change seen, times now.
    CAutoSave();
    // The same with another clock (tests); null means the process clock.
    explicit CAutoSave(TClock clock);
    // Closes the chunk file of a cycle in progress.
    ~CAutoSave();
    CAutoSave(const CAutoSave&) = delete;
    CAutoSave& operator=(const CAutoSave&) = delete;

    // Whether a step should run now. Records the first sight of a change,
    // and abandons the cycle of a document that is no longer modified (the
    // user saved it). Never due while the document is busy with a whole-
    // document operation or holds an uncommitted liquify.
    [[nodiscard]] bool isDue(const CMangaDoc& doc, const CMangaUndo& history);
    // The clock's milliseconds until isDue may first say yes by what it
    // knows now (the change's first delay, the input's quiet, a retry's
    // back-off); 0 when it may already, or has not seen the change yet.
    [[nodiscard]] uint32_t msUntilDue() const;

    // One step of the cycle (TStep). The tile blocks are deflated with
    // zlibTiles set, Snappy-compressed otherwise. The part files are the
    // caller's paths; a failed cycle removes them.
    int saveChangedLayers(CMangaDoc& doc, const CMangaUndo& history, const std::wstring& xmlPath,
                          const std::wstring& binPath, bool zlibTiles);

    // After kComplete: packs the part files over targetPath
    // (packAutoSaveFiles) and removes them. True marks the cycle's revision
    // saved; false is a failure (see above), the previous targetPath kept.
    [[nodiscard]] bool packCycle(const std::wstring& targetPath);

    // True once after the first failure of a run of them (a packed cycle
    // ends the run): whether to tell the user now.
    [[nodiscard]] bool takeFailureReport();
    // Failures in a row since the last packed cycle.
    int failureCount() const { return m_failures; }

    // The canvas window calls this whenever a pen or mouse press ends.
    void noteInput();
    // And this after the user saved the document.
    void clearPending() { m_changePending = 0; }

    // Closes the current chunk file and opens a new one on path; false when
    // it cannot be created (the next layer write then fails).
    bool openStream(const std::wstring& path);

    // Whether kMinFreeMemory is available (or the probe given says so);
    // false fails the cycle in progress.
    [[nodiscard]] bool hasMemory();
    // Replaces the memory probe (tests); null restores the system's.
    void setMemoryProbe(TMemoryProbe probe) { m_memoryProbe = probe; }

    // Waiting out the back-off after a failure.
    bool isSuspended() const { return m_suspended != 0; }
    int nextLayer() const { return m_nextLayer; }
    uint32_t savingRevision() const { return m_savingRevision; }
    uint32_t savedRevision() const { return m_savedRevision; }
    bool isChangePending() const { return m_changePending != 0; }
    int32_t layerWriteMs() const { return m_layerWriteMs; }
    uint32_t cycleStart() const { return m_cycleStart; }

    // The revision the autosave compares: 0 for a history nothing was
    // recorded in, growing with every push, undo and redo.
    static uint32_t revisionOf(const CMangaUndo& history);

private:
    // The wait after the failures in a row, doubling up to its cap.
    uint32_t retryDelay() const;
    uint32_t now() const;
    void closeStream();
    // Ends the cycle after a failure: part files removed, back-off started.
    void failCycle();
    void removeParts();

    TClock m_clock = nullptr;
    TMemoryProbe m_memoryProbe = nullptr;
    uint32_t m_savingRevision = kNone;
    uint32_t m_savedRevision = 0;
    uint8_t m_changePending = 0;
    uint32_t m_changeTime = 0;
    uint32_t m_lastInputTime = 0;
    int32_t m_layerWriteMs = 0;
    uint32_t m_cycleStart = 0;
    std::unique_ptr<CPacWriter> m_chunkWriter;
    uint8_t m_suspended = 0;
    int m_nextLayer = -1;
    std::wstring m_xmlPath; // the part files of the cycle in progress
    std::wstring m_binPath;
    uint8_t m_partsReady = 0; // kComplete came, packCycle not yet
    int m_failures = 0;
    uint32_t m_failTime = 0;
    uint8_t m_reportPending = 0;
};

// Bytes of memory the system can still give this process: the kernel's
// estimate of available memory, or the room left under the process's memory
// limit or its address-space limit when that is smaller.
int64_t availableMemoryBytes();

// Packs the two part files into a container beside targetPath, verifies it
// and renames it over targetPath, so a failure never destroys the previous
// recovery file. False when any step fails.
bool packAutoSaveFiles(const std::wstring& xmlPath, const std::wstring& binPath,
                       const std::wstring& targetPath);

// Writes the index file (root "Kviapp", attribute "path" holding the
// document's real path), replacing any previous one only when complete.
bool writeAutoSaveIndex(const std::wstring& indexPath, const std::wstring& documentPath);

// The "path" of an index file; "Untitled" when the file cannot be read or has
// no root "Kviapp", empty when the attribute is missing.
std::wstring readAutoSaveIndex(const std::wstring& indexPath);

} // namespace vemo
