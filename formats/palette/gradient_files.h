// Gradients as XML: the gradient list file ("grad.xml": Root / Gradients /
// Gradient...) and single-gradient files (".kvg": Root / Gradient). A
// "Gradient" element holds "Prop" and "PropSrc" (name, type, spread, hue,
// aa, repeat of the current and the source fields) and "Controls" and
// "ControlsSrc" (one "Control" per stop: pos, alpha, interp, colorType and,
// for specified colours, colorR, colorG, colorB), and an "importFileName"
// attribute when the gradient came from a file of its own.
//
// Positions and opacities are written with as many digits as it takes to
// read back the same double, so a saved list loads exactly as it was.
//
// The files come from disk and may be damaged: every gradient read passes
// through normalizeGradient (brush/gradient.h); one that cannot be made
// usable (fewer than two stops, a number that is no number) is left out and
// counted. A file that does not parse changes nothing. Writing replaces the
// file only once the new one is complete (core/replacing_file.h).
#pragma once

#include "brush/gradient.h"

#include <cstddef>
#include <string>
#include <vector>

class TiXmlElement;

namespace vemo {

// Far above any real gradient file.
constexpr long long kMaxGradientFileBytes = 32ll << 20;

enum TGradientFileResult : int {
    kGradientFileOk = 0,
    kGradientFileMissing, // no file at the path
    kGradientFileDamaged, // unreadable, not XML, or not a gradient file
};

// The name and five properties of a "Prop" or "PropSrc" element.
struct TGradientProps {
    std::wstring name;
    int type = 0;
    int spread = 0;
    bool antialias = true;
    int hue = 0;
    int repeat = 1;
};

// The six attributes of "Prop" or "PropSrc" set from p; read back, a
// keyword outside its list gives 0 and a missing number its default.
// False when a number is no number.
void writeGradientProps(const TGradientProps& p, TiXmlElement* e);
[[nodiscard]] bool readGradientProps(const TiXmlElement* e, TGradientProps& p);
// One "Control" child per stop appended to "Controls" or "ControlsSrc";
// read back, the vector is emptied first and filled in document order.
void writeGradientStops(const std::vector<TGradientStop>& stops, TiXmlElement* parent);
[[nodiscard]] bool readGradientStops(const TiXmlElement* parent, std::vector<TGradientStop>& stops);

// Appends the "Gradient" element's children for g.
void writeGradientElement(const CGradient& g, TiXmlElement* element);
// A fresh gradient from the element. False when it is not usable.
[[nodiscard]] bool readGradientElement(const TiXmlElement* element, CGradient& g);

// The list file's gradients, or kGradientFileDamaged with the list left as
// it was. skipped, when given, counts the gradients left out.
TGradientFileResult parseGradientList(const char* data, size_t n, std::vector<CGradient>& list,
                                      int* skipped = nullptr);
// Replaces list with the file's gradients on success; a missing or damaged
// file leaves it as it was.
TGradientFileResult loadGradientList(const std::wstring& path, std::vector<CGradient>& list,
                                     int* skipped = nullptr);
// The list file's text. Gradients added in the editor and never saved
// (modified mark false) take their current state as the source copy and
// are marked, on the list itself.
std::string gradientListXml(std::vector<CGradient>& list);
[[nodiscard]] bool saveGradientList(const std::wstring& path, std::vector<CGradient>& list);

// The first gradient of a ".kvg" file, its source copy committed, its
// import file name left empty. False when there is none that is usable.
[[nodiscard]] bool parseGradientFile(const char* data, size_t n, CGradient& g);
// Inserts the file's gradient before list[index] (index clamped to the
// list), named after the file. False, the list unchanged, when the file is
// missing, damaged or holds no usable gradient.
[[nodiscard]] bool importGradient(const std::wstring& path, std::vector<CGradient>& list,
                                  int index);
// The ".kvg" text of one gradient (a copy: committed when never saved, no
// import file name).
std::string gradientFileXml(const CGradient& g);
[[nodiscard]] bool exportGradient(const std::wstring& path, const CGradient& g);

} // namespace vemo
