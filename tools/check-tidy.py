#!/usr/bin/env python3
"""Fails when clang-tidy, with the repository's .clang-tidy, finds anything in the product's
sources (and the product headers they include), using the build's compile_commands.json.

A source found clean is remembered in the build folder under a key made of everything
clang-tidy sees: its version, the .clang-tidy files, the compile command and the source as
the preprocessor hands it on (every header, comments kept, so NOLINT counts too). Only a
source whose key changed is checked again; a source with findings is never remembered.

Usage: check-tidy.py BUILD_DIR [-j JOBS] [--top DIR] [FILE ...]
  FILE     only these sources (paths relative to the top); default: every product source.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time
from typing import NamedTuple

PRODUCT_FOLDERS = ("app", "board", "image", "mail", "online", "organiser", "platform", "puzzle",
                   "resources", "skin")


def arguments_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def preprocess_command(args):
    """The compile command turned into one that writes the preprocessed source to stdout."""
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-c", "-MD", "-MMD") or arg.startswith("-o"):
            continue
        out.append(arg)
    return out + ["-E", "-C", "-o", "-"]


def config_bytes(top, source):
    """Every .clang-tidy from the source's folder up to the top, as clang-tidy would find them."""
    data = b""
    folder = os.path.dirname(source)
    while True:
        path = os.path.join(folder, ".clang-tidy")
        if os.path.isfile(path):
            with open(path, "rb") as f:
                data += path.encode() + b"\0" + f.read() + b"\0"
        if os.path.samefile(folder, top) or os.path.dirname(folder) == folder:
            return data
        folder = os.path.dirname(folder)


def what_tidy_sees(top, source, args, directory):
    """The configuration and the preprocessed source as bytes, or the preprocessor's error."""
    pre = subprocess.run(preprocess_command(args), cwd=directory, capture_output=True)
    if pre.returncode != 0:
        return pre.stderr.decode(errors="replace")
    return config_bytes(top, source) + pre.stdout


class Result(NamedTuple):
    source: str
    clean: bool
    cached: bool
    stamp: str  # the key's file in the cache; empty when no key could be made
    text: str  # what clang-tidy or the preprocessor said


def check(entry, top, build, tidy, version, cache):
    source = entry["file"]
    if not os.path.isabs(source):
        source = os.path.normpath(os.path.join(entry["directory"], source))
    args = arguments_of(entry)
    key = hashlib.sha256()
    key.update(version)
    key.update("\0".join(args).encode())
    before = what_tidy_sees(top, source, args, entry["directory"])
    if isinstance(before, str):
        return Result(source, False, False, "", before)
    key.update(before)
    stamp = os.path.join(cache, key.hexdigest())
    if os.path.exists(stamp):
        return Result(source, True, True, stamp, "")
    run = subprocess.run([tidy, "-p", build, "--quiet", source], capture_output=True)
    # Even with --quiet clang-tidy counts the warnings it found in system headers and hid.
    lines = [l for l in (run.stdout + run.stderr).decode(errors="replace").splitlines()
             if not re.fullmatch(r"\d+ warnings? generated\.", l)]
    text = "\n".join(lines)
    clean = run.returncode == 0 and not any(": warning: " in l or ": error: " in l for l in lines)
    # A source edited while clang-tidy read it is not remembered: the key may not be its own.
    if clean and what_tidy_sees(top, source, args, entry["directory"]) == before:
        with open(stamp, "w", encoding="utf-8"):
            pass
    return Result(source, clean, False, stamp, text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--top", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--clang-tidy", default="clang-tidy")
    parser.add_argument("files", nargs="*")
    opts = parser.parse_intermixed_args()

    top = os.path.realpath(opts.top)
    build = os.path.realpath(opts.build)
    database = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(database):
        print(f"{database} is missing: configure the build first", file=sys.stderr)
        return 2
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)

    wanted = {os.path.realpath(os.path.join(top, f)) for f in opts.files}
    chosen = {}
    for entry in entries:
        path = entry["file"]
        if not os.path.isabs(path):
            path = os.path.join(entry["directory"], path)
        path = os.path.realpath(path)
        rel = os.path.relpath(path, top)
        if wanted:
            if path not in wanted:
                continue
        elif rel.split(os.sep)[0] not in PRODUCT_FOLDERS:
            continue
        chosen.setdefault(path, entry)
    if wanted - set(chosen):
        for path in sorted(wanted - set(chosen)):
            print(f"{os.path.relpath(path, top)}: not in {database}", file=sys.stderr)
        return 2
    if not chosen:
        print(f"no product sources in {database}", file=sys.stderr)
        return 2

    version = subprocess.run([opts.clang_tidy, "--version"], capture_output=True, check=True).stdout
    cache = os.path.join(build, "clang-tidy-cache")
    os.makedirs(cache, exist_ok=True)

    start = time.monotonic()
    failed = []
    cached = 0
    stamps = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        jobs = [pool.submit(check, e, top, build, opts.clang_tidy, version, cache)
                for e in chosen.values()]
        for job in concurrent.futures.as_completed(jobs):
            result = job.result()
            cached += result.cached
            if result.clean:
                stamps.add(os.path.basename(result.stamp))
            else:
                failed.append(result.source)
                print(f"--- {os.path.relpath(result.source, top)}\n{result.text}", flush=True)

    # After a whole run, forget the sources as they were before.
    if not wanted:
        for name in os.listdir(cache):
            if name not in stamps:
                os.remove(os.path.join(cache, name))

    seconds = time.monotonic() - start
    print(f"{len(chosen)} files checked ({cached} unchanged since a clean check) "
          f"in {seconds:.0f} s; {len(failed)} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
