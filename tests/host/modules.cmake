# The test filter modules the host's tests run through xpspipe. Their source is
# outside tests/host so that it stays out of the test executable.
set(HOST_TEST_MODULE_DIR ${CMAKE_BINARY_DIR}/host_test_modules)
function(host_test_module name kind clsid)
  add_library(${name} MODULE ${CMAKE_SOURCE_DIR}/tests/host_modules/TestFilterModule.cpp)
  target_compile_definitions(${name} PRIVATE TEST_FILTER_KIND=${kind} TEST_FILTER_CLSID="${clsid}")
  target_link_libraries(${name} PRIVATE platform)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
  set_target_properties(${name} PROPERTIES PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${HOST_TEST_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  add_dependencies(test_host ${name})
endfunction()
host_test_module(testbytes 1 "5a1e0001-0000-4000-8000-000000000001")
host_test_module(testparts 2 "5a1e0002-0000-4000-8000-000000000002")
host_test_module(testfail 3 "5a1e0003-0000-4000-8000-000000000003")
host_test_module(testblock 4 "5a1e0004-0000-4000-8000-000000000004")
host_test_module(testblank 5 "5a1e0005-0000-4000-8000-000000000005")
find_package(ZLIB REQUIRED)
target_link_libraries(test_host PRIVATE ZLIB::ZLIB)
add_dependencies(test_host xpspipe)
target_compile_definitions(test_host PRIVATE
  XPSPIPE_PATH="$<TARGET_FILE:xpspipe>"
  BRIX_VERSION="${PROJECT_VERSION}"
  HOST_TEST_MODULE_DIR="${HOST_TEST_MODULE_DIR}")
# The embedded default pipeline runs the built filter modules.
add_dependencies(test_host inkforge sheetguard tilepress foldwright spooltap)
