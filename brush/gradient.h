// The program's gradient: a name, a type, a spread, a hue shift, a repeat
// count, an anti-alias flag and colour stops, each with its own opacity and
// its own curve to the next stop. A second copy of the name, properties and
// stops, the source copy, is what the gradient editor compares against and
// reverts to.
//
// Everything that draws a gradient reads it through a table of 65536
// colours from position 0 (start) to 1 (end), built once per change:
// buildTable with 8-bit channels, buildTable64 with 16-bit ones. Stops of
// the foreground and background kinds take the colours handed to the build.
//
// A gradient is a plain value (the gradient list keeps values). Gradients
// read from files pass through normalizeGradient first, so the table builders
// and the editor can rely on at least two stops in ascending order inside
// [0, 1] with every field in its range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

// The curve of the segment that begins at a stop.
enum TGradientInterp : int {
    kGradientFlat = 0,
    kGradientLinear = 1,
    kGradientSmooth50 = 2,
    kGradientSmooth = 3,
    kGradientCubic = 4,
    kGradientQuint = 5,
};

enum TGradientColorKind : int {
    kGradientFore = 0,
    kGradientBack = 1,
    kGradientSpecified = 2,
};

struct TGradientStop {
    double position = 0.0; // 0 start .. 1 end
    int colorKind = kGradientSpecified;
    uint32_t color = 0xFF000000u; // 0xAARRGGBB, used by the specified kind
    double alpha = 1.0;           // the stop's opacity, 0 .. 1
    int interp = kGradientLinear;

    bool operator==(const TGradientStop& o) const
    {
        return position == o.position && colorKind == o.colorKind && color == o.color &&
               alpha == o.alpha && interp == o.interp;
    }
    bool operator!=(const TGradientStop& o) const { return !(*this == o); }
};

constexpr int kGradientTableSize = 65536;
constexpr int kGradientMaxRepeat = 32;

// 0xAARRGGBB entries and the full scale of the default ramp.
struct TGradientTable {
    std::vector<uint32_t> entries;
    int fullScale = 255;
};
// Entries with blue in bits 0-15, green 16-31, red 32-47, alpha 48-63.
struct TGradientTable64 {
    std::vector<uint64_t> entries;
    int fullScale = 65535;
};

// The stop's curve applied to t in 0..1: flat 0, linear t, smooth50 the
// mean of linear and smoothstep, smooth the smoothstep, cubic and quint the
// in-out powers.
double gradientEase(const TGradientStop& stop, double t);

class CGradient {
public:
    CGradient();

    // Name cleared; type 0, spread 0, antialias, hue 0, repeat 1. Stops and
    // the source copy stay.
    void reset();
    // reset, then the three values, and no stops.
    void init(const std::wstring& name, int type, int spread);

    const std::wstring& name() const { return m_name; }
    void setName(const std::wstring& name) { m_name = name; }
    int type() const { return m_type; } // 0 linear, 1 radial, 2 conic
    void setType(int type) { m_type = type; }
    int spread() const { return m_spread; } // 0 pad, 1 repeat, 2 reflect
    void setSpread(int spread) { m_spread = spread; }
    bool antialias() const { return m_antialias; }
    void setAntialias(bool on) { m_antialias = on; }
    int hue() const { return m_hue; } // degrees
    void setHue(int hue) { m_hue = hue; }
    int repeat() const { return m_repeat; }
    void setRepeat(int repeat) { m_repeat = repeat; }
    bool modifiedMark() const { return m_modifiedMark; }
    void setModifiedMark(bool on) { m_modifiedMark = on; }
    const std::wstring& importFileName() const { return m_importFileName; }
    void setImportFileName(const std::wstring& name) { m_importFileName = name; }
    // The import file name when there is one, else the name.
    const std::wstring& displayName() const;

