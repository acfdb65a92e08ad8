// The XML part of a kvp document and the chunks that go with it: reading a
// document from the two, and writing the two from a document.
//
//   <?xml version="1.0" encoding="UTF-8" standalone="" ?>
//   <Kviapp width="" height="" dpi="" checkerBG="" [checkerDark="true"]
//           bgColorR="" bgColorG="" bgColorB="">
//     <CreateTime time="" timeString=""/>
//     <UpdateTime time="" timeString="" rev=""/>
//     <Thumb width="" height="" bin="thumb"/>
//     <Snaps><Snap name="" type="para" rad=""/> ...</Snaps>
//     <Guides><Guide dir="" pos=""/> ...</Guides>
//     <ICCProfiles enabled="" cmykView="" blackPoint="" renderingIntent="">
//       <ICCProfile type="rgb" bin="icc_rgb"/> ...</ICCProfiles>
//     [<ComicGuide visible="" spread="" nuritashi="" .../>]
//     <Animation enabled="" showNextPrev="" baseLayer="" fps=""/>
//     <Layers ...> (formats/kvp/layer_records.h)
//     <Selections current=""><Selection mode="" bin="select0"/> ...</Selections>
//   </Kviapp>
//
// Chunks, in the order written: "thumb" (the thumbnail's pixels, deflated),
// "icc_rgb" and "icc_cmyk" (profile bytes, deflated), the layers' chunks,
// then "select" + n (the selection masks as 8-bit tile blocks, stored).
// "Selections" came after the other elements; a reader that does not know
// it ignores it, and a file without it opens with one empty selection.
//
// Values: integers in decimal, reals in the default stream form (six
// significant digits), booleans "true" and "false", colours as hexadecimal
// digits, names UTF-8. Times are seconds since 1970; their text form is the
// local time followed by "+09:00", kept for the files already written.
//
// Reading is all or nothing. The file is read into a document of its own and
// only a complete read replaces what the caller's document holds; a number
// that is not one, a size out of range, a damaged chunk or XML nested beyond
// reason leaves the caller's document exactly as it was.
#pragma once

#include "core/progress.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/layer_records.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace vemo {

class CImage32;
class CMangaDoc;
class CPacWriter;

// Largest canvas side a document may give (the document's own limit).
constexpr int kKvpMaxCanvasSide = 32760;
// Snap rulers read from one document.
constexpr int kKvpMaxSnaps = 10;

// The stored time text: local time "yyyy-mm-ddThh:mm:ss" and "+09:00".
std::string kvpTimeString(std::time_t t);

// 0 "perceptual", 1 "saturation", 2 "relative", 3 "absolute"; any other
// value is written as "perceptual". The inverse gives -1 for other text.
std::string renderingIntentName(int intent);
int renderingIntentFromName(const std::string& name);

// The thumbnail of a w by h canvas: it fits 256 by 256 with the canvas's
// aspect, each side truncated and at least 1 (1000 by 500 gives 256 by 128).
void kvpThumbnailSize(int w, int h, int& thumbWidth, int& thumbHeight);

// The document as the canvas shows it, into target at target's size: each
// thumbnail row is one canvas row composed in full and averaged across.
// Stands in for the view's renderer of the same name, which the save needs
// before there is a view.
void renderDocumentThumbnail(CMangaDoc& doc, CImage32& target);

// Writes the XML part to xmlPath and the chunks to the chunk file binPath,
// or to param.chunkWriter when one is given (it is left open). Sets the
// creation time when it is 0 and raises the save revision by one (also when
// the write fails later). False with param.errorCode: 300 the chunk file
// could not be created, 500 a chunk could not be written (no XML part is
// written then), 302 the XML part could not be written completely, 301 the
// own chunk file failed to close.
[[nodiscard]] bool writeKvpXml(CMangaDoc& doc, const std::wstring& xmlPath,
                               const std::wstring& binPath, TKvpSaveParam& param);

// Appends chunks at the end of a file writeKvpDocumentFile writes; false
// when the file can no longer be trusted.
using TKvpMoreChunks = std::function<bool(CPacWriter&)>;

// The same document written as one whole kvp file at kvpPath (created or
// truncated), without part files to pack: the header, the XML part, the
// chunks other than the layers' pixels (gathered first in the chunk file
// spoolPath, which the caller names and removes), then each layer's pixel
// chunk written straight from the layer, then whatever more appends. So the
// bulk of the document is written once. The chunks are those writeKvpXml
// writes, the pixel chunks coming last. param.chunkWriter is not used.
// False with param.errorCode: 300 or 301 the spool could not be created or
// closed, 500 a chunk could not be written, 302 the XML part is too large,
// 100 kvpPath could not be written completely.
[[nodiscard]] bool writeKvpDocumentFile(CMangaDoc& doc, const std::wstring& kvpPath,
                                        const std::wstring& spoolPath, TKvpSaveParam& param,
                                        const TKvpMoreChunks& more = {});

// Rebuilds doc from the XML part in the file xmlPath and the chunks of the
// kvp file kvpPath, whose chunk part runs from binStart to binEnd (the end
// of the file). With importLayers only the file's layers are added. False,
// doc untouched, when the kvp file cannot be opened or its size is not
// binEnd, the XML does not parse, or anything in it is damaged.
[[nodiscard]] bool loadKvpXml(CMangaDoc& doc, const std::wstring& xmlPath,
                              const std::wstring& kvpPath, int64_t binStart, int64_t binEnd,
                              TKvpLoadParam& param, TProgressFunc progress);

// The same from the XML part in memory (xml[0, length), no NUL needed).
// chunks (optional) receives the chunk names each layer was read from, in
// the document's stack order.
[[nodiscard]] bool loadKvpXmlBytes(CMangaDoc& doc, const char* xml, size_t length,
                                   const std::wstring& kvpPath, int64_t binStart,
                                   int64_t binEnd, TKvpLoadParam& param,
                                   TProgressFunc progress,
                                   std::vector<TKvpLayerChunks>* chunks = nullptr);

} // namespace vemo
