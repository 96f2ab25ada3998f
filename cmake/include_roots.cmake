# Headers are included by their path from the repository root, but a target reaches only the
# folders of the targets it uses: each folder gets an include root in the build tree that holds
# nothing but a link to it, under its own path, and its target hands that root on.
get_filename_component(POEMGRID_REPO_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

function(poemgrid_include_root target scope folder)
  string(REPLACE "/" "_" name ${folder})
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${POEMGRID_REPO_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()
