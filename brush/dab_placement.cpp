/*
 * Walks the pen samples from a to b in fractional steps and turns the path of one brush stroke
 * into dabs. At each position placeDabs has computeDab derive the dab and its distance from the
 * last placed one, decides whether it is due and how many particles it yields, and then moves on
 * by stepLength. The per-stroke state in m_strokes links the calls: placeDabs updates its last
 * position, last radius and first-dab flag only when something is placed, so distance adds up over
 * positions that yield nothing. After the walk the new dabs are cloned for the symmetry copies and
 * appended to the stroke's history.
 */
#include "brush/dab_placement.h"

#include "brush/brush_info.h"
#include "brush/brush_kinds.h"
#include "brush/dab_disc.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_engine.h"
#include "core/profiler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vemo {

namespace {

constexpr unsigned kSlotPlacement = 13;
// Relative slack of the due distance (see placeDabs).
constexpr double kDueTolerance = 1e-9;

} // namespace

bool isScatterPlacement(const CBrushInfo& brush, int kind, int brushStroke)
{
    const TKindPlacement placement = brushKindRow(kind).placement;
    if (placement == kPlaceScatter)
        return true;
    return placement == kPlaceUnified && brushStroke >= 0
           && brushStroke < CBrushUnified::kStrokeCount
           && brush.unified.stroke[brushStroke].scatterEnabled();
}

int scatterCount(double h, double& carry)
{
    const double g = h + carry;
    // Below one particle h is not added to carry: no dab is placed, so the last position stays and
    // the next dab's distance covers the same travel again. From one on, h = 0.7 with carry 0.6
    // gives g = 1.3, one particle and a new carry of 0.3.
    if (!(g >= 1.0)) // also a value that is not a number
        return 0;
    const double whole = std::floor(g);
    if (whole >= kMaxScatterDabsPerStep) {
        carry = g - whole;
        return kMaxScatterDabsPerStep;
    }
    carry = g - whole;
    return int(whole);
}

bool CStrokeEngine::placeDabs(const CPenStroke& stroke, const TDabColor& colours, int a, int b,
                              std::vector<TStrokeDab>& out, int brushStroke)
{
    CBrushInfo* brush = stroke.brush();
    if (!brush || brushStroke < 0 || brushStroke >= kBrushStrokes)
        return false;
    profiler()->begin(kSlotPlacement);
    TBrushStrokeState& st = m_strokes[brushStroke];
    CBrushStroke& bs = brush->unified.stroke[brushStroke];

    TStrokeDab dab;
    dab.init(&stroke, &colours);
    const double spacing = minDabSpacing(*brush, brushStroke);
    const TKindPlacement placement = m_kindRow->placement;
    const bool scatter = isScatterPlacement(*brush, m_kind, brushStroke);
    const bool waits = dabNeedsDirection(*brush, *this, brushStroke);
    // out may already hold dabs of earlier calls, so this call touches only the entries from base
    // on; history lets the sequence numbers rise from call to call.
    const size_t base = out.size();
    const size_t history = st.dabs.size();

    double p = a;
    int lastIndex = a;
    bool ok = true;
    while (p < b) {
        // Rounded down, not toward zero: a position just before sample 0
        // belongs to the segment that clamps to sample 0, not to a backward
        // extension of the first segment.
        const int n = int(std::floor(p));
        const double t = p - n;
        const bool wait = waits && !st.directionReached;
        if (n < 0 && wait) {
            p += 1.0;
            continue;
        }
        // Sample-aligned steps restart at every new sample.
        bool restartAtSample = false;
        if (m_sampleAligned && n != lastIndex) {
            lastIndex = n;
            restartAtSample = true;
        }

        double length = 0.0, normalised = 0.0;
        if (!computeDab(dab, n, t, length, normalised, brushStroke)) {
            ok = false;
            break;
        }
        // The pending first dab is exempt, so a pen that touches down without moving can still
        // leave a dab.
        if (length == 0.0 && !st.firstDabPending) {
            // A segment without length is skipped whole, from its start so
            // that no part of the next segment is skipped with it.
            p = n + 1.0;
            continue;
        }
        if (length < 0.01)
            length = 0.01;

        // The step is often exactly the due distance; the tolerance keeps
        // rounding from dropping every other dab of a segment.
        const bool due = (placement == kPlaceScript && m_scriptInterval != 0.0)
                         || normalised >= spacing * (1.0 - kDueTolerance) || st.firstDabPending;
        int count = 0;
        if (due) {
            if (!scatter) {
                count = 1;
            } else if (a >= 0 && dab.radius > 0.0) {
                const double f =
                    placement == kPlaceUnified ? bs.uScatterTimes : brush->scatterAmount(0);
                const double h = dab.countForTravel(f);
                count = scatterCount(h, bs.scatterCarry);
                if (count > 0)
                    bs.scatterTotal += h;
            }
        }
        // A waiting dab is dropped by setting count to 0, which also leaves st.lastX and st.lastY
        // in place, so travel is measured from the same point until it exceeds m. Without scatter,
        // a fullSize of 50 gives m = 5 and one of 10 the lower bound 2.
        if (count > 0 && wait) {
            if (st.firstDabPending) {
                // Image tips that turn with the path wait until the pen has
                // shown its direction.
                const double m = brush->scatters(brushStroke)
                                     ? 0.1
                                     : std::max(brush->fullSize(brushStroke) / 10.0, 2.0);
                if (std::hypot(dab.x - st.lastX, dab.y - st.lastY) > m)
                    st.directionReached = 1;
                else
                    count = 0;
            } else if (dab.x == st.lastX && dab.y == st.lastY) {
                count = 0;
            }
        }
        if (count > 0) {
            for (int k = 0; k < count; ++k) {
                TStrokeDab placed = dab;
                placed.sequence = int(history + (out.size() - base));
                prepareImageDab(*brush, *this, placed);
                out.push_back(placed);
            }
            st.lastX = dab.x;
            st.lastY = dab.y;
            st.lastRadius = dab.radius;
            st.firstDabPending = 0;
        }
        const double step = stepLength(*brush, dab.radius, length, spacing, scatter ? 1 : 0);
        // The position moves on whether or not a dab was placed. With m_sampleAligned the first
        // position in a new sample counts from the sample itself: p = 3.15 and a step of 0.2 lead
        // to 3.2, not 3.35.
        p = (restartAtSample ? double(n) : p) + step;
    }

    if (ok) {
        const size_t placed = out.size() - base;
        const int copies = copyCount();
        out.reserve(base + placed * size_t(copies));
        // Clones start from the unmapped positions, which is why copy 0 is mapped only after this
        // loop. They keep the sequence and jitter of their original.
        for (int c = 1; c < copies; ++c) {
            for (size_t j = 0; j < placed; ++j) {
                TStrokeDab clone = out[base + j];
                clone.copy = c;
                mapToCopy(c, clone.x, clone.y);
                mapToCopy(c, clone.prevX, clone.prevY);
                out.push_back(clone);
            }
        }
        // Copy 0 moves too: the grid ruler shifts it by whole cells.
        for (size_t j = 0; j < placed; ++j) {
            TStrokeDab& d = out[base + j];
            mapToCopy(0, d.x, d.y);
            mapToCopy(0, d.prevX, d.prevY);
        }
        st.dabs.insert(st.dabs.end(), out.begin() + std::ptrdiff_t(base), out.end());
    }
    profiler()->end(kSlotPlacement);
    return ok;
}

