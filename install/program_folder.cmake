# `cmake --install <build> --prefix DIR` makes DIR a program folder: the program
# takes its default files from the folder of its executable, so everything goes
# into DIR itself.
#   DIR/quillon          the program
#   DIR/quillon.png      its icon
#   DIR/quillon.desktop  a desktop entry that starts DIR/quillon by its full path
#   DIR/default.prt, default.dbf, default.lrf, index.html
#                        the defaults, copied only where missing, so installing
#                        again never overwrites the user's portfolio, table or
#                        template
install(TARGETS quillon RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/layouts/quillon-128.png DESTINATION . RENAME quillon.png)

set(QUILLON_DEFAULT_FILES
  ${PROJECT_SOURCE_DIR}/defaults/default.prt
  ${PROJECT_SOURCE_DIR}/defaults/default.dbf
  ${PROJECT_SOURCE_DIR}/defaults/default.lrf
  ${PROJECT_SOURCE_DIR}/defaults/index.html)
# The desktop entry names the final prefix, which is known only when installing
# (`--prefix` may differ from the configured one), so it is written then.
install(CODE "
  set(QUILLON_DEFAULT_FILES \"${QUILLON_DEFAULT_FILES}\")
  set(QUILLON_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/quillon.desktop.in\")
  set(QUILLON_PROGRAM_NAME quillon)
  set(QUILLON_ICON_NAME quillon.png)
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/finish_program_folder.cmake)
