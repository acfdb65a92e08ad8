// The brush file (.kvb): one brush with the files it names, carried from one
// installation to another. A chunk file (core/pac_container.h) holding, in
// order: "_Version_" (uint32 1), "_Property_" (the brush as XML, a "Brush"
// element with its name), "_BrushScript_" for a script brush, one chunk per
// tip image of the tip-image kinds and one per stroke texture of the texture
// kinds, and "_BrushFormat_" (uint32 12345) last. Every chunk is stored, not
// deflated; numbers are little-endian.
//
// A brush file comes from anyone (the brush store, a mail), so its reader
// takes nothing in it as a path: every carried file's name is reduced to
// one file name inside the folder it goes to, and a carried script is only
// installed when the caller says so (a script is code).
#pragma once

#include <string>

namespace vemo {

class CBrushInfo;

// "_ImageFile_" for stroke 0's first tip, else "_ImageFile_<s>_<t>_".
std::string tipImageChunkName(int stroke, int tip);
// "_TextureFile_" for stroke 0, else "_TextureFile_<s>_".
std::string textureChunkName(int stroke);

// Writes the brush and the files it names that can be read (the script from
// the brush-script folder, tip images and textures from the folders given,
// each ending with "/"). The file is written beside the path first and then
// put in its place, so a failed export leaves an earlier file whole. True
// when the file is in place; a named file that cannot be read is left out.
[[nodiscard]] bool exportBrushFile(const std::wstring& path, const CBrushInfo& brush,
                                   const std::wstring& tipFolder,
                                   const std::wstring& textureFolder);

// What an import did besides reading the brush.
struct TBrushFileImport {
    bool scriptCarried = false;   // the file holds a script for the brush
    bool scriptInstalled = false; // it was stored in the brush-script folder
    int filesStored = 0;          // tip images and textures written anew
    int filesReused = 0;          // carried files equal to ones already there
};

// Reads the brush file into a newly constructed brush. False, brush
// untouched, when the file cannot be opened, holds no "_Property_" chunk
// (no chunk file at all, or one cut before the brush) or its format chunk
// holds another value; a property text that does not parse leaves the brush
// as it was and still gives true. Carried tip images and textures go
// into their folders: a file already there with equal bytes (or any file of
// a name beginning "preset_") is reused, otherwise the file takes a free
// name and the brush is pointed at it. The carried script is stored under a
// free name in the brush-script folder only with installScript.
[[nodiscard]] bool loadBrushFile(const std::wstring& path, CBrushInfo& brush,
                                 const std::wstring& tipFolder, const std::wstring& textureFolder,
                                 bool installScript, TBrushFileImport* report = nullptr);

} // namespace vemo