// Reads the stroke state without changing it; placeDabs updates it once a dab is accepted.
// dab.stroke and dab.colors must be set beforehand, and on false neither the dab nor the two
// outputs have been written.
bool CStrokeEngine::computeDab(TStrokeDab& dab, int index, double fraction,
                               double& segmentLength, double& normalisedDistance, int brushStroke)
{
    const CPenStroke* stroke = dab.stroke;
    const TDabColor* colours = dab.colors;
    if (!stroke || !colours || stroke->count() < 1 || brushStroke < 0
        || brushStroke >= kBrushStrokes)
        return false;
    const CBrushInfo* brush = stroke->brush();
    if (!brush)
        return false;
    const CBrushStroke& bs = brush->unified.stroke[brushStroke];
    const TBrushStrokeState& st = m_strokes[brushStroke];

    // The channels interpolation does not carry come from the sample the
    // position lies after.
    const int n = stroke->count();
    TPenSample sample = stroke->sample(index < 0 ? 0 : (index >= n ? n - 1 : index));
    double length = 0.0;
    if (!stroke->interpolate(index, fraction, sample, &length))
        return false;
    segmentLength = length;

    double pressure = std::clamp(sample.pressure * bs.pressureScale, 0.0, 1.0);
    if (!(pressure == pressure)) // not a number: no pressure
        pressure = 0.0;
    if (colours->pressureExponent != 1.0)
        pressure = std::pow(pressure, colours->pressureExponent);
    const double p2 = brush->applyControl(pressure);
    const double p3 = brush->applySizeExponent(p2);
    const double speed = sample.extra;
    const double size = brush->inputSize(brushStroke, colours->radius, p3, speed);

    // The order of the limits matters: the floor of 0.1, raised to 0.5 without anti-aliasing,
    // applies before the soft dab's m_sizeBoost, and dot placement overrides all of it with 0.5.
    double r = size * 0.5 * bs.uSizeMul;
    if (!(r >= 0.1)) // also a radius that is not a number
        r = 0.1;
    if (r < 0.5 && !colours->antiAlias)
        r = 0.5;
    if (brush->isSoftDab(brushStroke))
        r *= m_sizeBoost;
    const TKindPlacement placement = m_kindRow->placement;
    if (placement == kPlaceDot)
        r = 0.5;

    const double p4 = brush->applyOpacityExponent(p2);
    double pressureOpacity = bs.uOpacityControl.pressureOn() ? p4 : 1.0;
    double opacity = brush->alpha * pressureOpacity;
    if (placement == kPlaceUnified) {
        pressureOpacity = bs.uOpacityControl.evaluate(p4, speed);
        opacity = pressureOpacity;
    }

    // The edge sampling pattern follows the main direction of travel.
    const double dx = sample.x - st.lastX, dy = sample.y - st.lastY;
    // A diameter of 250 is a radius of 125. From there on the sample count falls from 25 to 16
    // along a main direction; equal dx and dy, which includes no movement at all, keep 11.
    const bool large = 2.0 * r >= 250.0;
    dab.subSamples = 25;
    if (std::fabs(dy) > std::fabs(dx)) {
        dab.subY = 5;
        if (large) {
            dab.subX = 1;
            dab.subSamples = 16;
            dab.subY = 4;
        }
    } else if (std::fabs(dx) > std::fabs(dy)) {
        dab.subX = 5;
        if (large) {
            dab.subY = 1;
            dab.subSamples = 16;
            dab.subX = 4;
        }
    } else {
        dab.subSamples = 11;
        if (large) {
            dab.subX = 1;
            dab.subY = 1;
        }
    }

    const double distance = std::sqrt(dx * dx + dy * dy);
    // Distance in units of the mean of the last and this radius, the unit minDabSpacing answers
    // in: radii 10 and 20 and 3 pixels give 0.2, due at a spacing of 0.15. The pending first dab
    // reports 1.0, having no predecessor to measure from.
    normalisedDistance = st.firstDabPending ? 1.0 : distance / ((st.lastRadius + r) / 2.0);

    dab.distance = distance;
    dab.radius = r;
    dab.x = sample.x;
    dab.y = sample.y;
    dab.prevX = st.lastX;
    dab.prevY = st.lastY;
    dab.first = st.firstDabPending;
    dab.sampleIndex = index;
    dab.pressure = p2;
    dab.brushStroke = brushStroke;
    dab.speed = speed;
    dab.altitude = sample.altitude;
    dab.azimuth = sample.azimuth;
    dab.opacity = opacity;
    dab.pressureOpacity = pressureOpacity;
    dab.fraction = fraction;
    return true;
}

