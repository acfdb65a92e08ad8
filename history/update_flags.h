// The refresh word that undo and redo hand to the main window's panel
// refresh: one bit per panel or view to bring up to date, 0 for nothing.
//
// The word belongs to the application core; the history only needs the bit
// values, so they live here under their panel-refresh names until the core
// declares the word itself (the alias is the same type, so both can meet).
#pragma once

#include <cstdint>

namespace vemo {

using TUpdateFlags = uint32_t;

namespace update_flag {
constexpr TUpdateFlags LAYER = 1u << 0;
constexpr TUpdateFlags OBJECT = 1u << 1;
constexpr TUpdateFlags NAVI = 1u << 4;
constexpr TUpdateFlags NAVI_R = 1u << 5;
constexpr TUpdateFlags OBJECT_R = 1u << 7;
constexpr TUpdateFlags CHILD = 1u << 8;
constexpr TUpdateFlags CHILD_R = 1u << 9;
constexpr TUpdateFlags LAYER_R = 1u << 11;
} // namespace update_flag

} // namespace vemo
