# CPack settings for the Debian package of both programs, included from the
# top-level CMakeLists.txt before include(CPack). The package installs under
# /usr; the programs find their dictionaries beside bin/ wherever they live.
set(CPACK_PACKAGE_NAME lettrix-vocalink)
set(CPACK_PACKAGE_VENDOR "The Lettrix and Vocalink developers")
set(CPACK_PACKAGE_CONTACT "Lettrix and Vocalink developers <lettrix-vocalink@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word game and web dictionary lookup tool")
set(CPACK_PACKAGE_DESCRIPTION
  "Lettrix is a word-finding game: find words of four letters or more on a
5 x 5 board of letter cubes before the clock runs out, alone or with up to
three other players over the network. English, Spanish and Italian
dictionaries are included, and lexbuild makes new ones from word lists.

Vocalink looks words up in web dictionaries (definitions, synonyms and
translations in 28 language pairs), also from any other program through
global hot keys, and lives in the notification area.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Two programs, one of them no game: "games" would ask for /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked, so the library scan misses it: the
# X11 platform plugin, without which no window opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sound-theme-freedesktop, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wamerican, wspanish, witalian")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
