#!/usr/bin/env bash
# make_man.sh [--check]: writes the manual pages from their markdown sources with pandoc (Debian
# package pandoc):
#   docs/engine64.6   from docs/usage.md    (engine64 and engine32; the packages install it
#                                            under both names)
#   docs/zelvan.6     from docs/zelvan.md   (zelvan)
# A page is the part of its source from the first "## " heading on; the lines above it say what
# the page is for, which a manual page has no place for. Each "## " heading becomes a section
# (.SH), in capitals as manual pages write them.
#
#   tools/man/make_man.sh              rewrite both pages (run it after editing a source)
#   tools/man/make_man.sh --check      fail when a page is not what its source gives
#
# Exit status: 0 when written or up to date, 1 when --check finds a difference, 77 when pandoc
# is missing (outside CI, where the test that runs --check is then skipped; under CI=true, 1).
set -euo pipefail
cd "$(dirname "$0")/../.."
check=false
if [ "${1:-}" = --check ]; then check=true; shift; fi

if ! command -v pandoc >/dev/null; then
  echo "make_man: pandoc is missing (apt-get install pandoc)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

# The page carries no date, so that the same source always gives the same page, whenever and
# wherever it is made, and no version: its footer reads "Zelvan", and the build puts the version
# of the file VERSION beside it in the pages it installs (cmake/man_page.cmake).

# make_page SOURCE TITLE: the page on standard output.
make_page() {
  awk '/^## /{ page = 1; $0 = "## " toupper(substr($0, 4)) } page' "$1" |
    pandoc --from markdown-smart --to man --standalone --shift-heading-level-by=-1 \
      --metadata title="$2" --metadata section=6 --metadata footer=Zelvan --metadata header=Games
}

status=0
while read -r source page title; do
  if $check; then
    tmp=$(mktemp)
    make_page "$source" "$title" > "$tmp"
    if diff -u "$page" "$tmp"; then
      echo "make_man: $page is up to date with $source"
    else
      echo "make_man: $page is not what $source gives: run tools/man/make_man.sh and commit it" >&2
      status=1
    fi
    rm -f "$tmp"
  else
    make_page "$source" "$title" > "$page"
    echo "make_man: wrote $page"
  fi
done <<'PAGES'
docs/usage.md docs/engine64.6 ENGINE64
docs/zelvan.md docs/zelvan.6 ZELVAN
PAGES
exit $status
