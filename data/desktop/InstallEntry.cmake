# Run by `cmake --install`: writes the program's desktop entry, which starts the program by the path
# it is installed to, known only now (--prefix may name another place than the configured one).
# An entry that named the program alone would depend on the PATH, and ~/.local/bin, say, is on the
# PATH only from the next login on. Expects TF_APP_ID and TF_ENTRY_TEMPLATE.
set(TF_EXEC "${CMAKE_INSTALL_PREFIX}/bin/tessoraine-floss")
# The Exec key takes a path with blanks in double quotes.
if(TF_EXEC MATCHES " ")
    set(TF_EXEC "\"${TF_EXEC}\"")
endif()
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/${TF_APP_ID}.desktop")
message(STATUS "Installing: ${entry}")
file(READ "${TF_ENTRY_TEMPLATE}" template)
file(CONFIGURE OUTPUT "${entry}" CONTENT "${template}" @ONLY)
# Listed with the other installed files, so that their list removes it too.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
