# villa_check_headers(TARGET ROOT DIR [ONLY REGEX] [EXCLUDE REGEX...] [LINK LIBRARY...])
#
# An object library TARGET of one source per header below DIR (its path relative to DIR
# matching ONLY, if given, and no EXCLUDE) that includes the header twice: a header that leans
# on an include it does not make, or that has no guard, fails to compile. The sources use LINK
# for their include paths and definitions, and no precompiled headers, so that nothing a header
# forgot is there by chance. Built only when asked for: `cmake --build BUILD --target TARGET`.
set(VILLA_HEADER_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(villa_check_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ROOT;ONLY" "EXCLUDE;LINK")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${arg_ROOT} ${arg_ROOT}/*.h)
  if(arg_ONLY)
    list(FILTER headers INCLUDE REGEX "${arg_ONLY}")
  endif()
  foreach(pattern IN LISTS arg_EXCLUDE)
    list(FILTER headers EXCLUDE REGEX "${pattern}")
  endforeach()
  set(sources "")
  foreach(header IN LISTS headers)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}/${header}.cpp)
    # Written only when it changes, so that a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n#include \"${header}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${sources})
  target_link_libraries(${target} PRIVATE ${arg_LINK})
endfunction()
