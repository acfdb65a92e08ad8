// The document's own settings as the interface changes them: each command
// records its undo step where one belongs and marks the document changed,
// so the window's mark and the close question see it; view choices change
// nothing of the file.
//
// Threads: the GUI thread, while no pen events are pending.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vemo {

class CMangaDoc;
class CMangaUndo;

// The paper's colour, one undo step. False, nothing changed, when it is the
// colour already there or the record could not be made.
[[nodiscard]] bool setBackgroundColorCommand(CMangaDoc& doc, CMangaUndo& history, uint32_t color);
// The paper's colour shown while its dialog is open: not recorded, and the
// dialog puts the old colour back before it records the chosen one.
void previewBackgroundColor(CMangaDoc& doc, uint32_t color);
// The checkered (transparent) paper on or off, one undo step. False,
// nothing changed, when the record could not be made.
[[nodiscard]] bool toggleCheckerBackgroundCommand(CMangaDoc& doc, CMangaUndo& history);
// The checker's dark tone and the active layer shown alone: view choices.
void toggleCheckerDark(CMangaDoc& doc);
void toggleActiveLayerOnly(CMangaDoc& doc);

// The comic page guide as edit leaves it, one undo step of the document.
// False, nothing changed, when the record could not be made.
[[nodiscard]] bool changeComicGuideCommand(CMangaDoc& doc, CMangaUndo& history,
                                           const std::function<void(CMangaDoc&)>& edit);

// A change of the file that no undo takes back (a snap record, the colour
// management): the document is changed, and no undo makes the file current
// again.
void noteUnrecordedChange(CMangaDoc& doc, CMangaUndo* history);
// An undo or redo moved over a step that edits the document.
void noteHistoryStepApplied(CMangaDoc& doc);

// The name a window shows and a save goes to: its file, or the title of a
// document not saved yet.
void nameDocument(CMangaDoc& doc, const std::wstring& name);
// The resolution a picture read from a file names (0 or less: the default).
void setDocumentDpi(CMangaDoc& doc, int dpi);
// The current layer chosen again: the frame and its onion skins follow it.
void reselectCurrentLayer(CMangaDoc& doc);

} // namespace vemo
