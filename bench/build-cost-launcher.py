#!/usr/bin/env python3
# Compiler and linker launcher of bench/build-cost.sh: runs the command it is given and appends
# the processor seconds (user + system, from wait4) of it and its children to $ZELVO_COST_LOG,
# with the object or program it wrote, so that a build's cost can be summed by source folder
# however loaded the machine is.
import os
import sys

argv = sys.argv[1:]
out = ""
for i, arg in enumerate(argv):
    if arg == "-o" and i + 1 < len(argv):
        out = argv[i + 1]
pid = os.fork()
if pid == 0:
    try:
        os.execvp(argv[0], argv)
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
code = os.waitstatus_to_exitcode(status)
log = os.environ.get("ZELVO_COST_LOG")
# A failed step is left out: a clean build of sources that build does not make it.
if log and code == 0:
    kind = "compile" if "-c" in argv else "link"
    # A program is the tests' when the objects it links are: the tools among the tests are
    # written beside the program.
    first_object = next((a for a in argv if a.endswith(".o")), out) if kind == "link" else out
    with open(log, "a") as f:
        f.write(f"{usage.ru_utime + usage.ru_stime:.3f}\t{kind}\t{out}\t{first_object}\n")
sys.exit(code if code >= 0 else 128 - code)
