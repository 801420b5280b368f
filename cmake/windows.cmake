# The Windows build (make windows), cross-built with mingw-w64
# (cmake/mingw-w64.cmake): the game, the solver, the players' layer, the
# Windows host and kestrel.exe, and the unit tests, run under Wine. The art
# and the icon come from the native build (KESTREL_NATIVE_BUILD), as for the
# web page.
if(NOT KESTREL_NATIVE_BUILD)
  message(FATAL_ERROR "the Windows build takes its art from a native build: -DKESTREL_NATIVE_BUILD=<its folder>")
endif()
# Every cross-built program a test runs goes through Wine, in one prefix here.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)

add_custom_target(windows-art ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${KESTREL_NATIVE_BUILD}/device ${KESTREL_DEVICE_ROOT}
  COMMENT "The game's art from the native build")

# Device files the Windows way; the rules of a device path are shared.
add_library(kestrel_device_path STATIC host/common/device_path.cpp)
add_library(kestrel_device_fs STATIC host/win32/device_fs_win32.cpp)
target_link_libraries(kestrel_device_fs PUBLIC kestrel_device_path kestrel_text)

# posix_memalign for the game's folders, which call it as they are.
# Its object goes into every program that links the game, so that the
# wrapped free is there for the C++ runtime linked after it.
add_library(kestrel_win32_memalign OBJECT host/win32/posix_memalign.cpp)
target_sources(kestrel_game INTERFACE $<TARGET_OBJECTS:kestrel_win32_memalign>)
target_link_options(kestrel_game INTERFACE -Wl,--wrap=free)
target_compile_options(kestrel_game PRIVATE -include ${PROJECT_SOURCE_DIR}/host/win32/posix_memalign.h)

add_subdirectory(host/virtual)
add_subdirectory(solver)
add_subdirectory(savestate)
add_subdirectory(assist)
add_subdirectory(programs/common)
add_subdirectory(host/win32)
add_subdirectory(programs/windows)
if(KESTREL_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
