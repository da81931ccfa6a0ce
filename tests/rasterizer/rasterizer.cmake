# The external rasterizer's stand-in, started by the rasterizer tests.
add_executable(fake_xpstoraster ${CMAKE_CURRENT_SOURCE_DIR}/rasterizer/fake/FakeXpsToRaster.cc)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/rasterizer/fake/FakeXpsToRaster.cc PROPERTIES LANGUAGE CXX)
add_dependencies(test_rasterizer fake_xpstoraster)
target_compile_definitions(test_rasterizer PRIVATE FAKE_XPSTORASTER="$<TARGET_FILE:fake_xpstoraster>")
