#!/usr/bin/env bash
# make_man.sh [--check] [OUTPUT]: writes the manual page docs/engine64.6 from docs/usage.md with
# pandoc (Debian package pandoc). The page is the part of usage.md from its first "## "
# heading on; the lines above it say what the page is for, which a manual page has no place for.
# Each "## " heading becomes a section (.SH), in capitals as manual pages write them.
#
#   tools/man/make_man.sh              rewrite docs/engine64.6 (run it after editing usage.md)
#   tools/man/make_man.sh OUTPUT       write the page to OUTPUT instead
#   tools/man/make_man.sh --check      fail when docs/engine64.6 is not what usage.md gives
#
# Exit status: 0 when written or up to date, 1 when --check finds a difference, 77 when pandoc
# is missing (outside CI, where the test that runs --check is then skipped; under CI=true, 1).
set -euo pipefail
cd "$(dirname "$0")/../.."
check=false
if [ "${1:-}" = --check ]; then check=true; shift; fi
out=${1:-docs/engine64.6}

if ! command -v pandoc >/dev/null; then
  echo "make_man: pandoc is missing (apt-get install pandoc)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

# The page's header carries the packages' version instead of a date, so that the same usage.md
# always gives the same page, whenever and wherever it is made.
version=$(sed -n 's/^set(ENGINE_PACKAGE_VERSION "\([^"]*\)".*/\1/p' cmake/install.cmake)

make_page() {
  awk '/^## /{ page = 1; $0 = "## " toupper(substr($0, 4)) } page' docs/usage.md |
    pandoc --from markdown-smart --to man --standalone --shift-heading-level-by=-1 \
      --metadata title=ENGINE64 --metadata section=6 --metadata footer="Zelvan $version" --metadata header=Games
}

if $check; then
  tmp=$(mktemp)
  trap 'rm -f "$tmp"' EXIT
  make_page > "$tmp"
  if ! diff -u "$out" "$tmp"; then
    echo "make_man: $out is not what docs/usage.md gives: run tools/man/make_man.sh and commit it" >&2
    exit 1
  fi
  echo "make_man: $out is up to date with docs/usage.md"
else
  make_page > "$out"
  echo "make_man: wrote $out"
fi
