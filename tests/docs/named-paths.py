#!/usr/bin/env python3
"""Every repository path and file name that README.md and docs/*.md name exists.

What counts as a name of the repository's, in a Markdown file:
- a link's target, [text](target) or ![alt](target), resolved from the file's
  own folder (targets with a scheme, such as https:, and bare #anchors are not
  files);
- a word of a code span (`…`) or of a fenced code block (```…```), resolved
  from the repository's top folder, when the word, with surrounding quotes and
  brackets taken off and anything up to an '=' (VAR=value) dropped, is made of
  ASCII letters, digits and . _ - * { } , only and either
  - holds a '/' and its first part has a letter (window/form/Unit1.cpp,
    scripts/run, docs/*.md, tests/window/{chart,form}/), or
  - holds no '/' and ends in the extension of a kind of file the repository
    keeps (Unit1.cpp, goldmin-batch.1): it must be the name of some file in it.
Words that start with '/', '~', '$' or '-' are the system's, the shell's or
options; paths under build/ are made by the build, and bin/, share/ and usr/
name the installed tree, not the repository.

A path with * or {a,b} must match something; one that ends in '/' must be a
folder.

Usage: named-paths.py [unittest arguments]   (run by CTest as docs.*)
"""
import glob
import itertools
import os
import re
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXTENSIONS = (".md", ".cpp", ".h", ".sh", ".py", ".json", ".cmake", ".qrc", ".svg", ".xml", ".desktop", ".conf",
              ".1", ".png", ".dict", ".csv", ".txt")
NOT_THE_REPOSITORY = ("build/", "bin/", "share/", "usr/")
WORD = re.compile(r"^[A-Za-z0-9_.*{},-]+(?:/[A-Za-z0-9_.*{},-]*)*$")
FENCE = re.compile(r"^```[^\n]*\n(.*?)^```", re.M | re.S)
SPAN = re.compile(r"(`+)(.+?)\1", re.S)
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def words_named(code):
    """The words of a piece of code that name a repository path or file."""
    for word in code.replace("\\|", " ").split():
        word = word.strip("\"'()[]<>,;:")
        if "=" in word:
            word = word.rsplit("=", 1)[1].strip("\"'")
        if word.startswith("./"):
            word = word[2:]
        if not word or word[0] in "/~$-" or not WORD.match(word):
            continue
        if "/" in word:
            first = word.split("/", 1)[0]
            if re.search(r"[A-Za-z]", first) and not word.startswith(NOT_THE_REPOSITORY):
                yield word
        elif word.lower().endswith(EXTENSIONS) and "*" not in word and "{" not in word:
            yield word


def names(text):
    """(name, kind) for each path or file name the Markdown text names: kind
    is 'link' (relative to the file) or 'code' (relative to the top)."""
    found = []
    for fence in FENCE.finditer(text):
        found += [(word, "code") for word in words_named(fence.group(1))]
    rest = FENCE.sub("", text)
    for span in SPAN.finditer(rest):
        found += [(word, "code") for word in words_named(span.group(2))]
    for link in LINK.finditer(SPAN.sub("", rest)):
        target = link.group(1)
        if re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", target) or target.startswith("#"):
            continue
        found.append((target.split("#", 1)[0], "link"))
    return found


def expand_braces(pattern):
    parts = re.split(r"\{([^{}]*)\}", pattern)
    choices = [[part] if index % 2 == 0 else part.split(",") for index, part in enumerate(parts)]
    return ["".join(combination) for combination in itertools.product(*choices)]


def repository_files():
    files = set()
    for folder, subfolders, names_here in os.walk(ROOT):
        subfolders[:] = [name for name in subfolders if name not in (".git", "build") and
                         not name.startswith("build-")]
        files.update(names_here)
    return files


def missing(text, folder, files):
    """The names in `text` (a Markdown file in `folder`) that do not exist."""
    absent = []
    for name, kind in names(text):
        if kind == "code" and "/" not in name:
            if name not in files:
                absent.append(name)
            continue
        base = folder if kind == "link" else ROOT
        for pattern in expand_braces(name):
            path = os.path.normpath(os.path.join(base, pattern))
            matches = glob.glob(path) if any(c in pattern for c in "*?[") else [path] if os.path.exists(path) else []
            if pattern.endswith("/"):
                matches = [match for match in matches if os.path.isdir(match)]
            if not matches:
                absent.append(name)
                break
    return absent


class NamedPaths(unittest.TestCase):
    def test_the_documents_name_only_what_exists(self):
        files = repository_files()
        documents = [os.path.join(ROOT, "README.md")] + sorted(glob.glob(os.path.join(ROOT, "docs", "*.md")))
        for document in documents:
            with self.subTest(document=os.path.relpath(document, ROOT)):
                with open(document, encoding="utf-8") as source:
                    text = source.read()
                self.assertEqual(missing(text, os.path.dirname(document), files), [])

    def test_the_rule(self):
        files = repository_files()
        # (Markdown in docs/, what it names that is missing)
        cases = [
            ("`window/form/Unit1.cpp` and `scripts/run`", []),
            ("`window/form/Unit9.cpp`", ["window/form/Unit9.cpp"]),
            ("`scripts/runn --no-check`", ["scripts/runn"]),
            ("see `Unit1Run.cpp` and `Unit1Gone.cpp`", ["Unit1Gone.cpp"]),
            ("[the map](architecture.md), [none](nothing.md)", ["nothing.md"]),
            ("[up](../README.md), ![a picture](window.png \"title\")", []),
            ("```sh\nscripts/test\nscripts/nothing --x\n```", ["scripts/nothing"]),
            ("`tests/window/palettes/*/kdeglobals`, `docs/*.md`, `docs/*.txt`", ["docs/*.txt"]),
            ("`window/{platform,chart}/`, `window/{chart,nowhere}/`", ["window/{chart,nowhere}/"]),
            ("`README.md/` is not a folder", ["README.md/"]),
            ("`FONTCONFIG_FILE=\"$PWD/x\"`, `GOLDMIN_FILE=tests/window/nothing.conf`",
             ["tests/window/nothing.conf"]),
            # Words that are no paths of the repository.
            ("`f(x) = e^x/x^3 − 30·cos x`, `goldmin --no-check`, `LC_NUMERIC=ru_RU.UTF-8 goldmin`, `1/2`, "
             "`/proc`, `~/.config/QtProject.conf`, `build/bench/goldmin_bench --benchmark_filter=check`, "
             "`share/man/man1/`, `bin/`, `-R '^(Batch\\|batch\\.)'`, `[x1; hi]`, `|xmin − x*|`, `goldmin_*.deb`, "
             "[a site](https://example.org/a/b.md), [here](#tests), `apt-get install ./build/package/x.deb`", []),
        ]
        for text, absent in cases:
            with self.subTest(text=text):
                self.assertEqual(missing(text, os.path.join(ROOT, "docs"), files), absent)


if __name__ == "__main__":
    unittest.main(argv=sys.argv)
