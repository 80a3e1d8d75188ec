# cmake -DOUT=<file> -DTABLES=<def;def;...> [-DMACRO=READER_TEXT] -P ZorvaTextNames.cmake
#
# Writes the names of every catalogue text, one ZORVA_TEXT_NAME(name) a line (or
# <MACRO>_NAME(name) for the tables of another macro), for the catalogue header to
# declare its accessors. The file is rewritten only when the set
# of names changes, so mending an English or Arabic wording recompiles the catalogue
# alone rather than every screen that shows a text.
if(NOT MACRO)
  set(MACRO ZORVA_TEXT)
endif()
set(names "// Generated from the text tables by cmake/ZorvaTextNames.cmake; do not edit.\n")
foreach(table IN LISTS TABLES)
  file(READ "${table}" content)
  # Comment lines may mention the macro; only entries at the start of a line count.
  string(REGEX MATCHALL "(^|\n)[ \t]*${MACRO}\\([ \t]*[A-Za-z_][A-Za-z0-9_]*" entries "${content}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*${MACRO}\\([ \t]*" "" name "${entry}")
    string(APPEND names "${MACRO}_NAME(${name})\n")
  endforeach()
endforeach()
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL names)
  file(WRITE "${OUT}" "${names}")
endif()
