# The print filter's tests start the external rasterizer's stand-in and run
# the built modules through xpspipe.
add_dependencies(test_inkforge fake_xpstoraster xpspipe inkforge sheetguard tilepress foldwright spooltap)
target_compile_definitions(test_inkforge PRIVATE
  FAKE_XPSTORASTER="$<TARGET_FILE:fake_xpstoraster>"
  XPSPIPE_PATH="$<TARGET_FILE:xpspipe>")
