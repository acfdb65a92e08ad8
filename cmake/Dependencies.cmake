# Everything comes from Debian packages (tools/install-deps holds the list).
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network
             PrintSupport WebKitWidgets Test X11Extras)

pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
# The installed font families, for the text face list.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
# Whole buffers of known size: tiles, container chunks and PNG data.
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)

find_package(Snappy CONFIG QUIET)
if(NOT TARGET Snappy::snappy)
  find_path(SNAPPY_INCLUDE_DIR snappy.h REQUIRED)
  find_library(SNAPPY_LIBRARY snappy REQUIRED)
  add_library(Snappy::snappy UNKNOWN IMPORTED)
  set_target_properties(Snappy::snappy PROPERTIES
    IMPORTED_LOCATION ${SNAPPY_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${SNAPPY_INCLUDE_DIR})
endif()

find_path(PICOJSON_INCLUDE_DIR picojson.h PATH_SUFFIXES picojson REQUIRED)

find_package(GTest REQUIRED)
if(MARROWLARK_BENCH)
  find_package(benchmark REQUIRED)
endif()
