// Builds PSD files byte by byte for the reader tests, independently of the
// writer under test: a header, colour mode data, raw resource blocks, layer
// records with their channels and a merged image. PackBits data is made
// with literal packets only, the simplest form a reader must take.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace psdtest {

using Bytes = std::vector<uint8_t>;

// Writes the low 16 bits of v, high byte first, and drops the rest. Callers can therefore cast
// signed fields straight to uint32_t: a record count of -1 goes out as FF FF.
inline void put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

inline void put32(Bytes& b, uint32_t v)
{
    // The high half goes first, which together with put16 makes the whole value big-endian:
    // 0x00012345 becomes 00 01 23 45.
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

inline void putText(Bytes& b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
}

inline void putBytes(Bytes& b, const Bytes& s)
{
    b.insert(b.end(), s.begin(), s.end());
}

// One row in literal packets of at most 128 bytes.
inline Bytes literalPackets(const uint8_t* row, int n)
{
    // The header byte k - 1 announces k literal bytes; from 128 up that byte no longer means
    // literals, hence the packet limit. A row of 300 bytes becomes packets of 128, 128 and 44
    // bytes under the headers 127, 127 and 43, 303 bytes together. An n of zero or less gives an
    // empty result.
    Bytes out;
    for (int at = 0; at < n;) {
        const int k = std::min(128, n - at);
        out.push_back(uint8_t(k - 1));
        out.insert(out.end(), row + at, row + at + k);
        at += k;
    }
    return out;
}

// Channel data after the compression field: raw rows, or the count table
// and literal packets.
inline Bytes encodePlane(const Bytes& plane, int width, int height, int compression)
{
    // Any compression other than 0 gets the packed form, so an unknown value in the field still
    // comes with packed data. Raw planes and empty rectangles return the plane untouched, whatever
    // its size, so a raw plane of the wrong length reaches the file as it is.
    Bytes out;
    if (compression == 0 || width <= 0 || height <= 0)
        return plane;
    // A plane that does not fill its rectangle (a deliberately broken
    // record) is padded with zeros.
    Bytes full = plane;
    // The max keeps a plane that is too long from being cut, although the loop below reads just
    // the first width x height bytes. A 5-byte plane for a 4 x 3 rectangle grows to 12, so the row
    // pointers stay inside the buffer.
    full.resize(std::max(full.size(), size_t(width) * size_t(height)), 0);
    // The packed rows wait here while their 16-bit counts go to out, because the complete table
    // has to stand before the first row.
    std::vector<Bytes> rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(literalPackets(full.data() + size_t(y) * size_t(width), width));
        put16(out, uint32_t(rows.back().size()));
    }
    for (const Bytes& r : rows)
        putBytes(out, r);
    return out;
}

// One channel of a record. The fields are independent, so a test can make them disagree on
// purpose: layerInfo() writes the compression field even when rawData replaces the encoded plane.
// The id -2 marks the layer mask, whose plane is measured by the record's mask rectangle.
struct Channel {
    int id = 0;
    Bytes plane;         // width x height bytes of its rectangle
    int compression = 1;
    Bytes rawData;       // when not empty: the data after the compression field, as given
    // Replaces just the length stated in the layer record, not the data that follows, and a
    // negative value means the true length. The true length counts the two bytes of the
    // compression field.
    int64_t lengthOverride = -1;
};

