// The Brush menu's size commands: the next larger or smaller preset of the
// brush size panel's list becomes the brush size, as a click on it would,
// and the list's editor.
#pragma once

class QMainWindow;

namespace vemo {

// Nothing while the window shows no brush size panel.
void stepBrushSize(QMainWindow& window, bool larger);
// The size panel's list editor.
void editBrushSizes(QMainWindow& window);

} // namespace vemo
