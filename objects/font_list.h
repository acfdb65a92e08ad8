// The font faces installed on the machine, as the text dialog, its font
// picker and the settings dialog offer them.
//
// Faces come from the font system in two passes, in the order of Qt's font
// database and only those fontconfig knows as installed families (not its
// generic aliases): first the faces that write Japanese, kept with
// the Japanese character-set code (kShiftJisCharset), then the faces that
// write Latin and were not listed already, with code 0. A face that writes
// neither is not listed. Each Japanese face is followed by its vertical
// form, the same name after an "@". Within a pass the font system's order is kept; the
// list does not sort. Names are unique, compared exactly.
//
// The character-set code is what documents keep with a face name; the fonts
// themselves do not use it.
//
// The text face list is one process-wide list built from one enumeration at
// the first call of ensureTextFaceList and never rebuilt: faces installed
// later appear after a restart.
//
// Threads: the GUI thread (the font database needs the GUI application).
#pragma once

#include <string>
#include <vector>

namespace vemo {

// What the font system reported for one face.
struct TFontFaceRecord {
    std::wstring family;
    int charset = 0;
};

class CFontList {
public:
    CFontList() = default;

    // Empties the list and fills it from the font system: the Japanese pass
    // first when withShiftJis is set, then the Latin pass. Nothing without
    // the GUI application.
    void enumerate(bool withShiftJis);

    int count() const { return int(m_names.size()); }
    // Name i; empty outside 0 .. count - 1.
    std::wstring face(int i) const;
    // The record of face i; null outside 0 .. count - 1.
    const TFontFaceRecord* record(int i) const;
    // The first entry named exactly name (case counts); index -1 and false
    // when there is none.
    bool find(const std::wstring& name, int& index) const;
    // The character set of the face named name; 0 when it is not listed.
    int charsetOf(const std::wstring& name) const;
    // Appends the face unless its name is listed already (false, no change).
    bool addFace(const std::wstring& name, const TFontFaceRecord& record);

private:
    std::vector<std::wstring> m_names;
    std::vector<TFontFaceRecord> m_records; // in step with m_names
};

// Builds the text face list when it has not been built in this process;
// true when this call built it (the text dialog resets its remembered edge
// colours then).
bool ensureTextFaceList();
// The text face list: names and, at the same index, character sets. Empty
// until ensureTextFaceList ran.
const std::vector<std::wstring>& textFaceNames();
const std::vector<int>& textFaceCharsets();
// The character set of the first face of the text face list named exactly
// name; 0 when there is none.
int faceCharset(const std::wstring& name);

} // namespace vemo
