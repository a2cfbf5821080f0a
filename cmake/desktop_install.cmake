# Writes one menu entry per edition at install time: the entries start the installed program
# by its full path under the prefix chosen for this installation.
if(NOT ZELO_DESKTOP_VORLAGE)
  message(FATAL_ERROR "ZELO_DESKTOP_VORLAGE is not set")
endif()
set(programm "${CMAKE_INSTALL_PREFIX}/zelo/zelo/zelo")
# Inside a quoted argument of Exec, ", `, $ and \ are escaped; % is doubled; and the file's
# own escaping doubles every backslash once more.
string(REPLACE "\\" "\\\\\\\\" exec "${programm}")
string(REPLACE "\"" "\\\\\"" exec "${exec}")
string(REPLACE "`" "\\\\`" exec "${exec}")
string(REPLACE "$" "\\\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(ZELO_EXEC "\"${exec}\"")
set(ziel "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications")
file(MAKE_DIRECTORY "${ziel}")
foreach(paar "brixa3=Brixa Zelo3" "brixa4=Brixa Zelo4" "calvo=Calvo Zelo" "norvik=Norvik Style Zelo"
             "se2=Zelo Special Edition2")
  string(FIND "${paar}" "=" gleich)
  string(SUBSTRING "${paar}" 0 ${gleich} kurz)
  math(EXPR rest "${gleich} + 1")
  string(SUBSTRING "${paar}" ${rest} -1 ZELO_NAME)
  configure_file("${ZELO_DESKTOP_VORLAGE}" "${ziel}/zelo-${kurz}.desktop" @ONLY)
  message(STATUS "Installing: ${ziel}/zelo-${kurz}.desktop")
endforeach()
