# Writes the menu entry at install time: Exec= names the installed program,
# quoted as desktop entries require, so that any prefix works (spaces,
# quotes, dollars, backslashes, percent signs).
#   cmake -DPROGRAM=... -DTEMPLATE=... -DOUT=... -P desktop_entry.cmake
set(exec "${PROGRAM}")
# Inside double quotes, \ " ` $ each take a backslash; % is doubled (field codes).
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
# Then the value's own escaping, which readers undo first: \ becomes \\.
string(REPLACE "\\" "\\\\" exec "${exec}")
set(KESTREL_EXEC "\"${exec}\"")
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
