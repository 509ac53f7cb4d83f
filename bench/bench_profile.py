#!/usr/bin/env python3
"""Turns a sampler file (LVBENCH_PROFILE, see bench_sampler.cpp) into counts per function.

usage: bench_profile.py <samples> <exe> [function-part [rows]]
Only samples with a frame whose name holds function-part count. Prints the module each sample
stopped in, the functions on the stacks (each once a sample) and the innermost frame of the
program with the module below it (for a system call: where it was called from).
"""
import collections
import subprocess
import sys


def names_of(exe, addresses):
    names = {}
    addresses = sorted(addresses)
    for i in range(0, len(addresses), 2000):
        part = addresses[i:i + 2000]
        out = subprocess.run(['i686-w64-mingw32-addr2line', '-f', '-C', '-e', exe] + ['0x' + a for a in part],
                             capture_output=True, text=True).stdout.splitlines()
        for j, a in enumerate(part):
            names[a] = out[2 * j][:110] if 2 * j < len(out) else '?'
    return names


def main():
    samples = [line.split() for line in open(sys.argv[1]) if line.strip()]
    exe = sys.argv[2]
    wanted = sys.argv[3] if len(sys.argv) > 3 else None
    rows = int(sys.argv[4]) if len(sys.argv) > 4 else 60
    program = exe.replace('\\', '/').split('/')[-1].lower()
    addresses = set()
    for s in samples:
        addresses.update(s[1:])
    names = names_of(exe, addresses)
    modules, inclusive, innermost = collections.Counter(), collections.Counter(), collections.Counter()
    total = 0
    for s in samples:
        frames = [names.get(a, '?') for a in s[2:]]
        if wanted and not any(wanted in f for f in frames):
            continue
        total += 1
        modules[s[0]] += 1
        own_leaf = s[0].lower() == program
        chain = ([names.get(s[1], '?')] if own_leaf else []) + frames
        for f in set(chain):
            inclusive[f] += 1
        if chain:
            innermost[chain[0] if own_leaf else s[0] + ' < ' + chain[0]] += 1
    if not total:
        print('no samples')
        return
    print('samples', total)
    for title, counter in (('modules', modules), ('inclusive', inclusive), ('innermost', innermost)):
        print('==', title)
        for name, count in counter.most_common(rows):
            print(f'{count:7d} {count * 100 / total:5.1f}% {name}')


if __name__ == '__main__':
    main()
