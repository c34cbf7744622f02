# Fails when a source file includes a header of a folder that its own layer
# may not use. Run as: cmake -DSOURCE_DIR=... -P layer_includes.cmake
#
# Each folder and the folders it may include, its own among them. The order
# is the order of the layers, lowest first; features sit side by side and
# never use each other.
set(allowed_core    core)
set(allowed_icon    core icon)
set(allowed_toolkit core icon toolkit)
set(allowed_assets  core assets)
set(allowed_context core icon toolkit context)
set(allowed_intake  core icon toolkit assets context intake)
set(allowed_convert core icon toolkit assets context convert)
set(allowed_editor  core icon toolkit assets context editor)
set(allowed_app     core icon toolkit assets context intake convert editor app)
set(folders core icon toolkit assets context intake convert editor app)

cmake_minimum_required(VERSION 3.25)

set(failures "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^/\"]+)/.*$" "\\1" used "${line}")
      if(used IN_LIST folders AND NOT used IN_LIST allowed_${folder})
        string(APPEND failures "  ${source}: ${line} (${folder}/ may not use ${used}/)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes against the direction of the layers:\n${failures}")
endif()
