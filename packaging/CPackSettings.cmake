# CPack settings for the two Debian packages, included from the top-level
# CMakeLists.txt before include(CPack). One build gives lettrix (the game, its
# dictionaries and lexbuild) and vocalink (the lookup tool): every install()
# names its component, and each component becomes the package of that name.
# The packages install under /usr; the programs find their data beside their
# own folder wherever they live.
set(CPACK_PACKAGE_VENDOR "The Lettrix and Vocalink developers")
set(CPACK_PACKAGE_CONTACT "Lettrix and Vocalink developers <lettrix-vocalink@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
# The game's programs go to /usr/games in the package (see InstallLayout.cmake).
set(CPACK_CUSTOM_INSTALL_VARIABLES "LETTRIX_GAMES_DIR=games")

set(CPACK_COMPONENTS_ALL lettrix vocalink)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Both packages replace the earlier package that held the two programs.
set(CPACK_DEBIAN_PACKAGE_REPLACES "lettrix-vocalink")
set(CPACK_DEBIAN_PACKAGE_BREAKS "lettrix-vocalink")

# Loaded at run time rather than linked, so the library scan misses them: the
# X11 platform plugin, without which no window opens, and the game's sound
# library, opened at the first sound.
set(CPACK_DEBIAN_LETTRIX_PACKAGE_NAME lettrix)
set(CPACK_DEBIAN_LETTRIX_PACKAGE_SECTION games)
set(CPACK_DEBIAN_LETTRIX_PACKAGE_DEPENDS "qt6-qpa-plugins, libcanberra0")
set(CPACK_DEBIAN_LETTRIX_PACKAGE_RECOMMENDS "sound-theme-freedesktop, fonts-dejavu-core")
# The game starts the lookup tool to define a double-clicked word.
set(CPACK_DEBIAN_LETTRIX_PACKAGE_SUGGESTS "vocalink, wamerican, wspanish, witalian")
set(CPACK_COMPONENT_LETTRIX_DESCRIPTION
  "word-finding game on a board of letter cubes
Lettrix is a word-finding game: find words of four letters or more on a
5 x 5 board of letter cubes before the clock runs out, alone or with up to
three other players over the network. English, Spanish and Italian
dictionaries are included, and lexbuild makes new ones from word lists.")

set(CPACK_DEBIAN_VOCALINK_PACKAGE_NAME vocalink)
set(CPACK_DEBIAN_VOCALINK_PACKAGE_SECTION text)
set(CPACK_DEBIAN_VOCALINK_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The offline dictionaries are read straight from their files: no dictd server
# is needed, so the server and its client are only suggested. WordNet's
# exception lists and the Hunspell dictionaries of the languages give the
# dictionary forms of inflected words. On Wayland, wl-clipboard reads the
# selection for the hot keys and qt6-wayland runs the window natively.
set(CPACK_DEBIAN_VOCALINK_PACKAGE_RECOMMENDS
  "fonts-dejavu-core, wl-clipboard, qt6-wayland, dict-wn, dict-freedict-eng-spa, dict-freedict-spa-eng, dict-freedict-eng-ita, dict-freedict-ita-eng, dict-freedict-eng-fra, dict-freedict-fra-eng, wordnet-base, hunspell-es, hunspell-en-us, hunspell-fr, hunspell-de-de, hunspell-ca, hunspell-it, hunspell-nl, hunspell-eu, hunspell-pt-pt")
set(CPACK_DEBIAN_VOCALINK_PACKAGE_SUGGESTS "dict-gcide, dictd, dict")
set(CPACK_COMPONENT_VOCALINK_DESCRIPTION
  "lookup tool for web dictionaries
Vocalink looks words up in web dictionaries (definitions, synonyms and
translations in 28 language pairs) and, with no network, in the dictd-format
dictionaries Debian packages (WordNet, GCIDE, FreeDict), also from any other
program through global hot keys, and lives in the notification area.")