    int stopCount() const { return int(m_stops.size()); }
    // Null outside the list.
    TGradientStop* stopAt(int index);
    const TGradientStop* stopAt(int index) const;
    int sourceStopCount() const { return int(m_source.stops.size()); }
    const TGradientStop* sourceStopAt(int index) const;
    std::vector<TGradientStop>& stops() { return m_stops; }
    const std::vector<TGradientStop>& stops() const { return m_stops; }
    std::vector<TGradientStop>& sourceStops() { return m_source.stops; }
    const std::vector<TGradientStop>& sourceStops() const { return m_source.stops; }

    // Appends a stop of the specified kind.
    void addStop(uint32_t color, double alpha, int interp, double position);
    // Appends a foreground or background stop (colour word 0xFF000000).
    void addKindStop(int colorKind, double alpha, int interp, double position);
    void pushStop(const TGradientStop& stop) { m_stops.push_back(stop); }
    // Out of range: nothing happens.
    void removeStop(int index);
    // A stop of the specified kind midway between stops i and i + 1: the
    // floor mean of their resolved colours and of their opacities, with
    // stop i's curve. Nothing without a stop i + 1.
    void insertStopBetween(int index, uint32_t fore, uint32_t back);
    // The stop list mirrored; a flat segment keeps its colour on the
    // mirrored side.
    void invertStops();
    // With two stops or more in stops (the gradient's own or its source
    // list): the ends pinned to 0 and 1, and a flat stop before the last
    // hands the last stop its colour word; then, when commit, commitSource.
    void finishStops(std::vector<TGradientStop>& stops, bool commit);

    // The source fields name, type, spread, antialias, hue and repeat.
    const std::wstring& sourceName() const { return m_source.name; }
    int sourceType() const { return m_source.type; }
    int sourceSpread() const { return m_source.spread; }
    bool sourceAntialias() const { return m_source.antialias; }
    int sourceHue() const { return m_source.hue; }
    int sourceRepeat() const { return m_source.repeat; }
    void setSource(const std::wstring& name, int type, int spread, bool antialias, int hue,
                   int repeat);

    // Any of the current fields or stops differs from the source copy.
    bool isModified() const;
    bool hasChanges() const { return isModified(); }
    // isModified with the modified mark set: only then can it be restored.
    bool isModifiedFlagged() const { return m_modifiedMark && isModified(); }
    // The source copy over the current fields, and the reverse. Neither
    // touches the mark or the import file name.
    void revert();
    void commitSource();

    // The 65536 colours from start to end under the given foreground and
    // background colours (0xAARRGGBB). Fewer than two stops give a grey
    // ramp. The table keeps its storage between builds.
    void buildTable(TGradientTable& table, uint32_t fore, uint32_t back) const;
    void buildTable64(TGradientTable64& table, uint32_t fore, uint32_t back) const;

private:
    struct TFields {
        std::wstring name;
        int type = 0;
        int spread = 0;
        bool antialias = true;
        int hue = 0;
        int repeat = 1;
        std::vector<TGradientStop> stops;
    };
    TFields current() const;
    void assign(const TFields& f);

    std::wstring m_name;
    int m_type = 0;
    int m_spread = 0;
    bool m_antialias = true;
    int m_hue = 0;
    int m_repeat = 1;
    std::vector<TGradientStop> m_stops;
    TFields m_source;
    bool m_modifiedMark = true;
    std::wstring m_importFileName;
};

// A gradient made safe after reading from a file: type and spread in 0..2,
// hue in 0..359, repeat in 1..32, curves and kinds known, opacities in
// [0, 1], positions in [0, 1] and not decreasing, the ends at 0 and 1, and
// the colour words opaque; both stop lists. False, the gradient unusable,
// when either list that holds stops holds fewer than two.
bool normalizeGradient(CGradient& gradient);

// The colour a stop stands for: the foreground or background colour for
// those kinds, its own colour word otherwise.
uint32_t gradientStopColor(const TGradientStop& stop, uint32_t fore, uint32_t back);

} // namespace vemo