// A layer record as layerInfo() writes it, mostly unchecked. The key, signature and sectionKey are
// written without length or padding, so they need exactly four characters for the later fields to
// keep their places. Right and bottom are exclusive, and a rectangle with right below left gives a
// negative width, which encodePlane takes as empty.
struct Record {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::vector<Channel> channels;
    std::string key = "norm";
    std::string signature = "8BIM";
    uint8_t opacity = 255;
    uint8_t clipping = 0;
    uint8_t flags = 0x08;
    bool mask = false;
    int32_t maskTop = 0, maskLeft = 0, maskBottom = 0, maskRight = 0;
    uint8_t maskDefault = 255;
    uint8_t maskFlags = 0;
    std::string legacyName;          // raw bytes of the length-prefixed name
    bool hasUnicodeName = false;
    std::u16string unicodeName;
    int section = -1;                // "lsct" type, -1 none
    std::string sectionKey;          // the "lsct" blend key (12-byte block) when not empty
    Bytes blocks;                    // further additional-information blocks, raw
    // Changes the stated length of the extra data while the bytes stay the same; negative means
    // the real size.
    int64_t extraLengthOverride = -1;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// A record over (left, top, w, h) with the channels given as constant
// planes.
inline Record solidRecord(int left, int top, int w, int h, std::vector<std::pair<int, uint8_t>> values)
{
    // The planes have w x h bytes, so w and h must not be negative. With left 2, top 1, w 3 and h
    // 2 the record ends at right 5 and bottom 3, and its planes hold 6 bytes.
    Record r;
    r.left = left;
    r.top = top;
    r.right = left + w;
    r.bottom = top + h;
    for (auto& [id, v] : values) {
        Channel c;
        c.id = id;
        c.plane.assign(size_t(w) * size_t(h), v);
        r.channels.push_back(c);
    }
    return r;
}

inline Bytes unicodeBlock(const std::u16string& name)
{
    Bytes b;
    putText(b, "8BIMluni");
    // The block length covers the 4-byte character count and two bytes for a UTF-16 unit, with no
    // terminator. A name of two units has length 8 and fills 20 bytes with the key in front.
    put32(b, uint32_t(4 + 2 * name.size()));
    put32(b, uint32_t(name.size()));
    for (char16_t c : name)
        put16(b, c);
    return b;
}

inline Bytes resourceBlock(int id, const Bytes& data)
{
    Bytes b;
    putText(b, "8BIM");
    put16(b, uint32_t(id));
    put16(b, 0); // empty name and its pad
    put32(b, uint32_t(data.size()));
    putBytes(b, data);
    // The pad byte is not counted in the size written above. Three bytes of data are stated as 3
    // but take 4, and a reader has to skip the extra one to find the next block.
    if (data.size() % 2)
        b.push_back(0);
    return b;
}

// The parts of a file, put in order by build(). The header values are not derived from the
// contents: channels, for one, is independent of the number of planes in merged, so a test has to
// set both, or leave them apart to make a broken file.
struct File {
    int width = 4, height = 3, channels = 3, depth = 8, mode = 3;
    std::string signature = "8BPS";
    int version = 1;
    Bytes colorData;
    Bytes resources;        // resource blocks, raw
    bool layerSection = false;
    std::vector<Record> records;
    // The marker for "not set" is a large number because negative counts are valid in this field
    // and must remain usable as overrides.
    int recordCountOverride = 0x7FFFFFFF;
    std::vector<Bytes> merged;  // planes of the merged image
    int mergedCompression = 0;
    int mergedRowBytes = -1;    // default: width ((width + 7) / 8 for depth 1)
    Bytes trailing;

