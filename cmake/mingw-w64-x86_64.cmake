# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 against the
# libraries that scripts/windows/toolchain.sh builds:
#
#   cmake -S . -B build/windows-mingw -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
#
# The library prefix is MORVANE_WINDOWS_PREFIX (cache variable or environment),
# or else the one the script reports for its current recipe.
#
# libstdc++, libgcc and winpthread stay DLLs: Qt's DLLs and the program share
# one C++ runtime that way (one heap, exceptions across DLLs). The script puts
# them in the prefix's bin folder beside Qt's.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: the win32 one has no std::thread or std::mutex.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(MORVANE_WINDOWS_PREFIX "$ENV{MORVANE_WINDOWS_PREFIX}" CACHE PATH
    "Prefix of the Windows libraries built by scripts/windows/toolchain.sh")
if(NOT MORVANE_WINDOWS_PREFIX)
  execute_process(
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/toolchain.sh" --print-prefix
    OUTPUT_VARIABLE _morvane_prefix OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE _morvane_built)
  if(NOT _morvane_built EQUAL 0)
    message(FATAL_ERROR "No Windows libraries at ${_morvane_prefix}: run scripts/windows/toolchain.sh first, "
                        "or set MORVANE_WINDOWS_PREFIX.")
  endif()
  set(MORVANE_WINDOWS_PREFIX "${_morvane_prefix}" CACHE PATH
      "Prefix of the Windows libraries built by scripts/windows/toolchain.sh" FORCE)
endif()
# try_compile projects read this file again; hand them the prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVANE_WINDOWS_PREFIX)

# Our prefix first, so its static zlib wins over the import library beside
# the compiler's.
set(CMAKE_FIND_ROOT_PATH "${MORVANE_WINDOWS_PREFIX}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# moc, rcc and uic come from Debian's own Qt of the same release.
set(QT_HOST_PATH /usr CACHE PATH "Prefix of the host Qt tools")
if(NOT QT_HOST_PATH_CMAKE_DIR)
  # Debian keeps it in the multiarch folder, not under lib/cmake.
  file(GLOB _morvane_host_qt LIST_DIRECTORIES true /usr/lib/*/cmake/Qt6CoreTools)
  if(_morvane_host_qt)
    list(GET _morvane_host_qt 0 _morvane_host_qt)
    get_filename_component(_morvane_host_qt "${_morvane_host_qt}" DIRECTORY)
    set(QT_HOST_PATH_CMAKE_DIR "${_morvane_host_qt}" CACHE PATH "CMake folder of the host Qt tools")
  endif()
endif()
# Debian's rcc compresses with zstd, which this Qt (built without it) cannot
# read back. qt_add_resources knows; AUTORCC needs telling.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)

# Tests and other built programs run under Wine, finding Qt's and the C++
# runtime's DLLs in the prefix.
find_program(MORVANE_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(MORVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env "WINEPATH=Z:${MORVANE_WINDOWS_PREFIX}/bin" "${MORVANE_WINE}")
endif()
