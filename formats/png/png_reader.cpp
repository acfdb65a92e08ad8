/*
 * Plays a PNG or APNG chunk by chunk and hands out whole canvases. Each readFrame call fetches at
 * most one chunk and gives it to consume, which checks order and sequence numbers and streams
 * image data into the one decoder; m_run holds the kind of the data run that is open. A run is
 * known to be over only when another kind of chunk or the end arrives, and deliver then decodes
 * it, blends it onto m_canvas and applies the disposal for the next frame. The free functions
 * after the class answer questions about a file without decoding it, or collect its frames in a
 * list.
 */
#include "formats/png/png_reader.h"

#include "blend/blend_param.h"
#include "formats/png/png_image_chunks.h"
#include "image/image_base.h"

#include <algorithm>
#include <new>

namespace vemo {

CPngReader::CPngReader() = default;
CPngReader::~CPngReader() = default;

// Lets one reader be opened again and again. The canvas images are not cleared, which is harmless
// to the next file: its IDAT run is decoded into m_canvas before any fdAT frame may be blended
// onto it.
void CPngReader::resetState()
{
    m_header = TPngHeader();
    m_frameControl = TApngFrameControl();
    m_animation = TApngAnimationControl();
    m_colors.reset();
    m_decoder.reset();
    m_error = kPngOk;
    m_chunkCount = 0;
    m_haveHeader = false;
    m_animated = false;
    m_run = 0;
    m_idatSeen = false;
    m_idatDone = false;
    m_idatHasControl = false;
    m_controlPending = false;
    m_nextSequence = 0;
    m_controlCount = 0;
    m_frameCounter = 0;
    m_firstFrameCounted = true;
    m_done = false;
}

bool CPngReader::open(const std::wstring& path)
{
    resetState();
    m_error = m_source.openFile(path);
    // A failed open leaves m_done set and no run, so readFrame then returns false at once.
    m_done = m_error != kPngOk;
    return !m_done;
}

bool CPngReader::openMemory(const void* data, size_t size)
{
    resetState();
    m_error = m_source.openMemory(data, size);
    m_done = m_error != kPngOk;
    return !m_done;
}

void CPngReader::setError(TPngError error)
{
    // The first error stays, since later ones are often only its consequences. Callers can
    // therefore report each problem as they meet it, the likely cause before the decode result.
    if (m_error == kPngOk)
        m_error = error;
}

// The return value and isFrame are independent: true means that another call is due, while isFrame
// tells whether image and the delays were set by this one. The last frame can come together with
// false, so a caller has to look at isFrame before it stops.
bool CPngReader::readFrame(CImage32& image, bool& isFrame, int& frameIndex, int& delayNumerator,
                           int& delayDenominator)
{
    isFrame = false;
    frameIndex = m_frameCounter;
    if (m_done) {
        // A run is still open here when the previous call returned a frame and also met a fault in
        // the data of the next one. deliver clears m_run, so this happens once.
        if (m_run)
            deliver(image, isFrame, frameIndex, delayNumerator, delayDenominator);
        return false;
    }

    // The bytes end without IEND: the run collected last is still a frame.
    if (m_source.atEnd()) {
        m_done = true;
        setError(kPngTruncated);
        if (m_run)
            deliver(image, isFrame, frameIndex, delayNumerator, delayDenominator);
        return false;
    }

    TPngChunk chunk;
    bool atEnd = false;
    const TPngError headerError = m_source.nextChunk(chunk, atEnd);
    if (headerError != kPngOk || atEnd) {
        m_done = true;
        setError(headerError != kPngOk ? headerError : kPngTruncated);
        if (m_run)
            deliver(image, isFrame, frameIndex, delayNumerator, delayDenominator);
        return false;
    }

    // A chunk that does not continue the run ends it: that frame is due now.
    if (m_run && chunk.kind != m_run) {
        deliver(image, isFrame, frameIndex, delayNumerator, delayDenominator);
        if (m_done)
            return false;
    }

    if (chunk.kind == kPngChunkIEND) {
        m_done = true;
        const TPngError crc = m_source.finishChunk();
        if (crc != kPngOk)
            setError(crc);
        if (!m_idatSeen)
            setError(m_haveHeader ? kPngBadData : kPngBadHeader);
        // A control still pending means that the last fcTL got no image data; a differing count
        // means that acTL announced another number of frames than the file holds.
        if (m_animated && (m_controlPending || m_controlCount != m_animation.frameCount))
            setError(kPngBadAnimation);
        return false;
    }

    const TPngError consumed = consume(chunk);
    // Raised only after consume, which accepts an IHDR only while the count is still 0.
    ++m_chunkCount;
    if (consumed != kPngOk) {
        setError(consumed);
        m_done = true;
        // The faulty chunk may belong to a run whose earlier data is worth showing. It is
        // delivered now unless this call already put a frame into image; then it has to wait for
        // the next call.
        if (m_run && !isFrame) {
            deliver(image, isFrame, frameIndex, delayNumerator, delayDenominator);
            return false;
        }
        return m_run != 0; // the next call delivers it
    }
    // The source is used up without an IEND. If image already holds a frame and a new run is open,
    // the decision is left to the next call, whose own end test delivers that run.
    if (m_source.atEnd() && !(m_run && isFrame)) {
        m_done = true;
        setError(kPngTruncated);
        if (m_run)
            deliver(image, isFrame, frameIndex, delayNumerator, delayDenominator);
        return false;
    }
    return true;
}

TPngError CPngReader::readSmallPayload(const TPngChunk& chunk, uint8_t* buffer, size_t capacity,
                                       size_t& got)
{
    // Both callers have already checked that the chunk's length equals the capacity, so kPngOk
    // means that the whole payload was read and its CRC held before anything is parsed from it.
    got = std::min<size_t>(chunk.length, capacity);
    if (!m_source.readPayload(buffer, got))
        return kPngTruncated;
    return m_source.finishChunk();
}

// Serves IDAT and fdAT alike: for fdAT the four sequence bytes are already read, so only zlib data
// is left. The decoder is not restarted between chunks, which lets one stream run across several
// of them.
TPngError CPngReader::streamData()
{
    uint8_t piece[16384];
    while (m_source.payloadLeft() > 0) {
        const size_t n = std::min<size_t>(m_source.payloadLeft(), sizeof(piece));
        if (!m_source.readPayload(piece, n))
            return kPngTruncated;
        m_decoder.feed(piece, n);
    }
    return m_source.finishChunk();
}

// Tells ignored chunks from refused ones: a skipped chunk returns kPngOk and reading goes on,
// while any error makes readFrame stop. After the image data, for instance, a PLTE is an error but
// a tRNS is passed over.
TPngError CPngReader::consume(const TPngChunk& chunk)
{
    if (chunk.kind == kPngChunkIHDR) {
        if (m_haveHeader || m_chunkCount != 0)
            return kPngBadOrder;
        const TPngError e = readPngHeaderChunk(m_source, chunk, m_limits, m_header);
        m_haveHeader = e == kPngOk;
        return e;
    }
    if (!m_haveHeader)
        return kPngBadHeader; // IHDR must come first

    switch (chunk.kind) {
    case kPngChunkPLTE:
        if (m_idatSeen)
            return kPngBadOrder;
        return readPngColorChunk(m_source, chunk, m_header, m_colors);
    case kPngChunkTRNS:
        if (m_idatSeen)
            return m_source.skipChunk() ? kPngOk : kPngTruncated;
        return readPngColorChunk(m_source, chunk, m_header, m_colors);
    case kPngChunkACTL: {
        // Only an acTL before the image data makes an animation; a second
        // one is ignored.
        if (m_idatSeen || m_animated)
            return m_source.skipChunk() ? kPngOk : kPngTruncated;
        if (chunk.length != 8)
            return kPngBadAnimation;
        uint8_t payload[8];
        size_t got = 0;
        const TPngError e = readSmallPayload(chunk, payload, sizeof(payload), got);
        if (e != kPngOk)
            return e;
        TApngAnimationControl control;
        control.parse(payload);
        if (control.frameCount == 0 || control.frameCount > kApngMaxFrames)
            return kPngBadAnimation;
        m_animation = control;
        m_animated = true;
        return kPngOk;
    }
    case kPngChunkFCTL: {
        if (!m_animated)
            return m_source.skipChunk() ? kPngOk : kPngTruncated;
        if (chunk.length != 26)
            return kPngBadAnimation;
        uint8_t payload[26];
        size_t got = 0;
        const TPngError e = readSmallPayload(chunk, payload, sizeof(payload), got);
        if (e != kPngOk)
            return e;
        TApngFrameControl control;
        control.parse(payload);
        // fcTL and fdAT share one counter. In fcTL 0, IDAT, fcTL 1, fdAT 2, fdAT 3 it ends at 4,
        // and a lost, repeated or swapped chunk breaks the match. A control still pending here
        // means that the fcTL before it got no data.
        if (control.sequence != m_nextSequence || m_controlPending
            || m_controlCount >= m_animation.frameCount
            || !control.isValidFor(m_header.width, m_header.height))
            return kPngBadAnimation;
        // A frame control before the image data describes the default image,
        // which covers the whole canvas.
        if (!m_idatSeen
            && (control.xOffset != 0 || control.yOffset != 0 || control.width != m_header.width
                || control.height != m_header.height))
            return kPngBadAnimation;
        ++m_nextSequence;
        ++m_controlCount;
        // True for the first fcTL after a default image that had none. The frame it describes is
        // delivered without raising the counter: with three animation frames the indices handed
        // out are 0, 1, 1, 2 and the counter ends at 3, the frame count of the animation.
        if (m_frameCounter == 1 && control.sequence == 0)
            m_firstFrameCounted = false;
        m_frameControl = control;
        m_controlPending = true;
        // Marks the default image as the first animation frame; otherwise deliver empties the
        // canvas after it.
        if (!m_idatSeen)
            m_idatHasControl = true;
        return kPngOk;
    }
    case kPngChunkIDAT: {
        if (m_idatDone)
            return kPngBadOrder; // the image data must be one run
        if (m_run != kPngChunkIDAT) {
            const TPngError e =
                m_decoder.begin(m_header, m_header.width, m_header.height, m_source.size() - m_source.position());
            if (e != kPngOk)
                return e;
            // Set only once begin has succeeded, so a refused frame leaves no run behind for
            // readFrame to deliver. The fdAT case keeps the same order.
            m_run = kPngChunkIDAT;
            m_idatSeen = true;
            m_controlPending = false;
        }
        return streamData();
    }
    case kPngChunkFDAT: {
        if (!m_animated)
            return m_source.skipChunk() ? kPngOk : kPngTruncated;
        // readFrame has delivered an open IDAT run before an fdAT gets here, so a false flag means
        // that no image data came first and there is no canvas to draw on.
        if (!m_idatDone)
            return kPngBadOrder;
        if (chunk.length < 4)
            return kPngBadAnimation;
        uint8_t head[4];
        if (!m_source.readPayload(head, 4))
            return kPngTruncated;
        if (loadBE32(head) != m_nextSequence)
            return kPngBadAnimation;
        ++m_nextSequence;
        if (m_run != kPngChunkFDAT) {
            if (!m_controlPending)
                return kPngBadOrder; // frame data without its own fcTL
            const TPngError e =
                m_decoder.begin(m_header, m_frameControl.width, m_frameControl.height,
                                m_source.size() - m_source.position());
            if (e != kPngOk)
                return e;
            m_run = kPngChunkFDAT;
            m_controlPending = false;
        }
        return streamData();
    }
    default:
        // iCCP and every other chunk: not needed for the frames.
        return m_source.skipChunk() ? kPngOk : kPngTruncated;
    }
}

// Ends the open run and hands out the composed canvas. A damaged frame is still delivered with its
// error recorded; only a lack of memory leaves isFrame false and stops the reader.
void CPngReader::deliver(CImage32& image, bool& isFrame, int& frameIndex, int& delayNumerator,
                         int& delayDenominator)
{
    const int kind = m_run;
    // Cleared before anything can fail, so no run is delivered twice.
    m_run = 0;
    if (!m_decoder.active())
        return;
    const TApngFrameControl& fc = m_frameControl;

    if (kind == kPngChunkIDAT) {
        m_idatDone = true;
        const TPngError decoded = m_decoder.finish(m_colors, m_canvas);
        if (decoded == kPngNoMemory) {
            setError(decoded);
            m_done = true;
            return;
        }
        if (decoded != kPngOk)
            setError(decoded);
        // The caller gets a copy because m_canvas stays the base of the next frame and may be
        // cleared by the disposal just below.
        if (!image.copyFrom(m_canvas) || image.width != m_canvas.width) {
            setError(kPngNoMemory);
            m_done = true;
            return;
        }
        isFrame = true;
        frameIndex = m_frameCounter;
        delayNumerator = fc.delayNumerator;
        delayDenominator = fc.delayDenominator;
        ++m_frameCounter;
        // The default image covers the canvas, and the canvas before it was
        // empty: both disposals clear it. A hidden default image is not part
        // of the animation, which starts from an empty canvas.
        if (fc.disposeOp != kApngDisposeNone || (m_animated && !m_idatHasControl))
            m_canvas.fill(0);
        return;
    }

    // An animation frame onto the canvas of the default image.
    if (fc.disposeOp == kApngDisposePrevious && !m_saved.copyFrom(m_canvas)) {
        m_decoder.reset();
        setError(kPngNoMemory);
        m_done = true;
        return;
    }
    const TPngError decoded = m_decoder.finish(m_colors, m_frame);
    if (decoded == kPngNoMemory) {
        setError(decoded);
        m_done = true;
        return;
    }
    if (decoded != kPngOk)
        setError(decoded);
    TBlendParam32 param;
    param.op = fc.blendOp == kApngBlendOver ? kBlendNormalOver : kBlendCopy;
    m_canvas.blitImage(param, int(fc.xOffset), int(fc.yOffset), m_frame);
    if (!image.copyFrom(m_canvas) || image.width != m_canvas.width) {
        setError(kPngNoMemory);
        m_done = true;
        return;
    }
    isFrame = true;
    frameIndex = m_frameCounter;
    delayNumerator = fc.delayNumerator;
    delayDenominator = fc.delayDenominator;
    if (m_frameCounter == 1 && !m_firstFrameCounted)
        m_firstFrameCounted = true;
    else
        ++m_frameCounter;
    // Disposal follows the copy, so it shows only in the next frame. The background case clears
    // just the frame's own rectangle: for 20 x 10 pixels at (5, 3) these are columns 5 to 24 and
    // rows 3 to 12.
    if (fc.disposeOp == kApngDisposeBackground)
        m_canvas.fillRect(int(fc.xOffset), int(fc.yOffset), int(fc.width), int(fc.height), 0);
    else if (fc.disposeOp == kApngDisposePrevious)
        (void)m_canvas.copyFrom(m_saved);
}

// ---- File questions

bool readApngInfo(const std::wstring& path, int& width, int& height, int& frameCount,
                  int& playCount)
{
    CPngChunkSource source;
    if (source.openFile(path) != kPngOk)
        return false;
    // Stops at the first acTL of the right length, so no image data is read. Width and height may
    // already be set when the result is false; the two counts are set only with true.
    for (;;) {
        TPngChunk chunk;
        bool atEnd = false;
        if (source.nextChunk(chunk, atEnd) != kPngOk || atEnd)
            return false;
        if (chunk.kind == kPngChunkIHDR && chunk.length == 13) {
            uint8_t payload[13];
            if (!source.readPayload(payload, sizeof(payload)) || source.finishChunk() != kPngOk)
                return false;
            TPngHeader header;
            header.parse(payload);
            // The header is not checked for validity or limits here, so the raw value is clamped
            // before it becomes an int.
            width = int(std::min<uint32_t>(header.width, kPngMaxChunkLength));
            height = int(std::min<uint32_t>(header.height, kPngMaxChunkLength));
        } else if (chunk.kind == kPngChunkACTL && chunk.length == 8) {
            uint8_t payload[8];
            if (!source.readPayload(payload, sizeof(payload)) || source.finishChunk() != kPngOk)
                return false;
            TApngAnimationControl control;
            control.parse(payload);
            if (control.frameCount == 0 || control.frameCount > kApngMaxFrames)
                return false;
            frameCount = int(control.frameCount);
            playCount = int(std::min<uint32_t>(control.playCount, kPngMaxChunkLength));
            return true;
        } else if (chunk.kind == kPngChunkIDAT || chunk.kind == kPngChunkIEND) {
            return false; // an acTL after the image data does not animate it
        }
    }
}

bool isApngFile(const std::wstring& path)
{
    int width = 0, height = 0, frames = 0, plays = 0;
    return readApngInfo(path, width, height, frames, plays);
}

// Reads the file twice: once to see whether it is animated, then to add up the delays of its fcTL
// chunks for a single pass of the animation. A hidden default image has no fcTL and adds nothing.
// Damage ends the sum early, and the delays found so far are returned.
double apngDuration(const std::wstring& path)
{
    if (!isApngFile(path))
        return 0.0;
    CPngChunkSource source;
    if (source.openFile(path) != kPngOk)
        return 0.0;
    double seconds = 0.0;
    for (;;) {
        TPngChunk chunk;
        bool atEnd = false;
        if (source.nextChunk(chunk, atEnd) != kPngOk || atEnd || chunk.kind == kPngChunkIEND)
            break;
        if (chunk.kind == kPngChunkFCTL && chunk.length == 26) {
            uint8_t payload[26];
            if (!source.readPayload(payload, sizeof(payload)) || source.finishChunk() != kPngOk)
                break;
            TApngFrameControl control;
            control.parse(payload);
            seconds += control.delaySeconds();
        }
    }
    return seconds;
}

// ---- Frame lists

void TApngFrameList::clear()
{
    // The info entries keep their old values; count alone tells which of them are valid.
    for (int i = 0; i < count; ++i)
        frames[i].reset();
    count = 0;
    lastIndex = -1;
}

// Appends to what the list already holds, so a caller that wants only this file's frames clears it
// first. The result is true as soon as one frame was kept, even when error reports a problem met
// later.
bool loadApngFrames(const std::wstring& path, TApngFrameList& list, TPngError* error,
                    size_t maxBytes)
{
    CPngReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = reader.error();
        return false;
    }
    // Zero asks for the default: the fixed cap of the list or half the image memory cap, whichever
    // is smaller.
    if (maxBytes == 0)
        maxBytes = std::min(kApngFrameListMaxBytes, imageMemoryCap() / 2);
    size_t bytes = 0;
    for (int i = 0; i < list.count; ++i)
        bytes += list.frames[i]->byteCount();

