# Unity builds: a few sources per translation unit, so the heavy headers are
# read and their templates made once per batch, not once per file. Names in
# a file's anonymous namespace then meet the names of its batch mates; the
# files below keep helpers whose names others use too, and are built alone.
# A new clash shows as a redefinition error: rename the helper, or add the
# file here.
set(MARROWLARK_UNITY_APART
  # A lambda in a template of the stream class captures a file-local type,
  # which GCC reports (subobject-linkage) once another file includes it.
  image/tile_stream.cpp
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
)

# The object editing tools and the frame and material commands, built alone
# so that the batches of the files beside them stay as they were.
list(APPEND MARROWLARK_UNITY_APART
  tests/canvas/material_edit_tool_test.cpp
)

# The blurs, sharpening and generated pictures, built alone so that the
# batches of the files beside them stay as they were.
list(APPEND MARROWLARK_UNITY_APART
  tests/commands/blur_filters_test.cpp
  tests/commands/comic_line_filters_test.cpp
  tests/filter/cloud_sand_test.cpp
  tests/filter/comic_lines_test.cpp
  tests/filter/lens_blur_test.cpp
  tests/filter/motion_blur_test.cpp
  tests/filter/unsharp_mask_test.cpp
  tests/ui/dialogs/filter_blur_dialogs_test.cpp
)

# Files that only larger batches (the engine's in the sanitizer builds) bring
# together with others using the same helper names: none now, and
# tools/unity-check keeps it so.
set(MARROWLARK_UNITY_APART_LARGE)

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
  tests/canvas/debug_overlay_test.cpp
)
