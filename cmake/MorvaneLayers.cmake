# Each folder is one layer and one target. A target's headers are reachable
# only through an include root of its own, which holds nothing but a link to
# its folder; a target therefore sees the headers of what it links and of
# nothing above it, and a wrong include fails to compile.
function(morvane_layer target)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC RESULT failed)
    if(failed)
      # No symbolic links here (Windows without the privilege): the sources'
      # parent then serves, and only the include test guards the direction.
      set(root ${PROJECT_SOURCE_DIR})
    endif()
  endif()
  target_include_directories(${target} PUBLIC ${root})
  target_compile_options(${target} PRIVATE ${MORVANE_WARNINGS})
endfunction()

# A target that compiles window templates: uic's headers (ui_*.h) are made
# in its build folder, and the windows' headers include them.
function(morvane_ui_target target)
  set_target_properties(${target} PROPERTIES
    AUTOMOC ON AUTOUIC ON AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/assets)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include_$<CONFIG>)
  else()
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
  endif()
endfunction()
