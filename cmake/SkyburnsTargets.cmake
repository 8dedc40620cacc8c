# Helpers that keep the per-folder build files short.

set(SB_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false overlaps inside std::string at -O2.
  list(APPEND SB_WARNINGS -Wshadow=local -Wno-restrict)
endif()
if(SB_WERROR)
  list(APPEND SB_WARNINGS -Werror)
endif()

# Compile options and include path shared by every target built from our own code.
function(sb_own_code target)
  target_compile_options(${target} PRIVATE ${SB_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PUBLIC SB_VERSION="${PROJECT_VERSION}")
endfunction()

# sb_add_module(name folder [EXCLUDE file...] [BELOW library...]): a static library of every
# .cpp in folder, linked over the libraries of the floors below it.
function(sb_add_module name folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;BELOW" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${folder}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  sb_own_code(${name})
  target_link_libraries(${name} PUBLIC ${ARG_BELOW}
    Qt6::Widgets Qt6::Network PkgConfig::SDL2 PkgConfig::SDL2_MIXER PkgConfig::TURBOJPEG
    Threads::Threads)
endfunction()

# A program or test built on the game's modules.
function(sb_use_game target)
  sb_own_code(${target})
  target_link_libraries(${target} PRIVATE sb_game)
endfunction()
