#!/usr/bin/env python3
"""First starts of a bare window and of the program, interleaved.

Each round starts the bare window, then the program, each on new empty
XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME folders with
MARROWLARK_TRACE=1, and times exec to the "marrowlark: first paint" line
on standard error; the process is then ended outside the time. Prints both
medians and their ratio. Run it under a display, e.g.

  xvfb-run -a taskset -c 10-11 bench/first_start_rounds.py \\
      build/bench/bare_main_window build/marrowlark [ROUNDS]
"""
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

READY = b"marrowlark: first paint"
LIMIT_S = 30.0


def first_start(program):
    home = tempfile.mkdtemp(prefix="first-start-")
    env = dict(os.environ, MARROWLARK_TRACE="1")
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        env[name] = os.path.join(home, name.lower())
        os.mkdir(env[name])
    start = time.perf_counter()
    child = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seen = b""
    elapsed = None
    try:
        while elapsed is None:
            left = LIMIT_S - (time.perf_counter() - start)
            if left <= 0 or not select.select([child.stderr], [], [], left)[0]:
                raise SystemExit(f"{program}: no first paint within {LIMIT_S} s")
            chunk = os.read(child.stderr.fileno(), 65536)
            if not chunk:
                raise SystemExit(f"{program}: ended before its first paint")
            seen = seen[-256:] + chunk
            if READY in seen:
                elapsed = time.perf_counter() - start
    finally:
        child.send_signal(signal.SIGTERM)
        try:
            child.wait(10)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
        shutil.rmtree(home, ignore_errors=True)
    return elapsed * 1000.0


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    bare, program = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    # One unmeasured start of each fills the disk cache.
    first_start(bare)
    first_start(program)
    bare_ms, program_ms = [], []
    for _ in range(rounds):
        bare_ms.append(first_start(bare))
        program_ms.append(first_start(program))
    b, p = statistics.median(bare_ms), statistics.median(program_ms)
    print(f"bare    median {b:.1f} ms  ({' '.join(f'{v:.0f}' for v in bare_ms)})")
    print(f"program median {p:.1f} ms  ({' '.join(f'{v:.0f}' for v in program_ms)})")
    print(f"ratio {p / b:.3f}")


if __name__ == "__main__":
    main()
