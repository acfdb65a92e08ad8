# Adds the sources of one folder to a library. Each folder's CMakeLists.txt
# calls this; the folder's *.cpp files are picked up so that adding a file
# needs no edit here.
function(marrowlark_folder_sources target)
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  target_sources(${target} PRIVATE ${_src})
endfunction()
