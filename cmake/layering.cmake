# villa_check_layering(TARGET ROOT EXCLUDED)
#
# Before TARGET compiles, checks that no source below ROOT outside ROOT/EXCLUDED includes a
# system library reserved to the engine layer (see check-layering.cmake); the build stops
# with the offending lines otherwise.
set(VILLA_LAYERING_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check-layering.cmake)

function(villa_check_layering target root excluded)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.h ${root}/*.hpp ${root}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "^${root}/${excluded}/")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}-layering.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DEXCLUDE=${excluded} -DSTAMP=${stamp} -P ${VILLA_LAYERING_SCRIPT}
    DEPENDS ${sources} ${VILLA_LAYERING_SCRIPT}
    COMMENT "Checking that game code leaves the system libraries to the engine layer"
    VERBATIM)
  add_custom_target(${target}_layering DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layering)
endfunction()
