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
  brd_unity_target(brd_${name})
endfunction()

# brd_unity_target(TARGET): with BRD_UNITY_BUILD, TARGET compiles its sources
# in batches of BRD_UNITY_BATCH_SIZE, except the files in BRD_UNITY_SKIP.
function(brd_unity_target target)
  if(BRD_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${BRD_UNITY_BATCH_SIZE})
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    get_target_property(_sources ${target} SOURCES)
    foreach(_source IN LISTS _sources)
      file(RELATIVE_PATH _relative ${CMAKE_SOURCE_DIR} ${_source})
      if(_relative IN_LIST BRD_UNITY_SKIP)
        set_source_files_properties(${_source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
endfunction()

# brd_unity_folder(): with BRD_UNITY_BUILD, every target made after it in the
# calling folder compiles its sources in batches of BRD_UNITY_BATCH_SIZE.
# GCC takes a class in a batch's included file for one in a header and warns
# when it derives from a fixture in an anonymous namespace: that warning is
# off in batched folders.
macro(brd_unity_folder)
  if(BRD_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${BRD_UNITY_BATCH_SIZE})
    add_compile_options(-Wno-subobject-linkage)
  endif()
endmacro()
