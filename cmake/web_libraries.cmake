# The web build's libraries: SDL2 with its image, ttf and mixer libraries, FreeType, zlib, SQLite
# and pugixml, built for WebAssembly by scripts/web-libs into POEMGRID_WEB_LIBS. They stand in
# for the native build's pkg-config targets under the same names, so every target links them
# the same way. The archives are linked by path: "-lSDL2_mixer" would make emcc reach for its
# own port instead.
set(POEMGRID_WEB_LIBS "" CACHE PATH "Prefix of the libraries built by scripts/web-libs")
if(NOT EXISTS "${POEMGRID_WEB_LIBS}/.complete")
  message(FATAL_ERROR "POEMGRID_WEB_LIBS must name a prefix made by scripts/web-libs")
endif()

# Their headers are searched before the system's: emscripten's own include folder holds an SDL
# of another generation under the same names.
function(poemgrid_web_library name)
  cmake_parse_arguments(LIB "" "" "INCLUDES;ARCHIVES" ${ARGN})
  list(TRANSFORM LIB_ARCHIVES PREPEND "${POEMGRID_WEB_LIBS}/lib/lib")
  list(TRANSFORM LIB_ARCHIVES APPEND ".a")
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${LIB_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${LIB_ARCHIVES}"
    IMPORTED_NO_SYSTEM TRUE)
endfunction()

set(include ${POEMGRID_WEB_LIBS}/include)
poemgrid_web_library(SDL2 INCLUDES ${include}/SDL2 ${include}
  ARCHIVES SDL2_ttf SDL2_image freetype z SDL2)
poemgrid_web_library(SDL2_MIXER INCLUDES ${include}/SDL2 ${include} ARCHIVES SDL2_mixer SDL2)
poemgrid_web_library(SQLITE3 INCLUDES ${include} ARCHIVES sqlite3)
poemgrid_web_library(PUGIXML INCLUDES ${include} ARCHIVES pugixml)
unset(include)