// Pixels of travel divided by the segment length give the step as a fraction of the segment, the
// unit of p in placeDabs. With r = 10, no fine spacing, no tip image and minSpacing 0.15, m is the
// smaller of 20 and 15, so the step is 1.5 pixels, or 0.05 of a 30 pixel segment.
double CStrokeEngine::stepLength(const CBrushInfo& brush, double radius, double segmentLength,
                                 double minSpacing, uint8_t scatter) const
{
    const double length = segmentLength > 0.0 ? segmentLength : 0.01;
    const TKindPlacement placement = m_kindRow->placement;
    // Returned before the limits below, so the cap of 0.2 does not hold here: a length of 0.01
    // gives 0.5.
    if (placement == kPlaceDot)
        return 0.005 / length;
    const double r = std::max(radius, 0.1);
    double m = (r >= 15.0 || brush.wantsFineSpacing()) ? 2.0 : 20.0;
    if (placement != kPlaceScript)
        m = std::min(m, 100.0 * minSpacing);
    double v = r * m / 100.0 / length;
    if (brush.usesTipImage())
        v /= 5.0;
    if (placement == kPlaceScript && segmentLength != 0.0 && m_scriptInterval != 0.0)
        v = m_scriptInterval / length;
    const double w = (r < 1.5 && !scatter) ? 0.1 : 0.01;
    // A spacing of 0 (or one that is not a number) would never move on: the
    // smallest step stands in for it.
    if (!(v > 0.0) || length * v < w)
        v = w / length;
    // At most a fifth of a segment per step, so no segment is passed over without being evaluated.
    return std::min(v, 0.2);
}

double CStrokeEngine::minDabSpacing(const CBrushInfo& brush, int brushStroke) const
{
    const TBrushKindRow& row = *m_kindRow;
    switch (row.spacing) {
    case kSpacingSoftTip:
        return dab_disc::firstTipSoft(brush) ? 0.15 : row.minSpacing;
    case kSpacingTipInterval:
        // The option works as a percentage of the diameter, hence the factor 2 to reach radii: 25
        // becomes 0.5.
        return brush.options.value[0] / 100.0 * 2.0;
    case kSpacingStroke: {
        const CBrushStroke& bs = brush.unified.stroke[clampStroke(brushStroke)];
        if (bs.isDrawRoller())
            return 0.1;
        return 2.0 * (bs.scatterEnabled() ? 0.01 : bs.interval());
    }
    case kSpacingFixed:
        break;
    }
    return row.minSpacing;
}

} // namespace vemo
