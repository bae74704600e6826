#!/bin/bash
# install_check.sh BUILD_DIR WORK_DIR
# Installs each package's files of BUILD_DIR into its own prefix under
# WORK_DIR/prefix (prefixes the build was not configured for) and checks that
# each tree is complete, holds only its own package's files, and that the
# programs run from it, finding their data beside bin/ and nothing in the
# build folder. The game runs with no lookup tool installed beside it.
set -u
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Fresh per-user folders: no stored language, no user dictionaries.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"

# Each package's files alone, as "cmake --install --component" gives them to
# its Debian package: $prefix/lettrix and $prefix/vocalink.
for component in lettrix vocalink; do
  if ! cmake --install "$build" --component $component --prefix "$prefix/$component" >"$work/install-$component.log" 2>&1; then
    cat "$work/install-$component.log" >&2
    echo "FAIL: cmake --install --component $component" >&2
    exit 1
  fi
done
lettrix_prefix=$prefix/lettrix
vocalink_prefix=$prefix/vocalink

# --- the installed trees ------------------------------------------------------
declare -A owner
for file in bin/lettrix bin/lexbuild \
  share/lettrix/English.lex share/lettrix/Español.lex share/lettrix/Italiano.lex \
  share/lettrix/English.tiers \
  share/applications/lettrix.desktop share/metainfo/io.github.lettrix.Lettrix.metainfo.xml \
  share/man/man6/lettrix.6.gz share/man/man1/lexbuild.1.gz \
  share/doc/lettrix/copyright share/doc/lettrix/changelog.gz; do
  owner[$file]=lettrix
done
for file in bin/vocalink share/applications/vocalink.desktop \
  share/metainfo/io.github.lettrix.Vocalink.metainfo.xml share/man/man1/vocalink.1.gz \
  share/doc/vocalink/copyright share/doc/vocalink/changelog.gz share/doc/vocalink/catalogue.ini; do
  owner[$file]=vocalink
done
# The lookup tool's windows, a module in its library folder (lib/ or the
# multiarch one, as the build was configured).
module=$(cd "$vocalink_prefix" && find . -name vocalink-window.so -printf '%P\n' | head -n 1)
if [ -n "$module" ]; then
  owner[$module]=vocalink
else
  fail "missing in package vocalink: the windows' module vocalink-window.so"
fi
for icon in lettrix vocalink; do
  owner[share/icons/hicolor/scalable/apps/$icon.svg]=$icon
  for size in 16 22 24 32 48 64 128 256; do
    owner[share/icons/hicolor/${size}x${size}/apps/$icon.png]=$icon
  done
done
for file in "${!owner[@]}"; do
  [ -s "$prefix/${owner[$file]}/$file" ] || fail "missing or empty in package ${owner[$file]}: $file"
done
# Nothing is installed twice or left without a package.
for component in lettrix vocalink; do
  while read -r file; do
    [ "${owner[$file]:-}" = $component ] || fail "package $component installs $file"
  done < <(cd "$prefix/$component" && find . -type f -printf '%P\n')
done
[ -x "$lettrix_prefix/bin/lettrix" ] || fail "not executable: bin/lettrix"
[ -x "$lettrix_prefix/bin/lexbuild" ] || fail "not executable: bin/lexbuild"
[ -x "$vocalink_prefix/bin/vocalink" ] || fail "not executable: bin/vocalink"
grep -q 'GNU General Public License' "$lettrix_prefix/share/doc/lettrix/copyright" ||
  fail "copyright names no licence"

# Every PNG is a square picture of the size its folder names (width and
# height are the big-endian words at bytes 16 and 20 of the file).
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
for png in "$prefix"/*/share/icons/hicolor/*x*/apps/*.png; do
  [ -f "$png" ] || continue
  folder=$(basename "$(dirname "$(dirname "$png")")")
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "not a PNG: $png"
  [ "$(png_size "$png")" = "$folder" ] || fail "$png is $(png_size "$png"), expected $folder"
done

# Nothing installed may point back into the build folder.
if grep -rlF "$build" "$prefix"/*/share >/dev/null 2>&1; then
  fail "installed data mentions the build folder: $(grep -rlF "$build" "$prefix"/*/share | head -3)"
fi

# --- the programs run from the prefix -----------------------------------------
# A board whose first row spells HOUSE: the installed English dictionary must
# be found beside bin/ although the build was configured for another prefix.
board=HOUSEXXXXXXXXXXXXXXXXXXXX
if "$lettrix_prefix/bin/lettrix" --help | grep -q -- '--solve'; then
  out=$("$lettrix_prefix/bin/lettrix" --solve "$board" 2>"$work/solve.err")
  status=$?
  [ $status -eq 0 ] || fail "lettrix --solve exited $status: $(cat "$work/solve.err")"
  printf '%s\n' "$out" | grep -qi '^house[[:space:]]2$' || fail "lettrix --solve did not find HOUSE (2 points): $out"
  printf '%s\n' "$out" | tail -n 1 | grep -q '^[0-9][0-9]* words, [0-9][0-9]* points$' ||
    fail "lettrix --solve summary line missing: $(printf '%s\n' "$out" | tail -n 1)"

  # A dictionary of the player's own, built with the installed lexbuild and
  # found by name in the user's data folder.
  # (long enough for the reader, which needs more than 100 bytes)
  printf '%s\n' house mouse houses table chair window garden kitchen bottle orange \
    yellow purple silver >"$work/words.txt"
  mkdir -p "$XDG_DATA_HOME/lettrix"
  "$lettrix_prefix/bin/lexbuild" --language en "$work/words.txt" "$XDG_DATA_HOME/lettrix/Mine.lex" >/dev/null ||
    fail "lexbuild could not build a dictionary"
  "$lettrix_prefix/bin/lexbuild" --check "$XDG_DATA_HOME/lettrix/Mine.lex" >/dev/null || fail "lexbuild --check refused its own output"
  out=$("$lettrix_prefix/bin/lettrix" --solve "$board" --dict Mine 2>&1)
  [ "$(printf '%s\n' "$out" | tail -n 1)" = "1 words, 2 points" ] || fail "own dictionary not used: $out"
