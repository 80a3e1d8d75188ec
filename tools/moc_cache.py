#!/usr/bin/env python3
"""Runs Qt's moc through a cache shared by every build folder, as ccache does for
the compiler: a fresh clone would otherwise run moc again over every header, each
run parsing several hundred Qt headers (about a second apiece).

    moc_cache.py <moc> <source root> <build root> <moc arguments...>

An entry is keyed by moc itself, its arguments and the header's bytes, with the
folders of this checkout written as placeholders; it holds the output, the dep
file and the hash of every file moc read (from the dep file), and it is used
only while each of those files still has that hash. Without a dep file request
nothing is cached. The cache lives in $ZORVA_MOC_CACHE, or else
$XDG_CACHE_HOME/zorva-moc (~/.cache/zorva-moc).
"""
import hashlib
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

VERSION = b"zorva-moc-cache 1"
PRUNE_AFTER_DAYS = 30


def cache_root():
    explicit = os.environ.get("ZORVA_MOC_CACHE")
    if explicit:
        return explicit
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "zorva-moc")


class Roots:
    def __init__(self, source, build):
        # The longer folder first: the build folder is often inside the checkout.
        pairs = [(os.path.realpath(source), "@ZORVA_SOURCE@"), (os.path.realpath(build), "@ZORVA_BUILD@")]
        pairs += [(os.path.abspath(source), "@ZORVA_SOURCE@"), (os.path.abspath(build), "@ZORVA_BUILD@")]
        self.pairs = sorted(set(pairs), key=lambda p: -len(p[0]))
        self.current = {"@ZORVA_SOURCE@": os.path.abspath(source), "@ZORVA_BUILD@": os.path.abspath(build)}

    def hide(self, text):
        for folder, mark in self.pairs:
            text = text.replace(folder, mark)
        return text

    def show(self, text):
        for mark, folder in self.current.items():
            text = text.replace(mark, folder)
        return text


def file_hash(path, memo):
    if path not in memo:
        try:
            with open(path, "rb") as handle:
                memo[path] = hashlib.blake2b(handle.read(), digest_size=20).hexdigest()
        except OSError:
            memo[path] = None
    return memo[path]


def dep_paths(dep_text):
    """The prerequisites of a Make-style rule as moc writes it."""
    body = dep_text.replace("\\\n", " ")
    _, _, prerequisites = body.partition(": ")
    paths, word, escaped = [], [], False
    for char in prerequisites:
        if escaped:
            word.append(char)
            escaped = False
        elif char == "\\":
            escaped = True
        elif char.isspace():
            if word:
                paths.append("".join(word))
                word = []
        else:
            word.append(char)
    if word:
        paths.append("".join(word))
    return paths


def write_atomically(path, data):
    folder = os.path.dirname(path) or "."
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".moc-cache-")
    with os.fdopen(handle, "wb") as out:
        out.write(data)
    os.replace(temporary, path)


def prune(root):
    limit = time.time() - PRUNE_AFTER_DAYS * 86400
    for shard in os.listdir(root):
        shard_path = os.path.join(root, shard)
        if not os.path.isdir(shard_path):
            continue
        for key in os.listdir(shard_path):
            for entry in os.listdir(os.path.join(shard_path, key)):
                entry_path = os.path.join(shard_path, key, entry)
                try:
                    if os.path.getmtime(entry_path) < limit:
                        shutil.rmtree(entry_path, ignore_errors=True)
                except OSError:
                    pass


def project_includes_only(args, source, build):
    """moc follows every include it can find, and parsing the toolkit's and the
    system's headers was nearly all of its time: about two seconds a header against
    a few hundredths. What moc writes needs only the macros of the project's own
    headers; what it misses from the toolkit's are the extra includes its headers
    ask for (Q_MOC_INCLUDE), which the project's sources include themselves."""
    inside = [os.path.realpath(source), os.path.realpath(build)]

    def ours(folder):
        real = os.path.realpath(folder)
        return any(real == root or real.startswith(root + os.sep) for root in inside)

    kept = []
    i = 0
    while i < len(args):
        arg = args[i]
        if arg == "-I" and i + 1 < len(args):
            if ours(args[i + 1]):
                kept += args[i:i + 2]
            i += 2
            continue
        if arg.startswith("-I") and len(arg) > 2 and not ours(arg[2:]):
            i += 1
            continue
        kept.append(arg)
        i += 1
    return kept


