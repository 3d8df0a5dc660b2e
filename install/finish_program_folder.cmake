# Runs while installing, after the program and the icon are in place: copies the
# missing defaults and writes the desktop entry for the prefix of this install.
# Set by the install rules: QUILLON_DEFAULT_FILES, QUILLON_DESKTOP_TEMPLATE,
# QUILLON_PROGRAM_NAME, QUILLON_ICON_NAME. CMAKE_INSTALL_PREFIX is the prefix the
# program runs from; DESTDIR, when set, is a staging root in front of it.
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE _prefix)
string(REGEX REPLACE "(.)/+$" "\\1" _prefix "${_prefix}")
set(_staged "$ENV{DESTDIR}${_prefix}")

foreach(_file IN LISTS QUILLON_DEFAULT_FILES)
  cmake_path(GET _file FILENAME _name)
  if(EXISTS "${_staged}/${_name}" OR IS_SYMLINK "${_staged}/${_name}")
    message(STATUS "Keeping: ${_staged}/${_name}")
  else()
    file(INSTALL FILES "${_file}" DESTINATION "${_prefix}")
  endif()
endforeach()

# Desktop entry values are strings in which a backslash is written "\\"; Exec also
# quotes an argument holding a reserved character, escaping '"', '`', '$' and '\'
# inside the quotes, and writes a literal '%' as "%%".
function(_quillon_desktop_string out value)
  if(value MATCHES "[\n\r\t]")
    message(FATAL_ERROR "A desktop entry cannot name the path '${value}': it holds a line break or a tab.")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(_quillon_desktop_exec out program)
  set(arg "${program}")
  if(arg MATCHES "[] \"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" arg "${arg}")
    string(REPLACE "\"" "\\\"" arg "${arg}")
    string(REPLACE "`" "\\`" arg "${arg}")
    string(REPLACE "$" "\\$" arg "${arg}")
    set(arg "\"${arg}\"")
  endif()
  string(REPLACE "%" "%%" arg "${arg}")
  _quillon_desktop_string(arg "${arg}")
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()

_quillon_desktop_exec(QUILLON_DESKTOP_EXEC "${_prefix}/${QUILLON_PROGRAM_NAME}")
_quillon_desktop_string(QUILLON_DESKTOP_TRY_EXEC "${_prefix}/${QUILLON_PROGRAM_NAME}")
_quillon_desktop_string(QUILLON_DESKTOP_ICON "${_prefix}/${QUILLON_ICON_NAME}")
set(_entry "${_staged}/${QUILLON_PROGRAM_NAME}.desktop")
message(STATUS "Installing: ${_entry}")
configure_file("${QUILLON_DESKTOP_TEMPLATE}" "${_entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_prefix}/${QUILLON_PROGRAM_NAME}.desktop")
