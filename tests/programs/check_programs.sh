#!/usr/bin/env bash
# The outside programs the program and its tests start, each with the Debian package that
# tools/setup.sh installs it from. Fails, naming the program, when
#  - one of them cannot be found on this machine,
#  - its package is not in tools/setup.sh, or
#  - the sources start a program by name that this table does not list (add it here and its
#    package to the set-up).
# Programs the program only offers when present (the system information tools) are found through
# a list of names, not started by a literal name, and are not required.
set -u
top="${1:?source folder}"
# The office's program folder (the programDir the sources default to).
office=/usr/lib/libreoffice/program
declare -A package=(
  [Xvfb]=xvfb [Xorg]=xserver-xorg-core [xrandr]=x11-xserver-utils [xdotool]=xdotool [openbox]=openbox
  [pgrep]=procps [pdfinfo]=poppler-utils [pdftoppm]=poppler-utils [pdftotext]=poppler-utils
  [xdg-email]=xdg-utils [xdg-open]=xdg-utils [import]=imagemagick
  [/bin/sh]=dash [$office/soffice]=libreoffice-impress [$office/soffice.bin]=libreoffice-impress
)
# Files a program needs beside its binary, with their package: the office reads the pages of Word
# and Excel documents with its word processor and its spreadsheet, which the desktop's handler
# also opens them in.
declare -A extra=(
  [/usr/lib/xorg/modules/drivers/dummy_drv.so]=xserver-xorg-video-dummy
  [$office/libswlo.so]=libreoffice-writer
  [$office/libsclo.so]=libreoffice-calc
  # The office's Python loader: the engine's office runs its helper that gives memory back with it.
  [$office/libpythonloaderlo.so]=python3-uno
  # The letters of other scripts in slides, drawn by the office in thumbnails and the show:
  # Chinese, Japanese and Korean, and Arabic and Hebrew.
  [/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc]=fonts-noto-cjk
  [/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf]=fonts-dejavu-core
)
# Packages every Debian system has; the set-up need not name them.
essential=" dash "
bad=0
fail() { echo "$1"; bad=1; }

# 1. What the sources start by a literal name.
started=$(grep -rhoE --include='*.cpp' --include='*.h' \
            '(findExecutable|QProcess::execute|startDetached|\.start)\((QStringLiteral\()?"[^"]+"' \
            "$top/src" "$top/tests" "$top/tools" "$top/bench" 2>/dev/null |
          sed -E 's/.*"([^"]+)"$/\1/' | sort -u)
# The office is started as <programDir>/soffice.bin.
grep -rqF '"/soffice.bin"' "$top/src" && started+=$'\n'$office/soffice.bin
for prog in $started; do
  [ -n "${package[$prog]:-}" ] || fail "the sources start '$prog', which tests/programs/check_programs.sh does not list: add it with its package, and the package to tools/setup.sh"
done

# 2. Each listed program is here, and its package is one the set-up installs.
setup="$top/tools/setup.sh"
in_setup() { [[ "$essential" == *" $1 "* ]] || grep -qE "(^|[[:space:]])$1([[:space:]]|$)" "$setup"; }
for prog in "${!package[@]}"; do
  pkg=${package[$prog]}
  in_setup "$pkg" || fail "$prog comes from the package $pkg, which tools/setup.sh does not install"
  case "$prog" in
    /*) [ -x "$prog" ] || fail "$prog is missing (package $pkg)" ;;
    *) command -v "$prog" >/dev/null || fail "$prog is not installed (package $pkg)" ;;
  esac
done
for file in "${!extra[@]}"; do
  pkg=${extra[$file]}
  in_setup "$pkg" || fail "$file comes from the package $pkg, which tools/setup.sh does not install"
  [ -e "$file" ] || fail "$file is missing (package $pkg)"
done
[ $bad -eq 0 ] && echo "every outside program the sources start is installed: $(echo $started | tr '\n' ' ')"
exit $bad