def main(argv):
    if len(argv) < 5:
        sys.stderr.write("usage: moc_cache.py <moc> <source root> <build root> <moc arguments...>\n")
        return 2
    moc, source, build, args = argv[1], argv[2], argv[3], argv[4:]
    args = project_includes_only(args, source, build)
    run = [moc] + args

    output = None
    dep_file = None
    wants_deps = False
    header = None
    i = 0
    while i < len(args):
        arg = args[i]
        if arg == "-o" and i + 1 < len(args):
            output = args[i + 1]
            i += 2
            continue
        if arg == "--output-dep-file":
            wants_deps = True
        elif arg == "--dep-file-path" and i + 1 < len(args):
            dep_file = args[i + 1]
            i += 2
            continue
        elif arg in ("--include", "-I", "-D", "-U", "-F", "-M", "-p", "-f", "-b", "--compiler-flavor",
                     "--dep-file-rule-name") and i + 1 < len(args):
            i += 2
            continue
        elif arg.startswith("@"):
            # Arguments from a file: not looked into, so not cached.
            return subprocess.call(run)
        elif not arg.startswith("-"):
            header = arg
        i += 1
    if not (output and wants_deps and header):
        return subprocess.call(run)
    dep_file = dep_file or output + ".d"

    roots = Roots(source, build)
    memo = {}
    try:
        stat = os.stat(moc)
        with open(header, "rb") as handle:
            header_bytes = handle.read()
    except OSError:
        return subprocess.call(run)
    key = hashlib.blake2b(digest_size=20)
    key.update(VERSION)
    key.update(("%s %d %d" % (os.path.realpath(moc), stat.st_size, int(stat.st_mtime))).encode())
    # moc includes the header by a path relative to its output.
    key.update(os.path.relpath(source, build).encode())
    key.update(b"\0".join(roots.hide(a).encode() for a in args))
    key.update(b"\0")
    key.update(header_bytes)
    key = key.hexdigest()
    root = cache_root()
    key_dir = os.path.join(root, key[:2], key)

    # A hit: an entry whose every input file still has the hash it had.
    try:
        entries = sorted(os.listdir(key_dir))
    except OSError:
        entries = []
    for entry in entries:
        entry_dir = os.path.join(key_dir, entry)
        try:
            with open(os.path.join(entry_dir, "inputs.json"), encoding="utf-8") as handle:
                inputs = json.load(handle)
            if all(file_hash(roots.show(path), memo) == digest for path, digest in inputs):
                with open(os.path.join(entry_dir, "out"), "rb") as handle:
                    out_bytes = handle.read()
                with open(os.path.join(entry_dir, "dep"), encoding="utf-8") as handle:
                    dep_text = handle.read()
                write_atomically(output, roots.show(out_bytes.decode("utf-8")).encode("utf-8"))
                write_atomically(dep_file, roots.show(dep_text).encode("utf-8"))
                os.utime(entry_dir)
                return 0
        except (OSError, ValueError, UnicodeDecodeError):
            continue

    # A miss: moc runs, and what it made is kept when it succeeded.
    status = subprocess.call(run)
    if status != 0:
        return status
    try:
        with open(output, "rb") as handle:
            out_text = handle.read().decode("utf-8")
        with open(dep_file, encoding="utf-8") as handle:
            dep_text = handle.read()
        inputs = []
        output_real = os.path.realpath(output)
        for path in dep_paths(dep_text):
            if os.path.realpath(path) == output_real:
                continue
            digest = file_hash(path, {})
            if digest is None:
                return 0
            inputs.append([roots.hide(path), digest])
        os.makedirs(key_dir, exist_ok=True)
        staging = tempfile.mkdtemp(dir=key_dir, prefix=".new-")
        with open(os.path.join(staging, "inputs.json"), "w", encoding="utf-8") as handle:
            json.dump(inputs, handle)
        with open(os.path.join(staging, "out"), "w", encoding="utf-8") as handle:
            handle.write(roots.hide(out_text))
        with open(os.path.join(staging, "dep"), "w", encoding="utf-8") as handle:
            handle.write(roots.hide(dep_text))
        entry_name = hashlib.blake2b(json.dumps(inputs).encode(), digest_size=12).hexdigest()
        try:
            os.rename(staging, os.path.join(key_dir, entry_name))
        except OSError:
            # Another build stored the same entry first.
            shutil.rmtree(staging, ignore_errors=True)
        if random.random() < 0.005:
            prune(root)
    except (OSError, UnicodeDecodeError):
        # The cache is only a shortcut: moc's own result stands.
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
