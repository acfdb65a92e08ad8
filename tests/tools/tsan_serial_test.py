#!/usr/bin/env python3
"""The test files ThreadSanitizer's build leaves out start no thread.

tests/CMakeLists.txt lists them (MARROWLARK_TSAN_SERIAL_TESTS). Each file's
cases run in one process of the ordinary build with a probe loaded that
reports every thread started; the thread pools start their threads when
first used, so any case of the file that runs work on another thread shows.
The pixel chunks' janitor, named as it starts, is not counted: it keeps only
the chunks' own lists, and ThreadSanitizer runs it in every binary it runs.
A file whose cases do so belongs under ThreadSanitizer again: take it off the
list.

  tsan_serial_test.py SOURCE_DIR TEST_BINARY_DIR PROBE
"""
import os
import re
import subprocess
import sys

source, binaries, probe = sys.argv[1:4]
text = open(os.path.join(source, "tests", "CMakeLists.txt")).read()
block = re.search(r"set\(MARROWLARK_TSAN_SERIAL_TESTS\s+([^)]*)\)", text)
if not block or not block.group(1).split():
    sys.exit("FAIL: no MARROWLARK_TSAN_SERIAL_TESTS list in tests/CMakeLists.txt")

case_pattern = re.compile(r"\b(TYPED_TEST|TEST_P|TEST_F|TEST)\(\s*(\w+)\s*,\s*(\w+)\s*\)")
failed = []
for name in block.group(1).split():
    folder, _ = os.path.split(name)
    code = open(os.path.join(source, "tests", name)).read()
    patterns = []
    for kind, suite, case in case_pattern.findall(code):
        if kind == "TEST_P":
            patterns.append(f"*/{suite}.{case}/*")
        elif kind == "TYPED_TEST":
            patterns.append(f"{suite}/*.{case}")
        else:
            patterns.append(f"{suite}.{case}")
    if not patterns:
        failed.append(f"{name}: no test case found in the file")
        continue
    binary = os.path.join(binaries, "test_" + folder.replace("/", "_"))
    env = dict(os.environ, LD_PRELOAD=probe, QT_QPA_PLATFORM="offscreen")
    run = subprocess.run([binary, "--gtest_filter=" + ":".join(patterns)], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace")
    ran = len(re.findall(r"^\[ RUN      \]", run.stdout, re.M))
    if "thread_start_probe: loaded" not in run.stderr:
        failed.append(f"{name}: the probe was not loaded")
    elif ran < len(patterns):
        failed.append(f"{name}: {ran} of {len(patterns)} cases ran (exit {run.returncode})")
    elif (run.stderr.count("thread_start_probe: a thread started")
          > run.stderr.count("thread_start_probe: a thread named pixel chunks")):
        failed.append(f"{name}: its cases start threads; ThreadSanitizer should run them")
    else:
        print(f"{name}: {ran} cases, no thread started")
for line in failed:
    print("FAIL:", line)
sys.exit(1 if failed else 0)
