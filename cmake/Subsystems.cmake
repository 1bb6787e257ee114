# Helpers that turn source folders into a subsystem library.

# Compile options every target of ours gets (warnings, include root).
function(brd_own_target target)
  target_compile_options(${target} PRIVATE ${BRD_WARNINGS})
endfunction()

# brd_add_subsystem(NAME [FOLDERS folder...] DEPS ...): static library
# brd_NAME from every .cpp under src/NAME, or under each src/<folder> when
# FOLDERS is given (main.cpp excepted). Includes are rooted at src/.
function(brd_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
  if(NOT ARG_FOLDERS)
    set(ARG_FOLDERS ${name})
  endif()
  set(_sources)
  foreach(_folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${_folder}/*.cpp)
    list(APPEND _sources ${_found})
  endforeach()
  list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT _sources)
    set(_stub ${CMAKE_BINARY_DIR}/stubs/${name}_empty.cpp)
    file(WRITE ${_stub} "// The ${name} subsystem has no sources yet.\n")
    set(_sources ${_stub})
  endif()
  add_library(brd_${name} STATIC ${_sources})
  target_include_directories(brd_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(brd_${name} PUBLIC ${ARG_DEPS})
  brd_own_target(brd_${name})
endfunction()
