# Layers the build enforces. Each library exports one include folder of its own in the build
# tree, holding a single link named after its folder of src/ (build/include/roz_file/file ->
# src/file). Sources keep writing "file/tokens.h"; a unit sees its own folder and, through what
# it links, the folders of the layers below it, so an include of an upper layer does not compile.

# Exports the folder of src/ that holds the calling CMakeLists.txt as <target>'s include folder.
function(roz_own_include_folder target)
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
  set(root "${PROJECT_BINARY_DIR}/include/${target}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
