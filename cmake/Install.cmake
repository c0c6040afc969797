# Installing like a desktop program. Everything the program reads lives in its program folder
# (settings, help, engine, registry store, box file), so the program and its files go there
# together and bin/ holds a link to it. The default program folder is lib/zizoridev.
#
#   <prefix>/lib/zizoridev/    zizoridev, libzizoridev-window.so, libzizoridev-print.so, libzizoridev-qtcore.so,
#                              libidapi32.so, vkl.hlp, box.id,
#                              registry.reg, config/valmorapp.ini (and the user's vkl.INI,
#                              vkllog.txt)
#   <prefix>/bin/zizoridev     a link to the program
#   <prefix>/share/applications/org.zizoridev.Zizoridev.desktop, share/icons/hicolor/*/apps/zizoridev.png,
#   <prefix>/share/metainfo/org.zizoridev.Zizoridev.metainfo.xml,
#   <prefix>/share/man/man1/zizoridev.1, share/bash-completion/completions/zizoridev
#   the autostart entry org.zizoridev.Zizoridev.desktop: ~/.config/autostart for a prefix in the home folder,
#   /etc/xdg/autostart for /usr, <prefix>/etc/xdg/autostart otherwise (ZZ_INSTALL_AUTOSTARTDIR
#   chooses another)
set(ZZ_INSTALL_PROGRAMDIR "lib/zizoridev" CACHE STRING "Program folder, relative to the prefix or absolute")
set(ZZ_INSTALL_AUTOSTARTDIR "" CACHE STRING "Folder of the autostart entry (empty: chosen by the prefix)")

install(TARGETS zizoridev RUNTIME DESTINATION ${ZZ_INSTALL_PROGRAMDIR})
install(TARGETS zizoridev_window zizoridev_print zizoridev_qtcore idapi32 LIBRARY DESTINATION ${ZZ_INSTALL_PROGRAMDIR})
# vkl.hlp and box.id are installed with the entries below: beside Kinloom they are Kinloom's.
install(FILES ${PROJECT_SOURCE_DIR}/share/zizoridev.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# What software centres show (its screenshot is share/screenshots/window.png, taken from the
# staged program).
install(FILES ${PROJECT_SOURCE_DIR}/share/metainfo/org.zizoridev.Zizoridev.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Where bash-completion looks for a command's completion, under the system's and the user's
# data folders alike (~/.local/share/bash-completion/completions for a per-user installation).
install(FILES ${PROJECT_SOURCE_DIR}/share/bash-completion/zizoridev
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The program icon in the sizes drawn for it (res/icons/128-<size>.png).
file(GLOB zz_icons ${PROJECT_SOURCE_DIR}/res/icons/128-*.png)
foreach(icon IN LISTS zz_icons)
  get_filename_component(name ${icon} NAME_WE)
  string(REPLACE "128-" "" size ${name})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME zizoridev.png)
endforeach()

if(TARGET boxid)
  set(zz_boxid_tool "$<TARGET_FILE:boxid>")
else()
  set(zz_boxid_tool "")
endif()
install(CODE "
  set(ZZ_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(ZZ_BINARY_DIR \"${PROJECT_BINARY_DIR}\")
  set(ZZ_PROGRAMDIR \"${ZZ_INSTALL_PROGRAMDIR}\")
  set(ZZ_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(ZZ_AUTOSTARTDIR \"${ZZ_INSTALL_AUTOSTARTDIR}\")
  set(ZZ_BOXID_TOOL \"${zz_boxid_tool}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallDesktopFiles.cmake\")
  # bin/zizoridev: a relative link, so that the installation can be moved as a whole.
  if(IS_ABSOLUTE \"\${ZZ_PROGRAMDIR}\")
    set(zz_program \"\${ZZ_PROGRAMDIR}/zizoridev\")
  else()
    set(zz_program \"\${CMAKE_INSTALL_PREFIX}/\${ZZ_PROGRAMDIR}/zizoridev\")
  endif()
  set(zz_bin \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(RELATIVE_PATH zz_link_target \"\${zz_bin}\" \"\${zz_program}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${zz_bin}\")
  message(STATUS \"Installing: \${zz_bin}/zizoridev -> \${zz_link_target}\")
  file(CREATE_LINK \"\${zz_link_target}\" \"\$ENV{DESTDIR}\${zz_bin}/zizoridev\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${zz_bin}/zizoridev\")
")
