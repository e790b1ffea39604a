#!/usr/bin/env python3
"""Writes the files of one Debian package's /usr/share/doc/PACKAGE/ folder.

usage: debian_docs.py OUT_DIR --package NAME --architecture ARCH --maintainer "NAME <MAIL>"
                      --programs "engine64 zelvan" [--static] [--source SOURCE_DIR]

Into OUT_DIR:
  copyright     machine-readable (copyright-format 1.0), the licence of LICENSE in full; for a
                package linked statically (--static) a comment on the libraries linked in;
  changelog.gz  the Debian changelog of a native package, one entry per version of CHANGELOG.md
                (its headings "## VERSION (YYYY-MM-DD)", newest first), each entry the items of
                that version's list up to its first "###" heading; compressed without a time
                stamp, as Debian wants;
  README        tools/package/README-linux.txt with the package's name, version, architecture
                and programs filled in;
  lintian-overrides  with --static only: lintian's error statically-linked-binary for each
                program, overridden with the reason (installed as
                /usr/share/lintian/overrides/PACKAGE).
The version is the file VERSION; CHANGELOG.md must have its section, or nothing is written and
the exit status is 1. The same sources always give the same bytes.
"""
import argparse
import datetime
import gzip
import os
import re
import sys
import textwrap

HEADING = re.compile(r"^## (\d+\.\d+\.\d+) \((\d{4}-\d{2}-\d{2})\)\s*$")


def plain(text):
    """Markdown inline text as plain text: links as their words, no emphasis or code marks."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = text.replace("**", "").replace("`", "")
    return re.sub(r"\s+", " ", text).strip()


def changelog_versions(path):
    """[(version, date, [item text, ...])] of CHANGELOG.md, in the file's order (newest first).
    An item is a top-level list entry with its continuation lines, or a paragraph."""
    versions = []
    items = None
    current = []

    def close_item():
        if items is not None and current:
            items.append(plain(" ".join(current)))
        current.clear()

    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            m = HEADING.match(line)
            if m:
                close_item()
                items = []
                versions.append((m.group(1), m.group(2), items))
                continue
            if line.startswith("#"):
                close_item()
                items = None  # a subheading or another top heading ends the version's list
                continue
            if items is None:
                continue
            if not line.strip():
                close_item()
            elif line.startswith("- "):
                close_item()
                current.append(line[2:])
            else:
                current.append(line.strip())
        close_item()
    return versions


def debian_changelog(package, maintainer, versions):
    lines = []
    for version, date, items in versions:
        day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
        lines.append(f"{package} ({version}) unstable; urgency=medium")
        lines.append("")
        for item in items or ["Release " + version + "."]:
            lines.extend(textwrap.wrap(item, width=78, initial_indent="  * ", subsequent_indent="    ",
                                       break_on_hyphens=False, break_long_words=False))
        lines.append("")
        lines.append(f" -- {maintainer}  {day.strftime('%a, %d %b %Y %H:%M:%S +0000')}")
        lines.append("")
    return "\n".join(lines)


def copyright_file(licence_text, maintainer, version, static):
    licence_lines = licence_text.strip("\n").split("\n")
    # The licence's own title line is the short name below; the rest is its text, each line
    # indented by a blank and an empty line written as " .".
    if licence_lines and licence_lines[0].strip() == "MIT License":
        licence_lines = licence_lines[1:]
        while licence_lines and not licence_lines[0].strip():
            licence_lines = licence_lines[1:]
    body = "\n".join(" " + line if line.strip() else " ." for line in licence_lines)
    holder = next((line.split("Copyright (c)", 1)[1].strip() for line in licence_lines
                   if line.startswith("Copyright (c)")), None)
    if holder is None:
        raise SystemExit("debian_docs: LICENSE has no line 'Copyright (c) YEAR HOLDER'")
    text = ("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
            "Upstream-Name: Zelvan\n"
            f"Upstream-Contact: {maintainer}\n"
            f"Source: the source archive zelvan-engine-{version}.tar.gz of the same release\n")
    if static:
        text += ("Comment: The programs are linked statically: they hold parts of the GNU C Library\n"
                 " (LGPL-2.1+) and of GCC's runtime libraries libstdc++ and libgcc (GPL-3+ with the\n"
                 " GCC Runtime Library Exception 3.1), whose sources are those of Debian's glibc\n"
                 " and gcc-12 source packages. The source archive rebuilds and relinks them.\n")
    text += f"\nFiles: *\nCopyright: {holder}\nLicense: MIT\n\nLicense: MIT\n{body}\n"
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("out_dir")
    parser.add_argument("--package", required=True)
    parser.add_argument("--architecture", required=True)
    parser.add_argument("--maintainer", required=True)
    parser.add_argument("--programs", required=True)
    parser.add_argument("--static", action="store_true")
    parser.add_argument("--source", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    args = parser.parse_args()

    def read(name):
        with open(os.path.join(args.source, name), encoding="utf-8") as f:
            return f.read()

    version = read("VERSION").strip()
    versions = changelog_versions(os.path.join(args.source, "CHANGELOG.md"))
    if not versions or versions[0][0] != version:
        print(f"debian_docs: CHANGELOG.md has no section '## {version} (YYYY-MM-DD)' at its top "
              f"for the version in VERSION", file=sys.stderr)
        return 1

    programs = args.programs.split()
    paths = [f"/usr/games/{p}" for p in programs]
    holds = paths[0] if len(paths) == 1 else ", ".join(paths[:-1]) + " and " + paths[-1]
    readme = (read("tools/package/README-linux.txt")
              .replace("@PACKAGE@", args.package).replace("@VERSION@", version)
              .replace("@ARCHITECTURE@", args.architecture).replace("@HOLDS@", holds))
    # The title's underline as long as the title.
    title, underline, rest = readme.split("\n", 2)
    readme = "\n".join([title, "=" * len(title), rest])

    os.makedirs(args.out_dir, exist_ok=True)
    with open(os.path.join(args.out_dir, "copyright"), "w", encoding="utf-8") as f:
        f.write(copyright_file(read("LICENSE"), args.maintainer, version, args.static))
    with open(os.path.join(args.out_dir, "changelog.gz"), "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as f:
            f.write(debian_changelog(args.package, args.maintainer, versions).encode("utf-8"))
    with open(os.path.join(args.out_dir, "README"), "w", encoding="utf-8") as f:
        f.write(readme)
    if args.static:
        with open(os.path.join(args.out_dir, "lintian-overrides"), "w", encoding="utf-8") as f:
            f.write("# Linked statically on purpose: the programs are the ones tested under qemu-user on the\n"
                    "# build machine, and they run on any ARM Linux of the architecture whatever its C library.\n")
            for program in programs:
                f.write(f"{args.package}: statically-linked-binary [usr/games/{program}]\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
