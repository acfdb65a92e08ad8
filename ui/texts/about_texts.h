// The texts of the About box and the names of the pen input kinds. Like the
// diagnostic windows the box opens, they read the same in every interface
// language: one column, no language state.
#pragma once

#include <QtCore/QString>

enum TAboutTextId : int {
    kAboutTextVersionPrefix, // "ver ", before the program's version
    kAboutTextLibraries,     // the heading over the library list
    kAboutTextFirstLibrary,  // then one row a library: name - home page
};

// The text of id; "" for an id outside the table.
QString aboutTexts(int id);
// The number of library rows from kAboutTextFirstLibrary on.
int aboutLibraryCount();

enum TTabletApiTextId : int {
    kTabletApiTextPcPen,      // "PC + Pen Tablet"
    kTabletApiTextTabletPc,   // "Tablet PC"
    kTabletApiTextTouchPen,   // "Touch PC + Pen Tablet"
};
QString tabletApiTexts(int id);

// The development staff page's window title; like the About box, one
// column for every language.
enum TStaffTextId : int {
    kStaffTextTitle, // "Marrowlark Development Staff"
};
QString staffPageTexts(int id);
