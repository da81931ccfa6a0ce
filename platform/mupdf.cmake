# MuPDF behind the rasterization service and the image decoder. Debian ships
# only the static archives, built position-independent; their dependencies
# are found by soname since the development links may be missing.
find_library(MUPDF_LIBRARY NAMES libmupdf.a mupdf REQUIRED)
find_library(MUPDF_THIRD_LIBRARY NAMES libmupdf-third.a mupdf-third REQUIRED)
set(BRIX_MUPDF_DEPENDENCIES)
foreach(dependency harfbuzz:0 freetype:6 jbig2dec:0 openjp2:7 jpeg:62 gumbo:1 mujs:2 z:1)
  string(REPLACE ":" ";" parts ${dependency})
  list(GET parts 0 name)
  list(GET parts 1 version)
  find_library(BRIX_MUPDF_${name} NAMES ${name} lib${name}.so.${version} REQUIRED)
  list(APPEND BRIX_MUPDF_DEPENDENCIES ${BRIX_MUPDF_${name}})
endforeach()
# The archives with their dependencies, for the platform library and for
# programs that write pages with MuPDF themselves (brixview).
add_library(brix_mupdf INTERFACE)
target_link_libraries(brix_mupdf INTERFACE ${MUPDF_LIBRARY} ${MUPDF_THIRD_LIBRARY} ${BRIX_MUPDF_DEPENDENCIES} m)
target_link_libraries(platform PRIVATE brix_mupdf)
target_link_options(platform PRIVATE -Wl,--exclude-libs,libmupdf.a:libmupdf-third.a)
