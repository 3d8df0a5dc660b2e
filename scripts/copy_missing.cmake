# Copies every file of SRC into DST unless DST already holds a file of that name.
file(GLOB _files "${SRC}/*")
foreach(_f IN LISTS _files)
  get_filename_component(_name "${_f}" NAME)
  if(NOT IS_DIRECTORY "${_f}" AND NOT EXISTS "${DST}/${_name}")
    file(COPY "${_f}" DESTINATION "${DST}")
  endif()
endforeach()
