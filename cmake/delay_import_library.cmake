# Makes a delay-load import library of every function that ARCHIVE calls from one system DLL,
# and OUTPUT.keep, the linker options that keep its code:
#   cmake -DNM=... -DDLLTOOL=... -DARCHIVE=lib.a -DIMPORT_LIBRARY=libuser32.a -DDLL=user32.dll
#         -DOUTPUT=libuser32_delay.a -P delay_import_library.cmake
# The names come from the archive's undefined symbols that the DLL's import library defines, so
# a function the launcher starts to use is delay-loaded with no list to keep.
cmake_policy(VERSION 3.20)
foreach(variable NM DLLTOOL ARCHIVE IMPORT_LIBRARY DLL OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "delay_import_library: ${variable} is not set")
  endif()
endforeach()

# "U name" lines; a dllimport call names __imp_NAME, a plain call NAME. On x86 both carry the
# C prefix "_" and stdcall's "@BYTES", which the .def file keeps and dlltool -k drops from the
# imported name.
function(symbol_names out file filter)
  execute_process(COMMAND ${NM} ${file} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "delay_import_library: ${NM} ${file} failed")
  endif()
  string(REGEX MATCHALL "[ \n]${filter} [^\n]+" lines "${listing}")
  set(names "")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \n]${filter} (__imp_)?" "" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

symbol_names(used ${ARCHIVE} U)
symbol_names(offered ${IMPORT_LIBRARY} I)
set(definitions "LIBRARY ${DLL}\nEXPORTS\n")
# The linker's --gc-sections keeps the import table but not the code its entries point to
# before the first call, unless that code's symbols are named with -u (read from OUTPUT.keep).
set(kept "")
list(REMOVE_DUPLICATES used)
foreach(name ${used})
  if(name IN_LIST offered)
    string(REGEX REPLACE "^_([^@]+@[0-9]+)$" "\\1" exported "${name}")
    string(APPEND definitions "${exported}\n")
    string(APPEND kept "-u ${name}\n")
  endif()
endforeach()
if(kept STREQUAL "")
  message(FATAL_ERROR "delay_import_library: ${ARCHIVE} calls nothing of ${DLL}")
endif()
file(WRITE ${OUTPUT}.def "${definitions}")
file(WRITE ${OUTPUT}.keep "${kept}")
execute_process(COMMAND ${DLLTOOL} -k -d ${OUTPUT}.def -y ${OUTPUT} -D ${DLL} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "delay_import_library: ${DLLTOOL} failed for ${DLL}")
endif()
