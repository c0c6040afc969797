# Runs at install time (cmake --install), when the installation's prefix is known: writes the
# .desktop entry, the autostart entry and the registry store with the installed paths.
# Set by the install rule: ZZ_SOURCE_DIR, ZZ_BINARY_DIR, ZZ_PROGRAMDIR, ZZ_DATADIR,
# ZZ_AUTOSTARTDIR (may be empty), ZZ_BOXID_TOOL (empty without the tools).

function(zz_absolute out path)
  if(IS_ABSOLUTE "${path}")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
  endif()
endfunction()

zz_absolute(program_dir "${ZZ_PROGRAMDIR}")
zz_absolute(data_dir "${ZZ_DATADIR}")

# Exec takes its program quoted, with " ` $ and \ escaped, and % doubled; then the whole value
# is a desktop-entry string, whose own escape is the backslash.
set(exec "${program_dir}/zizoridev")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" ZZ_DESKTOP_EXEC "\"${exec}\"")
# The error log goes to the current directory: start in the program folder.
string(REPLACE "\\" "\\\\" ZZ_DESKTOP_PATH "${program_dir}")

# Per-user installations (a prefix inside the home folder) autostart from the user's own
# autostart folder; system-wide ones from the system's.
string(FIND "${CMAKE_INSTALL_PREFIX}/" "$ENV{HOME}/" home_at)
if(ZZ_AUTOSTARTDIR)
  zz_absolute(autostart_dir "${ZZ_AUTOSTARTDIR}")
elseif(home_at EQUAL 0 AND NOT "$ENV{HOME}" STREQUAL "" AND NOT "$ENV{HOME}" STREQUAL "/")
  if(DEFINED ENV{XDG_CONFIG_HOME} AND IS_ABSOLUTE "$ENV{XDG_CONFIG_HOME}")
    set(autostart_dir "$ENV{XDG_CONFIG_HOME}/autostart")
  else()
    set(autostart_dir "$ENV{HOME}/.config/autostart")
  endif()
elseif(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(autostart_dir "/etc/xdg/autostart")
else()
  set(autostart_dir "${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart")
endif()

# One folder per destination, so that installations into several prefixes can run at once.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(generated "${ZZ_BINARY_DIR}/install-generated/${destination}")
file(MAKE_DIRECTORY "${generated}/menu" "${generated}/autostart")
# Both entries carry the program's desktop file id (reverse-DNS, as the desktop's session bus
# name and the metainfo do).
set(desktop_id "org.zizoridev.Zizoridev")
configure_file("${ZZ_SOURCE_DIR}/share/${desktop_id}.desktop.in" "${generated}/menu/${desktop_id}.desktop" @ONLY)
configure_file("${ZZ_SOURCE_DIR}/share/${desktop_id}-autostart.desktop.in"
               "${generated}/autostart/${desktop_id}.desktop" @ONLY)
file(INSTALL "${generated}/menu/${desktop_id}.desktop" DESTINATION "${data_dir}/applications")
file(INSTALL "${generated}/autostart/${desktop_id}.desktop" DESTINATION "${autostart_dir}")

# Installed into Kinloom's own folder (vkl.exe there, as in its Wine prefix), the help file and
# the box file already there are Kinloom's and stay as they are.
if(EXISTS "$ENV{DESTDIR}${program_dir}/vkl.exe")
  set(kinloom_folder TRUE)
else()
  set(kinloom_folder FALSE)
endif()
function(zz_install_beside_kinloom file)
  get_filename_component(name "${file}" NAME)
  if(kinloom_folder AND EXISTS "$ENV{DESTDIR}${program_dir}/${name}")
    message(STATUS "Keeping Kinloom's ${program_dir}/${name}")
  else()
    file(INSTALL "${file}" DESTINATION "${program_dir}")
  endif()
endfunction()
zz_install_beside_kinloom("${ZZ_SOURCE_DIR}/res/vkl.hlp")

# The box file with the project's notices, and the maker's configuration folder whose programs
# folder is the program folder. An existing configuration file is the user's and stays.
if(ZZ_BOXID_TOOL)
  execute_process(COMMAND "${ZZ_BOXID_TOOL}" write --description "${ZZ_SOURCE_DIR}/res/notices/box.ini"
                          "${generated}/box.id" RESULT_VARIABLE boxid_result)
  if(NOT boxid_result EQUAL 0)
    message(FATAL_ERROR "Cannot write the box file: ${boxid_result}")
  endif()
  zz_install_beside_kinloom("${generated}/box.id")
endif()
if(NOT EXISTS "$ENV{DESTDIR}${program_dir}/config/valmorapp.ini")
  file(WRITE "${generated}/valmorapp.ini" "[Config]\r\nProgramsDir=..\r\n")
  file(INSTALL "${generated}/valmorapp.ini" DESTINATION "${program_dir}/config")
endif()

# The registry store names the installed engine folder and the maker's configuration folder.
# A store the user has changed since is kept as it is.
string(REPLACE "\\" "\\\\" reg_dir "${program_dir}")
string(REPLACE "\"" "\\\"" reg_dir "${reg_dir}")
file(WRITE "${generated}/registry.reg"
  "REGEDIT4\r\n\r\n"
  "[HKEY_LOCAL_MACHINE\\Software\\Borland\\Database Engine]\r\n"
  "\"DLLPATH\"=\"${reg_dir}\"\r\n\r\n"
  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Valmor\\Zizoridev\\1.0]\r\n"
  "\"ConfigDir\"=\"${reg_dir}/config\"\r\n")
set(store "$ENV{DESTDIR}${program_dir}/registry.reg")
if(EXISTS "${store}")
  file(READ "${store}" old)
  file(READ "${generated}/registry.reg" new)
  if(NOT old STREQUAL new)
    message(STATUS "Keeping the changed registry store: ${program_dir}/registry.reg")
    return()
  endif()
endif()
file(INSTALL "${generated}/registry.reg" DESTINATION "${program_dir}")
