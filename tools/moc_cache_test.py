#!/usr/bin/env python3
"""Checks tools/moc_cache.py with the real moc behind a counting stand-in: a second
checkout in another folder takes the first one's output; a change to a header
that the moc'ed header includes runs moc again; a failing moc run is never kept.

    moc_cache_test.py <moc>
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
failures = []


def check(condition, what):
    print(("ok     " if condition else "FAILED ") + what)
    if not condition:
        failures.append(what)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)


def read(path):
    with open(path, encoding="utf-8") as handle:
        return handle.read()


def main():
    real_moc = sys.argv[1]
    work = tempfile.mkdtemp(prefix="moc-cache-test-")
    env = dict(os.environ, ZORVA_MOC_CACHE=os.path.join(work, "cache"))
    counter = os.path.join(work, "runs")
    moc = os.path.join(work, "moc")
    write(moc, '#!/bin/sh\necho "$*" >> "%s"\nexec "%s" "$@"\n' % (counter, real_moc))
    os.chmod(moc, 0o755)

    def runs():
        return len(read(counter).splitlines()) if os.path.exists(counter) else 0

    def checkout(name, signal_type):
        root = os.path.join(work, name)
        write(os.path.join(root, "src", "signal_of.h"), "#define WIDGET_SIGNAL void changed(%s value);\n" % signal_type)
        write(os.path.join(root, "src", "widget.h"),
              '#include <QObject>\n#include "signal_of.h"\n'
              "class Widget : public QObject {\n    Q_OBJECT\nsignals:\n    WIDGET_SIGNAL\n};\n")
        write(os.path.join(root, "src", "broken.h"),
              "#include <QObject>\nclass Broken : public QObject {\nsignals:\n    void changed();\n};\n")
        os.makedirs(os.path.join(root, "build", "gen"), exist_ok=True)
        return root

    outside = os.path.join(work, "outside")
    write(os.path.join(outside, "signal_of.h"), "#define WIDGET_SIGNAL void changed(char value);\n")

    def moc_run(root, header="widget.h"):
        build = os.path.join(root, "build")
        output = os.path.join(build, "gen", "moc_" + header.replace(".h", ".cpp"))
        args = [sys.executable, os.path.join(HERE, "moc_cache.py"), moc, root, build,
                "-DSOME_LIB", "-I" + os.path.join(root, "src"), "-I", outside, "-I" + outside,
                "--output-dep-file", "-o", output, os.path.join(root, "src", header)]
        status = subprocess.call(args, env=env, stderr=subprocess.DEVNULL)
        return status, output

    first = checkout("first", "int")
    status, output = moc_run(first)
    check(status == 0 and runs() == 1, "the first checkout runs moc")
    first_output = read(output)
    check("add_pointer_t<int>" in first_output, "moc saw the signal through the included header")
    check(outside not in read(counter) and os.path.join(first, "src") in read(counter),
          "moc is given the checkout's include folders and none from outside it")

    second = checkout("second", "int")
    status, output = moc_run(second)
    check(status == 0 and runs() == 1, "a second checkout in another folder takes the cached output")
    check(read(output) == first_output, "the cached output is the one moc wrote")
    deps = read(output + ".d")
    check(second in deps and first not in deps, "the dep file names the second checkout's files")

    write(os.path.join(second, "src", "signal_of.h"), "#define WIDGET_SIGNAL void changed(double value);\n")
    status, output = moc_run(second)
    check(status == 0 and runs() == 2, "a changed included header runs moc again")
    check("add_pointer_t<double>" in read(output), "and the new output has the new signal")

    status, output = moc_run(first)
    check(status == 0 and runs() == 2, "the first checkout, unchanged, still hits its own entry")
    check("add_pointer_t<int>" in read(output), "with its own signal")

    status, _ = moc_run(first, "broken.h")
    check(status != 0, "a moc error is passed on")
    status, _ = moc_run(second, "broken.h")
    check(status != 0 and runs() == 4, "a failed run is not cached")

    subprocess.call(["rm", "-rf", work])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
