# Turns the rasterised picture RAW into the shipped picture OUT: the flat vector art fits a
# palette of at most 256 colours with no visible change, at well under half the bytes. A picture
# the palette cannot carry within the quality bound ships as rasterised, and the build says so.
#   cmake -DPNGQUANT=... -DRAW=in.png -DOUT=out.png -P palette.cmake
foreach(v PNGQUANT RAW OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "palette.cmake needs -D${v}=...")
  endif()
endforeach()

file(REMOVE ${OUT})
execute_process(
  COMMAND ${PNGQUANT} --quality=85-100 --skip-if-larger --strip --force --output ${OUT} -- ${RAW}
  RESULT_VARIABLE result)
if(result EQUAL 0)
  return()
endif()
# 98: the palette would be larger; 99: it would fall below the quality bound.
if(result EQUAL 98 OR result EQUAL 99)
  message(STATUS "${RAW}: kept in full colour (pngquant ${result})")
  file(COPY_FILE ${RAW} ${OUT})
else()
  message(FATAL_ERROR "pngquant failed on ${RAW} (${result})")
endif()
