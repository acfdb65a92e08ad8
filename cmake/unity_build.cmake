# Unity builds: a few sources per translation unit, so the heavy headers are
# read and their templates made once per batch, not once per file. Names in
# a file's anonymous namespace then meet the names of its batch mates; the
# files below keep helpers whose names others use too, and are built alone.
# A new clash shows as a redefinition error: rename the helper, or add the
# file here.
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
  tests/blend/pixel_blend64_test.cpp
  tests/blend/span_color64_test.cpp
  tests/blend/span_cov8_test.cpp
  tests/brush/brush_presets_test.cpp
  tests/brush/brush_textures_test.cpp
  tests/brush/brush_tip_images_test.cpp
  tests/brush/dab_placement_test.cpp
  tests/brush/dab_renderers_image_test.cpp
  tests/brush/dab_renderers_ribbon_test.cpp
  tests/brush/dab_renderers_test.cpp
  tests/brush/paint_state_test.cpp
  tests/brush/stroke_compose_test.cpp
  tests/brush/stroke_engine_test.cpp
  tests/brush/stroke_raster_test.cpp
  tests/canvas/canvas_view_test.cpp
  tests/canvas/modifier_keys_test.cpp
  tests/canvas/screen_tile_cache_test.cpp
  tests/canvas/view_navigator_test.cpp
  tests/canvas/view_overlay_test.cpp
  tests/canvas/view_render_test.cpp
  tests/canvas/view_transform_test.cpp
  tests/color/color_transicc_test.cpp
  tests/commands/border_commands_test.cpp
  tests/commands/bucket_fill_test.cpp
  tests/commands/gradient_commands_test.cpp
  tests/commands/lasso_fill_test.cpp
  tests/commands/layer_property_edit_test.cpp
  tests/commands/layer_transform_apply_test.cpp
  tests/commands/select_shapes_test.cpp
  tests/commands/selection_fill_test.cpp
  tests/commands/shape_fill_commands_test.cpp
  tests/core/invariant_off_test.cpp
  tests/core/replacing_file_test.cpp
  tests/core/ui_utils_test.cpp
  tests/draw/dab_image_test.cpp
  tests/draw/dab_soft_test.cpp
  tests/draw/polygon_fill_test.cpp
  tests/filter/closed_region_test.cpp
  tests/formats/kvp_brush_file_test.cpp
  tests/formats/kvp_kill_test.cpp
  tests/formats/kvp_material_records_test.cpp
  tests/formats/palette_aco_test.cpp
  tests/formats/png_icc_test.cpp
  tests/formats/png_ico_test.cpp
  tests/formats/png_interop_test.cpp
  tests/formats/png_reader_test.cpp
  tests/formats/png_writer_test.cpp
  tests/formats/psd_reader_test.cpp
  tests/formats/psd_writer_test.cpp
  tests/image/dirty_image_list_test.cpp
  tests/image/tile_stream_test.cpp
  tests/objects/object_geometry_test.cpp
  tests/objects/object_render_test.cpp
  tests/objects/object_thumbnail_test.cpp
  tests/objects/outline_growth_test.cpp
  tests/objects/parallel_render_test.cpp
  tests/objects/scene3d_test.cpp
  tests/objects/text_painter_test.cpp
  tests/objects/vector_object_test.cpp
  tests/transform/quad_test.cpp
  tests/ui/actions/action_registry_test.cpp
  tests/ui/actions/shortcut_store_test.cpp
  tests/ui/canvas/transform_box_test.cpp
  tests/ui/canvas/widget_canvas_test.cpp
  tests/ui/commands/brush_list_commands_test.cpp
  tests/ui/commands/document_windows_test.cpp
  tests/ui/commands/menu_rows_history_test.cpp
  tests/ui/commands/tool_commands_test.cpp
  tests/ui/dialogs/brush_script_editor_test.cpp
  tests/ui/dialogs/shortcut_dialogs_test.cpp
  tests/ui/mainwindow/brush_file_rows_test.cpp
  tests/ui/mainwindow/brush_script_row_test.cpp
  tests/ui/mainwindow/brush_store_rows_test.cpp
  tests/ui/mainwindow/main_window_option_bars_test.cpp
  tests/ui/mainwindow/menu_builder_test.cpp
  tests/ui/mainwindow/menu_commands_test.cpp
  tests/ui/mainwindow/tool_bar_icons_test.cpp
  tests/ui/mainwindow/tool_bars_test.cpp
  tests/ui/panels/brush_bar_settings_test.cpp
  tests/ui/panels/brush_bar_state_test.cpp
  tests/ui/panels/brush_control_options_test.cpp
  tests/ui/panels/brush_control_rows_test.cpp
  tests/ui/panels/brush_list_test.cpp
  tests/ui/panels/brush_option_bars_test.cpp
  tests/ui/panels/brush_preset_dialog_test.cpp
  tests/ui/panels/brush_preview_test.cpp
  tests/ui/panels/brush_size_list_test.cpp
  tests/ui/panels/brush_unified_preset_dialog_test.cpp
  tests/ui/panels/gradient_editor_test.cpp
  tests/ui/panels/navigator_palette_test.cpp
  tests/ui/texts/brush_texts_test.cpp
  tests/ui/texts/general_texts_test.cpp
  tests/ui/texts/layer_texts_test.cpp
  tests/ui/texts/menu_texts_test.cpp
  tests/ui/texts/save_message_texts_test.cpp
  tests/ui/texts/transform_texts_test.cpp
  tests/web/store_download_test.cpp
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
  tests/canvas/material_edit_tool_test.cpp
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
  tests/commands/blur_filters_test.cpp
  tests/commands/comic_line_filters_test.cpp
  tests/filter/cloud_sand_test.cpp
  tests/filter/comic_lines_test.cpp
  tests/filter/lens_blur_test.cpp
  tests/filter/motion_blur_test.cpp
  tests/filter/unsharp_mask_test.cpp
  tests/ui/dialogs/filter_blur_dialogs_test.cpp
  ui/commands/blur_filter_menu.cpp
  ui/dialogs/filters/dialog_filter_lens_blur.cpp
  ui/dialogs/filters/dialog_filter_lines.cpp
  ui/dialogs/filters/widget_line_picker.cpp
  ui/dialogs/filters/dialog_filter_motion_blur.cpp
  ui/dialogs/filters/dialog_filter_unsharp_mask.cpp
  ui/dialogs/filters/widget_image_dir.cpp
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
  tests/canvas/debug_overlay_test.cpp
)
