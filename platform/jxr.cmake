# libjxr decodes the JPEG XR images the renderer cannot read, in a program of
# its own (brix-jxrdecode) that the rasterization service starts for each
# image and finds beside the platform library. Its headers bring their own
# Windows type definitions, so only that program sees them.
pkg_check_modules(LIBJXR REQUIRED libjxr)
add_executable(brix-jxrdecode ${CMAKE_CURRENT_SOURCE_DIR}/jxrdecode/JxrDecode.cpp)
target_include_directories(brix-jxrdecode PRIVATE ${LIBJXR_INCLUDE_DIRS})
target_link_libraries(brix-jxrdecode PRIVATE ${LIBJXR_LINK_LIBRARIES})
# Built without the sanitizers in every build: the service limits the
# program's address space, which their shadow memory does not fit in, and
# what it guards against is libjxr, which is not instrumented anyway.
set_target_properties(brix-jxrdecode PROPERTIES
  COMPILE_OPTIONS "-Wall;-Wextra;${LIBJXR_CFLAGS_OTHER}"
  LINK_OPTIONS ""
  RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:platform>)
add_dependencies(platform brix-jxrdecode)
install(TARGETS brix-jxrdecode DESTINATION lib/brix)
