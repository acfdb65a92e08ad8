# Unity builds: a few sources per translation unit, so the heavy headers are
# read and their templates made once per batch, not once per file. Names in
# a file's anonymous namespace then meet the names of its batch mates; the
# files below keep helpers whose names others use too, and are built alone.
# A new clash shows as a redefinition error: rename the helper, or add the
# file here.
set(MARROWLARK_UNITY_APART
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
  draw/dab_small.cpp
  draw/shape_outlines.cpp
  filter/color_op.cpp
  filter/mask_morphology.cpp
  filter/texture_fill.cpp
  formats/kvp/document_xml.cpp
  formats/kvp/layer_records.cpp
  formats/kvp/mask_records.cpp
  formats/kvp/pen_stroke_records.cpp
  formats/kvp/unified_stroke_xml.cpp
  formats/kvp/vector_records.cpp
  formats/palette/aco_swatches.cpp
  history/undo_snapshot.cpp
  image/tile_stream.cpp
  objects/text_info.cpp
  tests/blend/pixel_blend64_test.cpp
  tests/blend/span_color64_test.cpp
  tests/blend/span_cov8_test.cpp
  tests/brush/brush_presets_test.cpp
  tests/brush/dab_renderers_test.cpp
  tests/brush/stroke_raster_test.cpp
  tests/canvas/canvas_view_test.cpp
  tests/canvas/modifier_keys_test.cpp
  tests/canvas/view_navigator_test.cpp
  tests/canvas/view_overlay_test.cpp
  tests/canvas/view_render_test.cpp
  tests/commands/border_commands_test.cpp
  tests/commands/bucket_fill_test.cpp
  tests/commands/gradient_commands_test.cpp
  tests/commands/lasso_fill_test.cpp
  tests/commands/layer_property_edit_test.cpp
  tests/commands/layer_transform_apply_test.cpp
  tests/commands/select_shapes_test.cpp
  tests/commands/selection_fill_test.cpp
  tests/commands/shape_fill_commands_test.cpp
  tests/draw/dab_image_test.cpp
  tests/draw/dab_soft_test.cpp
  tests/draw/polygon_fill_test.cpp
  tests/filter/closed_region_test.cpp
  tests/formats/psd_reader_test.cpp
  tests/formats/psd_writer_test.cpp
  tests/image/dirty_image_list_test.cpp
  tests/image/tile_stream_test.cpp
  tests/objects/object_render_test.cpp
  tests/transform/quad_test.cpp
  tests/ui/canvas/widget_canvas_test.cpp
  tests/ui/commands/menu_rows_history_test.cpp
  tests/ui/texts/general_texts_test.cpp
  tests/ui/texts/layer_texts_test.cpp
  tests/ui/texts/menu_texts_test.cpp
  tests/ui/texts/save_message_texts_test.cpp
  tests/ui/texts/transform_texts_test.cpp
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

function(marrowlark_unity target)
  if(NOT MARROWLARK_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  list(TRANSFORM MARROWLARK_UNITY_APART PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE _apart)
  set_source_files_properties(${_apart} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
