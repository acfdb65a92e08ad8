// The settings and list files and the folders in the per-user data folder,
// and the start-up marker.
//
// The data folder is Qt's standard per-user data location for the
// organisation and application "Marrowlark" (on Linux
// $XDG_DATA_HOME/Marrowlark/Marrowlark/), absolute and ending with "/".
// Every path below is that folder followed by one name.
//
// The marker "_Abort.dat" exists from the main window's construction until
// its start-up step has run; a start that finds it knows the run before
// died while starting, and shows the user the data folder so that damaged
// settings can be repaired. Nothing is reset or deleted because of it.
#pragma once

#include <QtCore/QString>

struct DataPaths {
    QString dataFolder;    // ends with "/"
    QString profileFolder; // colour profiles: "icc_profile", no "/"
    QString tempFolder;    // "tmp/": the program's own temporary files
    QString debugFolder;   // "debug/": debug image dumps and logs

    QString initialize;   // Initialize.ini: the default window layout
    QString config;       // Config.ini: the main settings
    QString brush;        // Brush.ini: the older brush list
    QString brushGroup;   // BrushGroup.ini
    QString eraser;       // Eraser.ini: the older eraser list
    QString eraserGroup;  // EraserGroup.ini
    QString brushSize;    // BrushSize.ini
    QString brushNew;     // BrushNew.xml: the brush list
    QString eraserNew;    // EraserNew.xml: the eraser list
    QString language;     // Language.ini: "language/index"
    QString colorHistory; // ColorHistory.ini
    QString newHistory;   // NewHistory.ini: the new-canvas dialog's sizes
    QString shortcut;     // Shortcut.ini
    QString grad;         // grad.xml: the gradient list
    QString abortMarker;  // _Abort.dat
    QString brushBitmap;  // brush_bitmap/
    QString brushScript;  // brush_script/
    QString brushTexture; // brush_texture/
    QString autosave;     // autosave/
    QString autosaveBackup; // autosave_backup/
};

// The standard data folder, made if missing, absolute, ending with "/".
// Needs the organisation and application names set.
QString standardDataFolder();

// Every path for that data folder (which should end with "/").
DataPaths makeDataPaths(const QString& dataFolder);

// Removes the temporary files (and their lock files) that an earlier run,
// killed while writing, left beside the settings and list files of the data
// folder, and the "<file>.lock" an older version's settings writer left
// there: a plain file of the user's, gone when no running program holds it
// (its process ended, or it is older than that writer's 30 s), never
// through a link. Nothing else there is touched.
void removeLeftoverTemporaries(const DataPaths& paths);

// What the main window does with the paths at construction: removes the
// leftover temporary files (removeLeftoverTemporaries), makes the brush
// folders, the temporary and debug folders, the colour-profile folder and
// the autosave folders (a folder that
// cannot be made is not reported), hands the brush folders to the engine,
// and sets the start-up marker. Returns true when a marker of an earlier run
// was found.
bool prepareDataFolders(const DataPaths& paths);

// This run shares the data folder with a running instance of the program
// (another instance holds the folder's lock, and this start opens its files
// itself): what belongs to one run at a time there stays the other's. The
// leftover temporaries are not removed (they may be the other's writes in
// progress), the start-up marker is neither read as a failed start nor set
// or removed, and the autosaves are not offered for recovery: they are
// that instance's live ones. Set before the main window is made.
void setDataFolderShared(bool shared);
bool dataFolderShared();

namespace vemo {
struct TColorProfileSettings;
}

// Fills the lists of RGB and CMYK profiles offered by the colour dialogs:
// every "*.icc" and "*.icm" file inside the desktop's colour-profile folders
// and their sub-folders (vemo::colorProfileFolders), then directly inside the
// program's own "icc_profile" folder. The lists are
// emptied first, so a second call does not list a file twice.
void initColorProfiles(const DataPaths& paths, vemo::TColorProfileSettings& lists);

// The start-up step's end: the marker goes (unless the folder is shared).
void removeStartupMarker(const DataPaths& paths);