    CImage32 scratch;
    bool kept = false;
    bool outOfMemory = false;
    for (;;) {
        bool isFrame = false;
        int index = 0, numerator = 0, denominator = 0;
        const bool more = reader.readFrame(scratch, isFrame, index, numerator, denominator);
        if (isFrame) {
            const size_t frameBytes = scratch.byteCount();
            // The inner min keeps the unsigned subtraction from wrapping: with maxBytes 100 and
            // 130 bytes already in the list, the room left is 0 and not a huge number.
            if (list.count >= TApngFrameList::kMaxFrames || frameBytes > maxBytes - std::min(bytes, maxBytes))
                break; // the caps end the reading: later frames would be dropped
            std::unique_ptr<CImage32> copy(new (std::nothrow) CImage32());
            if (!copy || !copy->copyFrom(scratch) || copy->width != scratch.width
                || copy->height != scratch.height) {
                outOfMemory = true;
                break;
            }
            // Stored only when the copy is complete, so every entry below count has its pixels;
            // scratch is reused for the next frame.
            list.frames[list.count] = std::move(copy);
            list.info[list.count] = TApngFrameInfo{index, numerator, denominator};
            list.lastIndex = list.count;
            ++list.count;
            bytes += frameBytes;
            kept = true;
        }
        if (!more)
            break;
    }
    // The reader's own error goes before a failed copy. Stopping at the caps is not an error in
    // itself.
    if (error)
        *error = reader.error() != kPngOk ? reader.error() : (outOfMemory ? kPngNoMemory : kPngOk);
    return kept;
}

bool makePlaceholderImage(CImage32& image)
{
    image.applyBitOp(1, 0xFF000000u);
    return false;
}

} // namespace vemo
