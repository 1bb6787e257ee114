# Imported targets for every library the player calls. All come from
# Debian 12 packages (scripts/setup installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(GLEW REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(assimp REQUIRED)
find_package(glm REQUIRED)
find_package(SFML 2.5 REQUIRED COMPONENTS audio system)

# wxWidgets, base library only. FindwxWidgets drops -DwxUSE_GUI=0, so ask
# wx-config and split its answer into include folders, definitions and flags.
find_program(WX_CONFIG wx-config REQUIRED)
execute_process(COMMAND ${WX_CONFIG} --cxxflags base OUTPUT_VARIABLE _wx_cxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${WX_CONFIG} --libs base OUTPUT_VARIABLE _wx_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(_wx_cxx UNIX_COMMAND "${_wx_cxx}")
separate_arguments(_wx_libs UNIX_COMMAND "${_wx_libs}")
add_library(brd_wx INTERFACE)
foreach(_f IN LISTS _wx_cxx)
  if(_f MATCHES "^-I(.*)")
    target_include_directories(brd_wx SYSTEM INTERFACE "${CMAKE_MATCH_1}")
  elseif(_f MATCHES "^-D(.*)")
    target_compile_definitions(brd_wx INTERFACE "${CMAKE_MATCH_1}")
  else()
    target_compile_options(brd_wx INTERFACE "${_f}")
  endif()
endforeach()
target_link_libraries(brd_wx INTERFACE ${_wx_libs})
add_library(brd::wx ALIAS brd_wx)

pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
add_library(brd::sdl ALIAS PkgConfig::SDL)

pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1-c++)
add_library(brd::lua ALIAS PkgConfig::LUA)

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
add_library(brd::ffmpeg ALIAS PkgConfig::FFMPEG)

# libsquish's pkg-config file has an empty prefix: look for it directly.
find_path(SQUISH_INCLUDE_DIR squish.h REQUIRED)
find_library(SQUISH_LIBRARY squish REQUIRED)
add_library(brd_squish INTERFACE)
target_include_directories(brd_squish SYSTEM INTERFACE ${SQUISH_INCLUDE_DIR})
target_link_libraries(brd_squish INTERFACE ${SQUISH_LIBRARY})
add_library(brd::squish ALIAS brd_squish)

add_library(brd_gl INTERFACE)
target_link_libraries(brd_gl INTERFACE OpenGL::GL OpenGL::GLU OpenGL::GLX GLEW::GLEW)
add_library(brd::gl ALIAS brd_gl)

add_library(brd_sfml INTERFACE)
target_link_libraries(brd_sfml INTERFACE sfml-audio sfml-system)
add_library(brd::sfml ALIAS brd_sfml)