    Bytes build() const
    {
        Bytes b;
        putText(b, signature);
        put16(b, uint32_t(version));
        // Six reserved bytes. With them the header is 26 bytes long, the offset at which
        // listFile() starts on the colour data.
        b.insert(b.end(), 6, 0);
        put16(b, uint32_t(channels));
        put32(b, uint32_t(height));
        put32(b, uint32_t(width));
        put16(b, uint32_t(depth));
        put16(b, uint32_t(mode));
        put32(b, uint32_t(colorData.size()));
        putBytes(b, colorData);
        put32(b, uint32_t(resources.size()));
        putBytes(b, resources);
        putBytes(b, layerInfo());
        // A 1-bit row of 11 pixels takes (11 + 7) / 8 = 2 bytes. Other depths count one byte a
        // pixel, so packed planes with wider samples need mergedRowBytes set.
        const int rowBytes = mergedRowBytes >= 0 ? mergedRowBytes : depth == 1 ? (width + 7) / 8 : width;
        put16(b, uint32_t(mergedCompression));
        if (mergedCompression == 1) {
            // One table covers the rows of the merged planes together, so the counts are written
            // first and the packets are held back until the table is done.
            std::vector<Bytes> packed;
            // A plane shorter than the header's height (a file cut short)
            // packs the rows it holds.
            for (const Bytes& plane : merged)
                for (int y = 0; y < height && size_t(y + 1) * size_t(rowBytes) <= plane.size(); ++y) {
                    packed.push_back(literalPackets(plane.data() + size_t(y) * size_t(rowBytes), rowBytes));
                    put16(b, uint32_t(packed.back().size()));
                }
            for (const Bytes& p : packed)
                putBytes(b, p);
        } else {
            for (const Bytes& plane : merged)
                putBytes(b, plane);
        }
        putBytes(b, trailing);
        return b;
    }

private:
    Bytes layerInfo() const
    {
        Bytes section;
        // Records are ignored unless layerSection is set; the section is then just a zero length.
        if (!layerSection) {
            put32(section, 0);
            return section;
        }
        Bytes info;
        put16(info, uint32_t(recordCountOverride != 0x7FFFFFFF ? recordCountOverride : int(records.size())));
        // Channel data by record and channel. It is encoded before the record is written, since
        // the record states the lengths, but it goes to the file after the last record.
        std::vector<std::vector<Bytes>> data;
        for (const Record& r : records) {
            std::vector<Bytes> channelData;
            for (const Channel& c : r.channels) {
                Bytes d;
                put16(d, uint32_t(c.compression));
                if (!c.rawData.empty()) {
                    putBytes(d, c.rawData);
                } else {
                    const bool isMask = c.id == -2;
                    const int w = isMask ? r.maskRight - r.maskLeft : r.width();
                    const int h = isMask ? r.maskBottom - r.maskTop : r.height();
                    putBytes(d, encodePlane(c.plane, w, h, c.compression));
                }
                channelData.push_back(d);
            }
            put32(info, uint32_t(r.top));
            put32(info, uint32_t(r.left));
            put32(info, uint32_t(r.bottom));
            put32(info, uint32_t(r.right));
            put16(info, uint32_t(r.channels.size()));
            for (size_t i = 0; i < r.channels.size(); ++i) {
                put16(info, uint32_t(uint16_t(int16_t(r.channels[i].id))));
                const int64_t len = r.channels[i].lengthOverride >= 0 ? r.channels[i].lengthOverride
                                                                       : int64_t(channelData[i].size());
                put32(info, uint32_t(len));
            }
            putText(info, r.signature);
            putText(info, r.key);
            info.push_back(r.opacity);
            info.push_back(r.clipping);
            info.push_back(r.flags);
            info.push_back(0);
            Bytes extra;
            if (r.mask) {
                // Four 4-byte edges, the default, the flags and two bytes of padding make 20.
                put32(extra, 20);
                put32(extra, uint32_t(r.maskTop));
                put32(extra, uint32_t(r.maskLeft));
                put32(extra, uint32_t(r.maskBottom));
                put32(extra, uint32_t(r.maskRight));
                extra.push_back(r.maskDefault);
                extra.push_back(r.maskFlags);
                put16(extra, 0);
            } else {
                put32(extra, 0);
            }
            // An empty blending ranges block: just its zero length, which listFile() steps over.
            put32(extra, 0);
            extra.push_back(uint8_t(r.legacyName.size()));
            putText(extra, r.legacyName);
            // Pads the length byte and the name to a multiple of four. A 2-byte name takes 3 bytes
            // and gets one zero; a 3-byte name fills 4 and gets none. The length is a single byte,
            // so names must not exceed 255 bytes.
            extra.insert(extra.end(), (4 - (1 + r.legacyName.size()) % 4) % 4, 0);
            if (r.hasUnicodeName)
                putBytes(extra, unicodeBlock(r.unicodeName));
            if (r.section >= 0) {
                putText(extra, "8BIMlsct");
                put32(extra, r.sectionKey.empty() ? 4 : 12);
                put32(extra, uint32_t(r.section));
                if (!r.sectionKey.empty()) {
                    putText(extra, "8BIM");
                    putText(extra, r.sectionKey);
                }
            }
            putBytes(extra, r.blocks);
            put32(info, uint32_t(r.extraLengthOverride >= 0 ? r.extraLengthOverride : int64_t(extra.size())));
            putBytes(info, extra);
            data.push_back(channelData);
        }
        for (const auto& channels : data)
            for (const Bytes& d : channels)
                putBytes(info, d);
        // The layer info is made even before its size is taken, so the stated length includes the
        // pad.
        if (info.size() % 2)
            info.push_back(0);
        // The extra 8 bytes are the layer info's own length field and the empty global mask length
        // at the end. Neither section length counts itself.
        put32(section, uint32_t(info.size() + 8));
        put32(section, uint32_t(info.size()));
        putBytes(section, info);
        put32(section, 0); // global layer mask info
        return section;
    }
};

// ---- A minimal lister of written files, for checks on the structure
// that the reader hides (dividers, flags, keys). Trusts its input.

inline uint32_t get16(const Bytes& b, size_t at) { return uint32_t(b[at] << 8 | b[at + 1]); }
inline uint32_t get32(const Bytes& b, size_t at) { return get16(b, at) << 16 | get16(b, at + 2); }

// One layer record as found in the file. The section stays -1 when there is no "lsct" block, and a
// channel's length includes its 2-byte compression field.
struct RecordInfo {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::vector<std::pair<int, uint32_t>> channels; // id, length
    std::string key;
    int opacity = 0, clipping = 0, flags = 0;
    uint32_t maskLength = 0;
    std::string legacyName;
    int section = -1;
    bool hasUnicode = false;
};

struct Listing {
    int channels = 0, height = 0, width = 0, depth = 0, mode = 0;
    std::vector<std::pair<int, Bytes>> resources;
    uint32_t layerSectionLength = 0;
    uint32_t layerInfoLength = 0;
    std::vector<RecordInfo> records;
    size_t mergedAt = 0; // offset of the merged image's compression field
};

inline Listing listFile(const Bytes& b)
{
    Listing l;
    l.channels = int(get16(b, 12));
    l.height = int(get32(b, 14));
    l.width = int(get32(b, 18));
    l.depth = int(get16(b, 22));
    l.mode = int(get16(b, 24));
    // The first 26 bytes are the fixed header; the colour data is skipped by its stated length.
    size_t at = 26;
    at += 4 + get32(b, at);
    const size_t resourcesEnd = at + 4 + get32(b, at);
    at += 4;
    while (at < resourcesEnd) {
        const int id = int(get16(b, at + 4));
        // The name is a length byte and its text, padded to an even size. An empty name counts 1
        // and is rounded up to 2, so the data size is read 8 bytes into the block.
        size_t name = 1 + b[at + 6];
        name += name % 2;
        const uint32_t size = get32(b, at + 6 + name);
        const size_t data = at + 6 + name + 4;
        l.resources.emplace_back(id, Bytes(b.begin() + long(data), b.begin() + long(data + size)));
        at = data + size + size % 2;
    }
    at = resourcesEnd;
    l.layerSectionLength = get32(b, at);
    const size_t sectionEnd = at + 4 + l.layerSectionLength;
    if (l.layerSectionLength) {
        l.layerInfoLength = get32(b, at + 4);
        size_t p = at + 8;
        // The count is signed, and the loop takes its absolute value: 0xFFFD reads as -3 and lists
        // three records.
        const int count = int16_t(get16(b, p));
        p += 2;
        for (int i = 0; i < (count < 0 ? -count : count); ++i) {
            RecordInfo r;
            r.top = int32_t(get32(b, p));
            r.left = int32_t(get32(b, p + 4));
            r.bottom = int32_t(get32(b, p + 8));
            r.right = int32_t(get32(b, p + 12));
            const int n = int(get16(b, p + 16));
            p += 18;
            for (int c = 0; c < n; ++c, p += 6)
                r.channels.emplace_back(int16_t(get16(b, p)), get32(b, p + 2));
            r.key.assign(b.begin() + long(p + 4), b.begin() + long(p + 8));
            r.opacity = b[p + 8];
            r.clipping = b[p + 9];
            r.flags = b[p + 10];
            const size_t extraEnd = p + 16 + get32(b, p + 12);
            size_t q = p + 16;
            r.maskLength = get32(b, q);
            // The mask data and then the blending ranges are skipped by their lengths, which
            // leaves q at the layer name.
            q += 4 + r.maskLength;
            q += 4 + get32(b, q);
            const size_t nameLength = b[q];
            r.legacyName.assign(b.begin() + long(q + 1), b.begin() + long(q + 1 + nameLength));
            // Rounds the length byte and the name up to four: a name of 14 bytes takes 15 and is
            // stepped over as 16.
            q += (1 + nameLength + 3) / 4 * 4;
            // Twelve bytes are the signature, key and length of a block, so a shorter rest ends
            // the walk. Blocks are taken to follow each other without padding beyond their stated
            // length.
            while (q + 12 <= extraEnd) {
                const std::string key(b.begin() + long(q + 4), b.begin() + long(q + 8));
                const uint32_t len = get32(b, q + 8);
                if (key == "lsct")
                    r.section = int(get32(b, q + 12));
                if (key == "luni")
                    r.hasUnicode = true;
                q += 12 + len;
            }
            // The next record is found from the stated extra length, not from where the block walk
            // stopped. Channel data is not visited; the section length leads past it.
            p = extraEnd;
            l.records.push_back(r);
        }
    }
    l.mergedAt = sectionEnd;
    return l;
}

} // namespace psdtest
