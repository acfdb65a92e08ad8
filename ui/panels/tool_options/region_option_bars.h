// The option bars of the region tools: the fill lasso ("FillLassoBar"), the
// bucket ("BucketBar") and the magic wand ("WandBar"). Each has a sampling
// reference, a tolerance, anti-aliasing, an expansion of -3..3 pixels and
// gap closing; the fill lasso adds its closed-area switch, area kind,
// opacity and narrow-area option, the bucket its erase box and the wand a
// deselect button.
#pragma once

#include <functional>

class QToolBar;

namespace vemo {

class CPaintState;
struct TBucketChoice;
struct TStoredGapClosing;
struct TStoredSettings;

// Appends the bar's controls to an empty bar, in their initial states.
void fillFillLassoBar(QToolBar& bar);
void fillBucketBar(QToolBar& bar);
void fillWandBar(QToolBar& bar);

// Where the controls write: the tools' paint-state fields, the gap boxes
// and lists kept in the settings, and the bucket's reference and erase.
struct TRegionBarTargets {
    CPaintState* paint = nullptr;
    TStoredSettings* stored = nullptr;
    TBucketChoice* bucket = nullptr;
};

// Connects every control to the field its tool reads, so that a change
// reaches the tool at once; the number labels follow their sliders and a
// gap list is usable exactly while its box is checked. deselect runs on the
// wand's "Deselect" press. The targets outlive the bars.
void connectRegionBars(QToolBar& fillLasso, QToolBar& bucket, QToolBar& wand,
                       const TRegionBarTargets& targets, std::function<void()> deselect);

// Shows the targets on the controls without firing their signals (after the
// settings are read); the fill lasso's closed-area group is usable only
// while "Closed Area" is checked.
void applyRegionBars(QToolBar& fillLasso, QToolBar& bucket, QToolBar& wand,
                     const TRegionBarTargets& targets);

} // namespace vemo
