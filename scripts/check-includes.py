#!/usr/bin/env python3
"""Fails when a file under src/ includes a folder that comes after its own in
the order of the layers, or a window folder includes another window's folder
(the shared practice-window base aside). Names each such file and line."""
import os
import re
import sys

LAYERS = ['platform', 'core', 'dictionary', 'lessons', 'playback', 'ui', 'app', 'lookup', 'windows']
SHARED_WINDOW_FOLDERS = {'practicebase'}
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def rank(path):
    top = path.split('/')[0]
    # The wiring file and main.cpp sit above every layer.
    return LAYERS.index(top) if top in LAYERS else len(LAYERS)


def window(path):
    parts = path.split('/')
    return parts[1] if parts[0] == 'windows' and len(parts) > 2 else None


def main():
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
    src = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else src)
    faults = []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, '/')
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if not os.path.exists(os.path.join(src, target)):
                        target = os.path.relpath(os.path.normpath(os.path.join(folder, target)), src)
                        target = target.replace(os.sep, '/')
                    if rank(target) > rank(rel):
                        faults.append(f'{rel}:{number}: includes {target}, a layer above its own')
                    own, other = window(rel), window(target)
                    if own and other and own != other and other not in SHARED_WINDOW_FOLDERS:
                        faults.append(f'{rel}:{number}: includes {target}, another window\'s folder')
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} include(s) against the order: ' + ' < '.join(LAYERS) + ' < wiring')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
