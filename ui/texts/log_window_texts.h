// The texts of the Debug Log and Benchmark Log windows, of the debug
// dialog and of the brush-script editor's debug lines. These diagnostic
// windows speak English in every interface language, so the table has one
// column and does not follow the language state.
#pragma once

#include <QtCore/QString>

enum TLogWindowTextId : int {
    kLogTextDebugTitle,   // "Debug Log"
    kLogTextBenchTitle,   // "Benchmark Log"
    kLogTextClear,        // "Clear"
    kLogTextInformation,  // "Information"
    kLogTextAddLog,       // "Add Log"
    kLogTextAddWmLog,     // "Add WM Log"
    kLogTextClearLog,     // "Clear Log"
    kLogTextStatusEmpty,  // "---": a status line not written yet
    kLogTextThreadsCpu,   // " Threads CPU", after the thread count
    kLogTextShowImages,   // "Show Img/Copy": the debug dialog's dump button
    kLogTextScriptDebug,  // "Debug Log (See Sample 5)": over a brush script's debug lines
};

// The text of id; "" for an id outside the table.
QString logWindowTexts(int id);
