# What `cmake --install` puts where a Linux desktop looks: the program, its
# desktop entry, its icon in the hicolor theme (the drawn SVG and the usual
# PNG sizes, rendered while building) and the MIME types of its own files.
include(GNUInstallDirs)
set(_desktop ${CMAKE_SOURCE_DIR}/resources/desktop)
set(_icon_sizes 16 22 24 32 48 64 128 256)
set(_icon_folder ${CMAKE_BINARY_DIR}/icons)
set(_icon_pngs)
foreach(size IN LISTS _icon_sizes)
  list(APPEND _icon_pngs ${_icon_folder}/${size}.png)
endforeach()
add_executable(render_icon tools/render_icon.cpp)
target_link_libraries(render_icon PRIVATE Qt5::Gui)
add_custom_command(OUTPUT ${_icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:render_icon> ${_desktop}/marrowlark.svg ${_icon_folder} ${_icon_sizes}
  DEPENDS render_icon ${_desktop}/marrowlark.svg
  COMMENT "Rendering the program's icon")
add_custom_target(desktop_icons ALL DEPENDS ${_icon_pngs})

install(TARGETS marrowlark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The web view library goes where the program looks for it (web/page_view.cpp).
if(TARGET marrowlark_webview)
  install(TARGETS marrowlark_webview LIBRARY DESTINATION ${MARROWLARK_WEBVIEW_INSTALL_DIR})
  # The store page's host beside it (web/page_host.cpp looks there).
  install(TARGETS marrowlark_page_host RUNTIME DESTINATION ${MARROWLARK_WEBVIEW_INSTALL_DIR})
endif()
install(FILES ${_desktop}/marrowlark.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_desktop}/marrowlark-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME marrowlark.xml)
install(FILES ${_desktop}/marrowlark.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS _icon_sizes)
  install(FILES ${_icon_folder}/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME marrowlark.png)
endforeach()
