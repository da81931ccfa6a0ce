# libjxr decodes the JPEG XR images the renderer cannot read. Its headers
# bring their own Windows type definitions, so only the one source that uses
# them sees them.
pkg_check_modules(LIBJXR REQUIRED libjxr)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/src/xpsras/JpegXrDecoder.cpp PROPERTIES
  INCLUDE_DIRECTORIES "${LIBJXR_INCLUDE_DIRS}"
  COMPILE_OPTIONS "${LIBJXR_CFLAGS_OTHER}")
target_link_libraries(platform PRIVATE ${LIBJXR_LINK_LIBRARIES})
