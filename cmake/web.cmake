# The browser's build: the same game against SDL2, its image and font libraries and SQLite
# built for WebAssembly by scripts/web-libs, linked into villa.js and villa.wasm. The sound is
# the browser's own (web/lib/audio.js).
# Tools, tests and content are not built here: scripts/web takes the bundles from a desktop
# build and puts the site together.
set(VILLA_WEB_PREFIX "" CACHE PATH "Where scripts/web-libs installed the web libraries")
if(NOT EXISTS "${VILLA_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${VILLA_WEB_PREFIX}/lib/libsqlite3.a")
  message(FATAL_ERROR "VILLA_WEB_PREFIX must name the web libraries' prefix (scripts/web builds them)")
endif()

# The game catches what its parsers and the library throw; emscripten aborts on a throw unless
# exceptions are built in. WebAssembly's own exceptions cost a throw alone, where emscripten's
# older ones route every call that may throw out through JavaScript and back.
add_compile_options(-fwasm-exceptions)
# clang 14 has coroutines only in their experimental form (platform/coroutine.h), and says so.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# nlohmann-json is one set of headers for every platform; only its folder is let in, not the
# rest of the desktop's include path.
set(villa_web_fence ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${villa_web_fence})
file(CREATE_LINK /usr/include/nlohmann ${villa_web_fence}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${villa_web_fence})

# What only the engine layer uses, as on the desktop; the browser brings HTTP and storage.
add_library(villa_system_libraries INTERFACE)
target_include_directories(villa_system_libraries INTERFACE
  ${VILLA_WEB_PREFIX}/include ${VILLA_WEB_PREFIX}/include/SDL2)
foreach(lib SDL2_image SDL2_ttf freetype SDL2 sqlite3)
  target_link_libraries(villa_system_libraries INTERFACE ${VILLA_WEB_PREFIX}/lib/lib${lib}.a)
endforeach()

# The page's scripts that run inside villa.js before the game: the page glue and the web
# services' own (web/lib).
file(GLOB villa_web_pre_js CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/glue/*.js ${CMAKE_SOURCE_DIR}/web/lib/*.js)

# Makes TARGET the page's program: villa.js and villa.wasm, no threads. The page calls every
# turn of the game, and a scripted run stops for the page's turns on its own (platform/task.h),
# so nothing needs the program's stack set aside.
file(WRITE ${CMAKE_BINARY_DIR}/sdl-library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
function(villa_web_program target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME villa SUFFIX .js)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString
    # SDL's own scripts call these (its sound resumes through the first); a file keeps their
    # "$" away from make.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-library-functions.json
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    # SDL's 2D renderer draws with WebGL 1's core alone; turning on every extension the
    # browser offers when the context is made cost ~95 ms of the start on a throttled phone.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0)
  foreach(js ${villa_web_pre_js})
    target_link_options(${target} PRIVATE "SHELL:--pre-js ${js}")
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${villa_web_pre_js})
endfunction()
