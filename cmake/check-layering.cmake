# Fails when a source file below ROOT, outside ROOT/EXCLUDE, includes a system library that only
# the engine layer may use; touches STAMP when every file is clean.
#
#   cmake -DROOT=DIR [-DEXCLUDE=SUBDIR] [-DSTAMP=FILE] -P check-layering.cmake
#
# Linking those libraries PRIVATE to the engine layer hides SDL's include folder, but SQLite,
# cpp-httplib and OpenSSL sit in the compiler's own search path: only a check sees them.
if(NOT ROOT)
  message(FATAL_ERROR "check-layering: ROOT is required")
endif()
get_filename_component(root "${ROOT}" ABSOLUTE)

set(library_headers
  "SDL[A-Za-z0-9_]*\\.h" "SDL2/.*"                # the window, input, sound and pictures
  "sqlite3\\.h" "sqlite3ext\\.h"                    # the save's database
  "httplib\\.h" "openssl/.*" "curl/.*"             # HTTP and TLS
  "emscripten\\.h" "emscripten/.*"                 # the browser
  "thread" "future" "pthread\\.h")                 # threads, which a browser may not have
list(JOIN library_headers "|" alternatives)
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"](${alternatives})[>\"]")

file(GLOB_RECURSE files "${root}/*.h" "${root}/*.hpp" "${root}/*.cpp")
set(found "")
foreach(file IN LISTS files)
  file(RELATIVE_PATH name "${root}" "${file}")
  if(EXCLUDE AND name MATCHES "^${EXCLUDE}/")
    continue()
  endif()
  file(STRINGS "${file}" lines REGEX "${include_line}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(APPEND found "\n  ${name}: ${line}")
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "Only the engine layer (${EXCLUDE}/) may include these system libraries; "
    "ask it for what you need instead:${found}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
