# inkforge's own classes (ticket settings, configurations, raster chain links),
# one static library for the module and the tests.
file(GLOB INKFORGE_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rasterfilter/*.cpp)
list(REMOVE_ITEM INKFORGE_CORE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/InkforgeModule.cpp)
add_library(inkforge_core STATIC ${INKFORGE_CORE_SOURCES})
target_include_directories(inkforge_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(inkforge_core PUBLIC base)
set_target_properties(inkforge_core PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
