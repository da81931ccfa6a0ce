# The external rasterizer's stand-in, started by the rasterizer tests.
add_executable(fake_xpstoraster ${CMAKE_CURRENT_SOURCE_DIR}/rasterizer/fake/FakeXpsToRaster.cc)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/rasterizer/fake/FakeXpsToRaster.cc PROPERTIES LANGUAGE CXX)
add_dependencies(test_rasterizer fake_xpstoraster)
target_compile_definitions(test_rasterizer PRIVATE FAKE_XPSTORASTER="$<TARGET_FILE:fake_xpstoraster>")
# Decoder programs that crash, spin, flood their output or exhaust their
# memory, in the place of brix-jxrdecode; built without the sanitizers, as it is.
foreach(mode crash:1 spin:2 flood:3 hog:4)
  string(REPLACE ":" ";" parts ${mode})
  list(GET parts 0 name)
  list(GET parts 1 number)
  add_executable(fake_jxr_${name} ${CMAKE_CURRENT_SOURCE_DIR}/rasterizer/fake/FakeJxrDecode.cc)
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/rasterizer/fake/FakeJxrDecode.cc PROPERTIES LANGUAGE CXX)
  target_compile_definitions(fake_jxr_${name} PRIVATE FAKE_MODE=${number})
  set_target_properties(fake_jxr_${name} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra" LINK_OPTIONS "")
  add_dependencies(test_rasterizer fake_jxr_${name})
  string(TOUPPER ${name} upper)
  target_compile_definitions(test_rasterizer PRIVATE FAKE_JXR_${upper}="$<TARGET_FILE:fake_jxr_${name}>")
endforeach()
