# Helpers that turn a source folder into a subsystem library.

# Compile options every target of ours gets (warnings, include root).
function(brd_own_target target)
  target_compile_options(${target} PRIVATE ${BRD_WARNINGS})
endfunction()

# brd_add_subsystem(NAME DEPS ...): static library brd_NAME from every .cpp
# under src/NAME (main.cpp excepted). Includes are rooted at src/.
function(brd_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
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
  set_target_properties(brd_${name} PROPERTIES LINK_INTERFACE_MULTIPLICITY 3)
endfunction()
