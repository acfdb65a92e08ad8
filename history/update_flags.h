// The refresh word that commands, tools and undo and redo hand to the main
// window's panel refresh: one bit per panel or view to bring up to date, 0
// for nothing.
//
// The word belongs to the application core; the engine only needs the bit
// values, so they live here under their panel-refresh names until the core
// declares the word itself (the alias is the same type, so both can meet).
#pragma once

#include <cstdint>

namespace vemo {

using TUpdateFlags = uint32_t;

namespace update_flag {
constexpr TUpdateFlags LAYER = 1u << 0;
constexpr TUpdateFlags OBJECT = 1u << 1;
constexpr TUpdateFlags BRUSHCONTROL = 1u << 2;
constexpr TUpdateFlags COLOR = 1u << 3;
constexpr TUpdateFlags NAVI = 1u << 4;
constexpr TUpdateFlags NAVI_R = 1u << 5;
constexpr TUpdateFlags ALIGN = 1u << 6;
constexpr TUpdateFlags OBJECT_R = 1u << 7;
constexpr TUpdateFlags CHILD = 1u << 8;
constexpr TUpdateFlags CHILD_R = 1u << 9;
constexpr TUpdateFlags BRUSHLIST = 1u << 10;
constexpr TUpdateFlags LAYER_R = 1u << 11;
constexpr TUpdateFlags COLOR_CHANGE = 1u << 12;
constexpr TUpdateFlags TOOL = 1u << 13;
constexpr TUpdateFlags TOOL_R = 1u << 14;
constexpr TUpdateFlags DISPOSE_CACHE = 1u << 15;
constexpr TUpdateFlags CONTROL = 1u << 16;
constexpr TUpdateFlags LAYERACTIVE = 1u << 17;
constexpr TUpdateFlags CHILD_SCROLL = 1u << 18;
constexpr TUpdateFlags CHILD_LAYERPREVIEW = 1u << 19;
constexpr TUpdateFlags BRUSHCONTROLFIXED = 1u << 20;
// The onion-skin cache of the animation frames; the debug text has no name
// for it.
constexpr TUpdateFlags ONION_CACHE = 1u << 21;
} // namespace update_flag

} // namespace vemo
