# Unity builds: a few sources per translation unit, so the heavy headers are
# read and their templates made once per batch, not once per file. Names in
# a file's anonymous namespace then meet the names of its batch mates; the
# files below keep helpers whose names others use too, and are built alone.
# A new clash shows as a redefinition error: rename the helper, or add the
# file here. Test sources need neither: they keep their code in a namespace of
# their own (support/unity_id.h in the tests).
set(MARROWLARK_UNITY_APART
  _manga/layer_tree.cpp
  _manga/manga_doc_tree.cpp
  blend/span_color32_depths.cpp
  blend/span_color64.cpp
  blend/span_cov8_to32.cpp
  blend/span_cov8_to64.cpp
  blend/span_mask1.cpp
  blend/span_normal_over_avx2.cpp
  brush/brush_script_host.cpp
  brush/dab_renderers_disc.cpp
  brush/dab_renderers_mix.cpp
  brush/dab_renderers_roller.cpp
  brush/dab_renderers_unified.cpp
  canvas/brush_preview.cpp
  canvas/pointer_tool.cpp
  canvas/transform_capture.cpp
  commands/document_image_files.cpp
  commands/text_edit_commands.cpp
  controls/swatch_grid.cpp
  draw/dab_small.cpp
  draw/shape_outlines.cpp
  filter/color_op.cpp
  filter/color_tile_filters.cpp
  filter/layer_histogram.cpp
  filter/mask_morphology.cpp
  filter/mosaic_filter.cpp
  filter/noise_filter.cpp
  filter/texture_fill.cpp
  formats/kvp/document_xml.cpp
  formats/kvp/layer_records.cpp
  formats/kvp/mask_records.cpp
  formats/kvp/pen_stroke_records.cpp
  formats/kvp/unified_stroke_xml.cpp
  formats/kvp/vector_records.cpp
  formats/palette/aco_swatches.cpp
  history/undo_snapshot.cpp
  image/color_hls.cpp
  image/tile_stream.cpp
  objects/object_render.cpp
  objects/text_info.cpp
  transform/resample_tiles.cpp
  ui/canvas/canvas_transform_commands.cpp
  ui/canvas/widget_canvas_export.cpp
  ui/canvas/widget_canvas_io.cpp
  ui/canvas/widget_canvas_lapse.cpp
  ui/commands/color_commands.cpp
  ui/commands/layer_menu_commands.cpp
  ui/dialogs/brush_edit/widget_brush_edit_stroke.cpp
  ui/dialogs/brush_edit/widget_brush_edit_texture.cpp
  ui/dialogs/comic_guide/dialog_comic_guide.cpp
  ui/dialogs/export/dialog_apng.cpp
  ui/dialogs/filters/dialog_filter_gauss.cpp
  ui/dialogs/filters/dialog_filter_level.cpp
  ui/dialogs/filters/dialog_filter_poster.cpp
  ui/dialogs/filters/dialog_filter_tone_curve.cpp
  ui/dialogs/layer_rotation/dialog_layer_rotate.cpp
  ui/panels/tool_options/brush_bar_state.cpp
  ui/panels/tool_options/region_option_bars.cpp
  ui/texts/dialog_texts.cpp
  ui/texts/filter_texts.cpp
  ui/texts/general_texts.cpp
  ui/texts/layer_menu_texts.cpp
  ui/texts/layer_texts.cpp
  ui/texts/log_window_texts.cpp
  ui/texts/menu_texts.cpp
  ui/texts/palette_texts.cpp
  ui/texts/save_message_texts.cpp
  ui/texts/shortcut_texts.cpp
)

# The object editing tools and the frame and material commands, built alone
# so that the batches of the files beside them stay as they were.
list(APPEND MARROWLARK_UNITY_APART
  canvas/material_edit_tool.cpp
  canvas/pen_stroke_tool.cpp
  canvas/vector_edit_tool.cpp
  commands/frame_division.cpp
  commands/material_list_commands.cpp
  commands/object_selection.cpp
)

# The blurs, sharpening and generated pictures, built alone so that the
# batches of the files beside them stay as they were.
list(APPEND MARROWLARK_UNITY_APART
  commands/blur_filters.cpp
  commands/comic_line_filters.cpp
  filter/cloud_sand.cpp
  filter/comic_lines.cpp
  filter/lens_blur.cpp
  filter/motion_blur.cpp
  filter/perlin_noise.cpp
  filter/unsharp_mask.cpp
  ui/commands/blur_filter_menu.cpp
  ui/dialogs/filters/dialog_filter_lens_blur.cpp
  ui/dialogs/filters/dialog_filter_lines.cpp
  ui/dialogs/filters/widget_line_picker.cpp
  ui/dialogs/filters/dialog_filter_motion_blur.cpp
  ui/dialogs/filters/dialog_filter_unsharp_mask.cpp
  ui/dialogs/filters/widget_image_dir.cpp
)

# The check's NDEBUG form is seen only where its header is read first, so
# this test never shares a translation unit.
list(APPEND MARROWLARK_UNITY_APART
  tests/core/invariant_off_test.cpp
)

# Larger batches (the engine's in the sanitizer builds) bring these files
# together with others that use the same helper names.
set(MARROWLARK_UNITY_APART_LARGE
  _manga/comic_guide.cpp
  core/ui_utils.cpp
  filter/mask_edges.cpp
  image/image64.cpp
  transform/perspective.cpp
  transform/samplers.cpp
)

# marrowlark_unity(TARGET [BATCH]): BATCH sources per translation unit, 8
# unless given.
function(marrowlark_unity target)
  if(NOT MARROWLARK_UNITY)
    return()
  endif()
  set(_batch 8)
  if(ARGC GREATER 1)
    set(_batch ${ARGV1})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${_batch})
  set(_apart ${MARROWLARK_UNITY_APART})
  if(_batch GREATER 8)
    list(APPEND _apart ${MARROWLARK_UNITY_APART_LARGE})
  endif()
  list(TRANSFORM _apart PREPEND "${CMAKE_SOURCE_DIR}/")
  set_source_files_properties(${_apart} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The tile-level copies and the debug overlay, built alone so that the
# batches of the files beside them stay as they were.
list(APPEND MARROWLARK_UNITY_APART
  canvas/debug_overlay.cpp
  image/tile_copy.cpp
)
