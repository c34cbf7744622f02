# The cross build's programs run under Wine (test discovery at build time,
# then ctest) in a prefix of this build's own, made here at configure time:
# discovery would otherwise wait for a first-time prefix past its timeout.
#
# Wine hands a program no Unix variable starting with QT_, so what the tests
# need of Qt is set in the prefix's registry instead: the offscreen platform,
# and messages on standard error (without a console Qt has none).

set(MORVANE_WINEPREFIX "${PROJECT_BINARY_DIR}/wine" CACHE PATH "Wine prefix the tests run in")

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "Running the Windows tests needs Wine (Debian's wine64 package)")
endif()
# The toolchain file's emulator is `env WINEPATH=... wine64`.
list(INSERT CMAKE_CROSSCOMPILING_EMULATOR 1 "WINEPREFIX=${MORVANE_WINEPREFIX}" WINEDEBUG=-all)

if(NOT EXISTS "${MORVANE_WINEPREFIX}/system.reg")
  message(STATUS "Making the Wine prefix ${MORVANE_WINEPREFIX}")
  set(log "${PROJECT_BINARY_DIR}/wine-prefix.log")
  # Files, not pipes: wineboot leaves a wine server running that would hold
  # a pipe open and keep this step waiting for it.
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot -i
                  OUTPUT_FILE "${log}" ERROR_FILE "${log}" RESULT_VARIABLE failed)
  foreach(setting "QT_QPA_PLATFORM;offscreen" "QT_FORCE_STDERR_LOGGING;1")
    if(NOT failed)
      list(GET setting 0 name)
      list(GET setting 1 value)
      execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} reg add "HKCU\\Environment" /v ${name} /d ${value} /f
                      OUTPUT_FILE "${log}.reg" ERROR_FILE "${log}.reg" RESULT_VARIABLE failed)
    endif()
  endforeach()
  if(failed)
    file(REMOVE_RECURSE "${MORVANE_WINEPREFIX}")
    message(FATAL_ERROR "Could not make the Wine prefix (${failed}); see ${log}")
  endif()
endif()
