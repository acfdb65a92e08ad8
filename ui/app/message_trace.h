// Every message box and popup the program shows, in the start-up trace.
#pragma once

class QApplication;

// With the start-up trace on (program_title.h), writes one line
//   message TITLE: TEXT
// for every message box as it is shown, however it was made (the project's
// own boxes, Qt's static ones, boxes made by hand), its informative text
// after the text and line breaks as spaces; scenario tests fail on boxes
// they did not expect. Each popup, once it shows on the screen, too: a
// menu as one line per enabled, named row
//   widget menuitem ACTION visible=1 WxH+X+Y
// then "menu NAME open"; any other popup (a combo box's list) as
// "popup OWNER open". Otherwise installs nothing.
void traceMessageBoxes(QApplication& app);
