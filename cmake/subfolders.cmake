# Adds every direct subfolder of the calling folder that has a CMakeLists.txt.
file(GLOB vx_subfolder_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
list(SORT vx_subfolder_lists)
foreach(list_file ${vx_subfolder_lists})
  get_filename_component(dir ${list_file} DIRECTORY)
  add_subdirectory(${dir})
endforeach()
