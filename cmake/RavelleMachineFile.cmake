# ravelle_write_machine_file(FILE folder): writes the machine-wide settings
# file FILE (Ravelle.machine.ini) naming folder as the installation folder
# (InstallDir). Used by the build for the build tree, at install time
# (RavelleInstall.cmake) and by the test install_tests.
#
# The value is written as the settings store writes one
# (platform/settings/ini_text.h, itself Qt's settings' format), so any
# folder name reads back whole: '\' and '"' escaped, tabs and line breaks
# escaped by name, a leading '@' doubled, the whole quoted when it holds
# ',', ';' or '=' or starts or ends with a blank. Bytes above 127 (UTF-8
# text) are written as they are. The other control characters, which the
# store writes as hexadecimal escapes, are refused: no folder is named so.
function(ravelle_machine_file_value out text)
  string(REPLACE "\\" "\\\\" value "${text}")
  string(REPLACE "\"" "\\\"" value "${value}")
  foreach(code RANGE 1 31)
    string(ASCII ${code} character)
    string(FIND "${value}" "${character}" at)
    if(at EQUAL -1)
      continue()
    endif()
    set(named "")
    foreach(pair "7 a" "8 b" "9 t" "10 n" "11 v" "12 f" "13 r")
      string(REPLACE " " ";" pair "${pair}")
      list(GET pair 0 number)
      list(GET pair 1 letter)
      if(code EQUAL number)
        set(named "\\${letter}")
      endif()
    endforeach()
    if(named STREQUAL "")
      message(FATAL_ERROR "The installation folder's name holds control character ${code}: ${text}")
    endif()
    string(REPLACE "${character}" "${named}" value "${value}")
  endforeach()
  if(value MATCHES "^@")
    set(value "@${value}")
  endif()
  if(text MATCHES "[,;=]" OR value MATCHES "^ " OR value MATCHES " $")
    set(value "\"${value}\"")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(ravelle_write_machine_file file folder)
  ravelle_machine_file_value(value "${folder}")
  file(WRITE "${file}" "[General]\nInstallDir=${value}\n")
endfunction()
