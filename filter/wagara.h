// Generators of the traditional repeat patterns: each sizes a plain 32-bit
// image to exactly one repeat of its pattern for a cell size, fills it with
// the background colour and draws the pattern in the colour. The pattern
// fill repeats that image in both directions, so every shape that crosses
// an edge of the repeat is drawn again at the opposite edge, or drawn once
// with coordinates outside the image so that the clipped part completes
// its neighbour.
//
// Colours are 0xAARRGGBB; a background of 0 leaves every pixel outside the
// shapes fully transparent. Sizes below 1 draw as size 1.
//
// Threads: any; each call writes only its own image.
#pragma once

#include "core/rect.h"
#include "image/image32.h"

#include <cstdint>
#include <vector>

namespace vemo {

// The number of patterns the pattern dialog offers, in its list order.
constexpr int kWagaraPatternCount = 19;

void drawWagaraSeigaiha(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);
void drawWagaraHishiSeigaiha(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);
void drawWagaraSippou(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);
void drawWagaraSippou2(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);
void drawWagaraSankiKuzushi(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);
// The size here is the half cell; feather draws the longer fletching.
void drawWagaraYagasuri(CImage32& image, int half, uint32_t colour, uint32_t background, bool feather,
                        uint8_t antialias);
void drawWagaraUroko(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);
void drawWagaraHoundsTooth(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);
// density in percent: the dot radius is density / 200 of the cell, held
// to 0.025 .. 0.5 of it.
void drawWagaraPolkaDot(CImage32& image, int a, uint32_t colour, uint32_t background, int density,
                        uint8_t antialias);
void drawWagaraSuriBitta(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);
// The size here is the half cell.
void drawWagaraKikkou(CImage32& image, int half, uint32_t colour, uint32_t background, uint8_t antialias);
void drawWagaraCheckerBoard(CImage32& image, int a, uint32_t colour, uint32_t background);
void drawWagaraAsanoha(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);
void drawWagaraTatewaku(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);
void drawWagaraHundouTsunagi(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);
void drawWagaraSayagata(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);
void drawWagaraVerticalStripes(CImage32& image, int a, uint32_t colour, uint32_t background);
void drawWagaraHorizontalStripes(CImage32& image, int a, uint32_t colour, uint32_t background);
// Not offered by the dialog: crossing diagonal lines.
void drawWagaraDiagonalLines(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias);

// The pattern of the dialog's list index 0 .. 18 at the cell size, as the
// dialog draws it (halved sizes for the arrows and the turtle shell,
// antialiasing on); false, the image untouched, for another index.
bool drawWagaraPattern(CImage32& image, int index, int size, uint32_t colour, uint32_t background,
                       int density);

// The four vectors of length u of the meander's oblique grid: (0, -u)
// turned by 60, 120, 240 and 300 degrees (y downwards).
void obliqueDirections(double u, TPointD out[4]);

} // namespace vemo
