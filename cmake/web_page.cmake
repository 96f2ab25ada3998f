# The game as a web page: poemgrid.js, poemgrid.wasm and poemgrid.data (the assets folder,
# preloaded into /assets) beside our own page in ${CMAKE_BINARY_DIR}/site.
set(POEMGRID_WEB_ASSETS "" CACHE PATH "The assets folder made by the native build")
if(NOT EXISTS "${POEMGRID_WEB_ASSETS}/mesk")
  message(FATAL_ERROR "POEMGRID_WEB_ASSETS must name an assets folder made by the native build")
endif()
set(POEMGRID_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(POEMGRID_WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/platform/web)

function(poemgrid_web_page target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${POEMGRID_WEB_SITE} SUFFIX ".js")
  # A function called through a pointer of another type traps in WebAssembly ("null function"),
  # and wasm-ld says so only in a warning: every linker warning fails the build.
  target_link_options(${target} PRIVATE
    "SHELL:-Wl,--fatal-warnings"
    "SHELL:-s ENVIRONMENT=web"
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s INITIAL_MEMORY=64MB"
    "SHELL:-s FORCE_FILESYSTEM=1"
    "SHELL:-s EXIT_RUNTIME=0"
    "SHELL:-s DISABLE_EXCEPTION_CATCHING=0"
    "SHELL:-s EXPORTED_FUNCTIONS=_main,_poemgrid_drive,_poemgrid_back,_poemgrid_page_hidden,_poemgrid_frame_stats"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=ccall"
    # What our SDL needs of the JavaScript runtime (its audio resumes on the first touch).
    "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${POEMGRID_WEB_PAGE_DIR}/runtime_functions.json"
    "SHELL:-s MIN_WEBGL_VERSION=1"
    -lidbfs.js
    "SHELL:--pre-js ${POEMGRID_WEB_PAGE_DIR}/persist.js"
    "SHELL:--preload-file ${POEMGRID_WEB_ASSETS}@/assets")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${POEMGRID_WEB_PAGE_DIR}/persist.js ${POEMGRID_WEB_ASSETS}/mesk)
  file(GLOB page_files CONFIGURE_DEPENDS ${POEMGRID_WEB_PAGE_DIR}/page/*)
  foreach(file ${page_files})
    get_filename_component(name ${file} NAME)
    configure_file(${file} ${POEMGRID_WEB_SITE}/${name} COPYONLY)
  endforeach()
endfunction()
