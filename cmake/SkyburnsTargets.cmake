# Helpers that keep the per-folder build files short.

set(SB_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false overlaps inside std::string at -O2.
  list(APPEND SB_WARNINGS -Wshadow=local -Wno-restrict)
endif()
if(SB_WERROR)
  list(APPEND SB_WARNINGS -Werror)
endif()
set(SB_MODULES "")

# Compile options and include path shared by every target built from our own code.
function(sb_own_code target)
  target_compile_options(${target} PRIVATE ${SB_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PUBLIC SB_VERSION="${PROJECT_VERSION}")
endfunction()

# sb_add_module(name folder [EXCLUDE file...]): a static library of every .cpp in folder.
# A folder that has no sources yet adds nothing.
function(sb_add_module name folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${folder}/${excluded})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  sb_own_code(${name})
  target_link_libraries(${name} PUBLIC
    Qt6::Widgets Qt6::Network PkgConfig::SDL2 PkgConfig::SDL2_MIXER PkgConfig::TURBOJPEG
    Threads::Threads)
  set(SB_MODULES ${SB_MODULES} ${name} PARENT_SCOPE)
endfunction()

function(sb_finish_modules)
  set(SB_MODULES ${SB_MODULES} PARENT_SCOPE)
  string(REPLACE ";" "," group "${SB_MODULES}")
  add_library(sb_game INTERFACE)
  if(SB_MODULES)
    target_link_libraries(sb_game INTERFACE "$<LINK_GROUP:RESCAN,${group}>")
  endif()
endfunction()

# A program or test built on the game's modules.
function(sb_use_game target)
  sb_own_code(${target})
  target_link_libraries(${target} PRIVATE sb_game)
endfunction()
