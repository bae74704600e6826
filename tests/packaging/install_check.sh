#!/bin/bash
# install_check.sh BUILD_DIR WORK_DIR
# Installs BUILD_DIR into WORK_DIR/prefix (a prefix the build was not
# configured for) and checks that the installed tree is complete and that the
# programs run from it, finding their data beside bin/ and nothing in the
# build folder.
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

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi

# --- the installed tree -------------------------------------------------------
expected=(
  bin/lettrix bin/vocalink bin/lexbuild
  share/lettrix/English.lex share/lettrix/Español.lex share/lettrix/Italiano.lex
  share/applications/lettrix.desktop share/applications/vocalink.desktop
  share/metainfo/io.github.lettrix.Lettrix.metainfo.xml
  share/metainfo/io.github.lettrix.Vocalink.metainfo.xml
  share/man/man6/lettrix.6.gz share/man/man1/vocalink.1.gz share/man/man1/lexbuild.1.gz
  share/doc/lettrix-vocalink/copyright share/doc/lettrix-vocalink/changelog.gz
)
for icon in lettrix vocalink; do
  expected+=(share/icons/hicolor/scalable/apps/$icon.svg)
  for size in 16 22 24 32 48 64 128 256; do
    expected+=(share/icons/hicolor/${size}x${size}/apps/$icon.png)
  done
done
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "missing or empty: $file"
done
for program in lettrix vocalink lexbuild; do
  [ -x "$prefix/bin/$program" ] || fail "not executable: bin/$program"
done

# Every PNG is a square picture of the size its folder names (width and
# height are the big-endian words at bytes 16 and 20 of the file).
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
for png in "$prefix"/share/icons/hicolor/*x*/apps/*.png; do
  [ -f "$png" ] || continue
  folder=$(basename "$(dirname "$(dirname "$png")")")
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "not a PNG: $png"
  [ "$(png_size "$png")" = "$folder" ] || fail "$png is $(png_size "$png"), expected $folder"
done

# Nothing installed may point back into the build folder.
if grep -rlF "$build" "$prefix/share" >/dev/null 2>&1; then
  fail "installed data mentions the build folder: $(grep -rlF "$build" "$prefix/share" | head -3)"
fi

# --- the programs run from the prefix -----------------------------------------
# A board whose first row spells HOUSE: the installed English dictionary must
# be found beside bin/ although the build was configured for another prefix.
board=HOUSEXXXXXXXXXXXXXXXXXXXX
if "$prefix/bin/lettrix" --help | grep -q -- '--solve'; then
  out=$("$prefix/bin/lettrix" --solve "$board" 2>"$work/solve.err")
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
  "$prefix/bin/lexbuild" --language en "$work/words.txt" "$XDG_DATA_HOME/lettrix/Mine.lex" >/dev/null ||
    fail "lexbuild could not build a dictionary"
  "$prefix/bin/lexbuild" --check "$XDG_DATA_HOME/lettrix/Mine.lex" >/dev/null || fail "lexbuild --check refused its own output"
  out=$("$prefix/bin/lettrix" --solve "$board" --dict Mine 2>&1)
  [ "$(printf '%s\n' "$out" | tail -n 1)" = "1 words, 2 points" ] || fail "own dictionary not used: $out"
else
  echo "note: this lettrix has no --solve command; solver run skipped"
fi
for lex in English Español Italiano; do
  "$prefix/bin/lexbuild" --check "$prefix/share/lettrix/$lex.lex" >/dev/null || fail "lexbuild --check $lex.lex"
done

out=$("$prefix/bin/vocalink" --list 2>"$work/list.err")
status=$?
[ $status -eq 0 ] || fail "vocalink --list exited $status: $(cat "$work/list.err")"
count=$(printf '%s\n' "$out" | grep -c '^[0-9][0-9][0-9]: ')
[ "$count" -eq 69 ] || fail "vocalink --list printed $count dictionaries, expected 69"
printf '%s\n' "$out" | head -n 1 | grep -q '^000: ' || fail "vocalink --list does not start with 000"

# --- manual pages document every option of --help ---------------------------
man_text() {
  # Font escapes and escaped hyphens removed, so options read as typed.
  zcat "$1" | sed -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' -e 's/\\-/-/g' -e 's/\\(em/--/g'
}
check_options() {
  local program=$1 page=$2 help options option
  help=$("$prefix/bin/$program" --help)
  options=$(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z-]*\|^ *\[\?/[A-Z]' | tr -d ' [' | sort -u)
  [ -n "$options" ] || fail "$program --help lists no options"
  for option in $options; do
    man_text "$page" | grep -qF -- "$option" || fail "$program option $option missing from $(basename "$page")"
  done
}
check_options lettrix "$prefix/share/man/man6/lettrix.6.gz"
check_options vocalink "$prefix/share/man/man1/vocalink.1.gz"
for page in "$prefix"/share/man/man*/*.gz; do
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  fi
done

# --- freedesktop validators -------------------------------------------------
if command -v desktop-file-validate >/dev/null; then
  for desktop in "$prefix"/share/applications/*.desktop; do
    desktop-file-validate "$desktop" || fail "desktop-file-validate $(basename "$desktop")"
  done
else
  echo "note: desktop-file-validate not installed; menu entries not validated"
fi
if command -v appstreamcli >/dev/null; then
  for metainfo in "$prefix"/share/metainfo/*.xml; do
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
      fail "appstreamcli validate $(basename "$metainfo"): $(cat "$work/appstream.log")"
  done
else
  echo "note: appstreamcli not installed; metadata not validated"
fi
# The menu entries name the installed programs and icons.
for app in lettrix vocalink; do
  grep -qx "Exec=$app" "$prefix/share/applications/$app.desktop" || fail "$app.desktop: Exec is not $app"
  grep -qx "Icon=$app" "$prefix/share/applications/$app.desktop" || fail "$app.desktop: Icon is not $app"
done
grep -q '^Categories=Game;' "$prefix/share/applications/lettrix.desktop" || fail "lettrix.desktop not in the Game menu"
grep -q '^Categories=Office;Dictionary;' "$prefix/share/applications/vocalink.desktop" || fail "vocalink.desktop not in Office/Dictionary"
for lang in es en it ca; do
  for app in lettrix vocalink; do
    for key in Name Comment; do
      grep -q "^$key\[$lang\]=" "$prefix/share/applications/$app.desktop" || fail "$app.desktop has no $key[$lang]"
    done
  done
done

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed tree in $prefix: all checks passed"