else
  echo "note: this lettrix has no --solve command; solver run skipped"
fi
# The Debian package keeps the game's programs in games/ rather than bin/;
# the dictionaries are found from there too.
games_prefix=$prefix/lettrix-games
if cmake -DCMAKE_INSTALL_PREFIX="$games_prefix" -DCMAKE_INSTALL_COMPONENT=lettrix \
  -DLETTRIX_GAMES_DIR=games -P "$build/cmake_install.cmake" >"$work/install-games.log" 2>&1; then
  [ -x "$games_prefix/games/lettrix" ] && [ -x "$games_prefix/games/lexbuild" ] && [ ! -e "$games_prefix/bin" ] ||
    fail "the package layout does not put the game's programs in games/"
  out=$("$games_prefix/games/lettrix" --solve HOUSEXXXXXXXXXXXXXXXXXXXX 2>&1)
  printf '%s\n' "$out" | grep -qi '^house[[:space:]]2$' || fail "lettrix in games/ did not find its dictionary: $out"
else
  fail "install of the package layout: $(cat "$work/install-games.log")"
fi
for lex in English Español Italiano; do
  "$lettrix_prefix/bin/lexbuild" --check "$lettrix_prefix/share/lettrix/$lex.lex" >/dev/null || fail "lexbuild --check $lex.lex"
done

out=$("$vocalink_prefix/bin/vocalink" --list 2>"$work/list.err")
status=$?
[ $status -eq 0 ] || fail "vocalink --list exited $status: $(cat "$work/list.err")"
count=$(printf '%s\n' "$out" | grep -c '^[0-9][0-9][0-9]: ')
[ "$count" -eq 108 ] || fail "vocalink --list printed $count dictionaries, expected 108 (69 on the web, 39 offline or DICT)"
printf '%s\n' "$out" | head -n 1 | grep -q '^000: ' || fail "vocalink --list does not start with 000"

# The installed program finds its windows' module although the tree was
# installed elsewhere than configured: it is still running (here at the
# first-run question of the interface language) when stopped.
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen timeout 3 "$vocalink_prefix/bin/vocalink" \
  >/dev/null 2>"$work/window.err"
status=$?
[ $status -eq 124 ] || fail "the installed vocalink did not keep its window open (exit $status): $(cat "$work/window.err")"

# --- manual pages document every option of --help ---------------------------
man_text() {
  # Font escapes and escaped hyphens removed, so options read as typed.
  zcat "$1" | sed -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' -e 's/\\-/-/g' -e 's/\\(em/--/g'
}
check_options() {
  local program=$1 page=$2 help options option
  help=$("$prefix/$program/bin/$program" --help)
  options=$(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z-]*\|^ *\[\?/[A-Z]' | tr -d ' [' | sort -u)
  [ -n "$options" ] || fail "$program --help lists no options"
  for option in $options; do
    man_text "$page" | grep -qF -- "$option" || fail "$program option $option missing from $(basename "$page")"
  done
}
check_options lettrix "$lettrix_prefix/share/man/man6/lettrix.6.gz"
check_options vocalink "$vocalink_prefix/share/man/man1/vocalink.1.gz"
for page in "$prefix"/*/share/man/man*/*.gz; do
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  fi
done

# --- freedesktop validators -------------------------------------------------
if command -v desktop-file-validate >/dev/null; then
  for desktop in "$prefix"/*/share/applications/*.desktop; do
    desktop-file-validate "$desktop" || fail "desktop-file-validate $(basename "$desktop")"
  done
else
  echo "note: desktop-file-validate not installed; menu entries not validated"
fi
if command -v appstreamcli >/dev/null; then
  for metainfo in "$prefix"/*/share/metainfo/*.xml; do
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
      fail "appstreamcli validate $(basename "$metainfo"): $(cat "$work/appstream.log")"
  done
else
  echo "note: appstreamcli not installed; metadata not validated"
fi
# The menu entries name the installed programs and icons.
for app in lettrix vocalink; do
  grep -qx "Exec=$app" "$prefix/$app/share/applications/$app.desktop" || fail "$app.desktop: Exec is not $app"
  grep -qx "Icon=$app" "$prefix/$app/share/applications/$app.desktop" || fail "$app.desktop: Icon is not $app"
done
grep -q '^Categories=Game;' "$lettrix_prefix/share/applications/lettrix.desktop" || fail "lettrix.desktop not in the Game menu"
grep -q '^Categories=Office;Dictionary;' "$vocalink_prefix/share/applications/vocalink.desktop" || fail "vocalink.desktop not in Office/Dictionary"
for lang in es en it ca; do
  for app in lettrix vocalink; do
    for key in Name Comment; do
      grep -q "^$key\[$lang\]=" "$prefix/$app/share/applications/$app.desktop" || fail "$app.desktop has no $key[$lang]"
    done
  done
done

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed trees in $prefix/{lettrix,vocalink}: all checks passed"
