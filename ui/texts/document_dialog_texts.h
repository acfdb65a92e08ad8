// The text tables of the document dialogs: the navigator panel's tool bar,
// the new canvas dialog and the dialogs that share its words, and the
// rasterize, canvas-size, image-size and rotation dialogs.
//
// Each answers the text of id in the current interface language, English
// where that language has none, "" for an id without a row.
#pragma once

#include <QtCore/QString>

namespace vemo {

// Ids 0..6: zoom in, zoom out, fit, rotate left, clear rotation, rotate
// right, flip.
QString navigatorTexts(int id);

// Ids 0..15, 18..30, 40..43, 54..57, 60..64.
enum TNewImageTextId : int {
    kNewImageWidth = 0,
    kNewImageHeight = 1,
    kNewImageTitle = 2,
    kNewImageInitialLayer = 3,
    kNewImageColorLayer = 4,
    kNewImage8BitLayer = 5,
    kNewImagePaperSize = 6,
    kNewImageLineStickers = 7,
    kNewImagePostcard = 8,
    kNewImageReverse = 9,
    kNewImageStandard = 10,
    kNewImageComic = 11,
    kNewImageHistory = 19,
    kNewImagePanels = 20,
    kNewImageResolution = 21,
    kNewImageBackground = 22,
    kNewImageTransparent = 23,
    kNewImageColor = 24,
    kNewImageWhite = 29,
    kNewImageDeleteHistory = 40,
    kNewImageBusinessCard = 41,
    kNewImageTradingCard = 42,
    kNewImageTradingCardSmall = 43,
    kNewImageRgbProfile = 54,
    kNewImageCmykProfile = 55,
    kNewImageSelectRgbProfile = 56,
    kNewImageSelectCmykProfile = 57,
    kNewImageAnimation = 60,
    kNewImageFolderPerFrame = 61,
    kNewImageFrameCount = 62,
    kNewImageFrame = 63,
    kNewImageFrameRate = 64,
};
QString newImageTexts(int id);

// Ids 0..5, 9..11, 20..23.
QString rasterizeTexts(int id);

// Ids 0..8 (the anchors in reading order), 10, 11, 13, 16.
enum TCanvasSizeTextId : int {
    kCanvasSizeWidth = 10,
    kCanvasSizeHeight = 11,
    kCanvasSizeTitle = 13,
    kCanvasSizeCrop = 16,
};
QString canvasSizeTexts(int id);

// Ids 0, 1, 4, 5.
enum TImageSizeTextId : int {
    kImageSizeWidth = 0,
    kImageSizeHeight = 1,
    kImageSizeConstrain = 4,
    kImageSizeTitle = 5,
};
QString imageSizeTexts(int id);

// Ids 0..2: title, angle label, unit.
QString rotateAngleTexts(int id);

} // namespace vemo
