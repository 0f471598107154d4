# Run by `cmake --install` with zorv_program, zorv_caption, zorv_bindir and zorv_datadir set.
set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${zorv_datadir}/applications")
set(entry "${dir}/zorv900-${zorv_program}.desktop")
message(STATUS "Installing: ${entry}")

if(IS_ABSOLUTE "${zorv_bindir}")
  set(program "${zorv_bindir}/${zorv_program}")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${zorv_bindir}/${zorv_program}")
endif()

# The program as one argument of Exec: a path with a space or another character the
# command line reserves goes in double quotes, with ", `, $ and \ escaped inside them; a
# literal % is doubled. The key's value is then a string, whose own escapes come on top.
set(reserved " \t\n\"'\\><~|&;$*?#()`")
set(quote FALSE)
string(LENGTH "${reserved}" count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(SUBSTRING "${reserved}" ${i} 1 c)
  string(FIND "${program}" "${c}" at)
  if(at GREATER -1)
    set(quote TRUE)
  endif()
endforeach()
set(argument "${program}")
if(quote)
  string(REPLACE "\\" "\\\\" argument "${argument}")
  string(REPLACE "\"" "\\\"" argument "${argument}")
  string(REPLACE "`" "\\`" argument "${argument}")
  string(REPLACE "$" "\\$" argument "${argument}")
  set(argument "\"${argument}\"")
endif()
string(REPLACE "%" "%%" argument "${argument}")
string(REPLACE "\\" "\\\\" exec "${argument}")
string(REPLACE "\n" "\\n" exec "${exec}")
string(REPLACE "\t" "\\t" exec "${exec}")
string(REPLACE "\r" "\\r" exec "${exec}")

file(MAKE_DIRECTORY "${dir}")
file(WRITE "${entry}"
  "[Desktop Entry]\n"
  "Type=Application\n"
  "Name=${zorv_caption}\n"
  "Exec=${exec}\n"
  "Icon=zorv900\n"
  "Terminal=false\n"
  "Categories=Office;\n")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
