# Unity builds: a few sources per translation unit, so the heavy headers are
# read and their templates made once per batch, not once per file. Names in
# a file's anonymous namespace then meet the names of its batch mates, so
# file-local helpers take names of their own; the few files below are built
# alone. A new clash shows as a redefinition error: rename the helper, or add
# the file here. Test sources need neither: they keep their code in a
# namespace of their own (support/unity_id.h in the tests).
set(MARROWLARK_UNITY_APART
  # A lambda in a template of the stream class captures a file-local type,
  # which GCC reports (subobject-linkage) once another file includes it.
  image/tile_stream.cpp
  # The check's NDEBUG form is seen only where its header is read first, so
  # this test never shares a translation unit.
  tests/core/invariant_off_test.cpp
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
