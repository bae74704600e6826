# Where the installed files go, and which of the two Debian packages each one
# belongs to: every install() names COMPONENT lettrix or COMPONENT vocalink.
include(GNUInstallDirs)

# Debian keeps a game's programs in /usr/games. A plain "cmake --install" keeps
# them in bin/, so that a prefix of the user's own (~/.local) needs nothing more
# on PATH; the package's install step sets LETTRIX_GAMES_DIR to "games" (see
# CPACK_CUSTOM_INSTALL_VARIABLES). The program finds its dictionaries in
# ../share/lettrix from either folder.
function(project_install_game_programs)
  install(CODE "if(NOT LETTRIX_GAMES_DIR)\n  set(LETTRIX_GAMES_DIR \"${CMAKE_INSTALL_BINDIR}\")\nendif()"
    COMPONENT lettrix)
  install(TARGETS ${ARGN} RUNTIME DESTINATION "\${LETTRIX_GAMES_DIR}" COMPONENT lettrix)
endfunction()
