#!/usr/bin/env bash
# Layers: every `#include "folder/file.h"` in src/ must go to the folder itself or to a folder
# its row of the layer table in docs/ARCHITECTURE.md ("## Layers") allows. Prints each
# offending line as file:line and fails when there is one.
#
#   scripts/check-include-layers.sh                     checks src/ against docs/ARCHITECTURE.md
#   scripts/check-include-layers.sh --root DIR          checks DIR/src against DIR/docs/ARCHITECTURE.md
#   scripts/check-include-layers.sh --table FILE        takes the table from FILE instead
#   scripts/check-include-layers.sh --count             prints the number of offending lines, never fails
#
# A folder's row names the folders it may include; a nested folder with a row of its own
# (`arrangement/view/`) is a layer of its own. The row `*_dienst.h` names who may include the
# service interface of a later subsystem: such a header may be included from every folder
# but `base/` and itself includes only `base/`.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PYTHON'
import os
import re
import sys

args = sys.argv[1:]
root = "."
table_file = None
count_only = False
while args:
    a = args.pop(0)
    if a == "--root":
        root = args.pop(0)
    elif a == "--table":
        table_file = args.pop(0)
    elif a == "--count":
        count_only = True
    else:
        sys.exit(f"unknown argument {a}")

table_file = table_file or os.path.join(root, "docs", "ARCHITECTURE.md")
text = open(table_file, encoding="utf-8").read()
m = re.search(r"^## Layers\n(.*?)(?=^## |\Z)", text, re.M | re.S)
if not m:
    sys.exit(f"{table_file}: no '## Layers' section")

allowed = {}
service_users = None
for line in m.group(1).splitlines():
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    if len(cells) < 2 or not cells[0].startswith("`"):
        continue
    key = cells[0].strip("`")
    targets = {t.rstrip("/") for t in re.findall(r"`([a-z_/]+)/?`", cells[1])}
    if key == "*_dienst.h":
        service_users = True
        continue
    allowed[key.rstrip("/")] = "every" if cells[1].startswith("every folder") else targets
if not allowed:
    sys.exit(f"{table_file}: the layer table has no rows")

def layer_of(path_in_src):
    """The longest folder with a row that holds this path ('arrangement/view/x.h' -> 'arrangement/view')."""
    parts = path_in_src.split("/")[:-1]
    for n in range(len(parts), 0, -1):
        folder = "/".join(parts[:n])
        if folder in allowed:
            return folder
    return parts[0] if parts else ""

SERVICE = re.compile(r"^[a-z_]+/[a-z_]+_dienst\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

src = os.path.join(root, "src")
bad = []
for dirpath, _, files in os.walk(src):
    for f in sorted(files):
        if not f.endswith((".h", ".cpp")):
            continue
        full = os.path.join(dirpath, f)
        rel = os.path.relpath(full, src).replace(os.sep, "/")
        mine = layer_of(rel)
        if mine not in allowed:
            bad.append(f"{os.path.relpath(full, root)}: folder '{mine}/' has no row in the layer table")
            continue
        own_service = service_users and SERVICE.match(rel)
        with open(full, encoding="utf-8", errors="replace") as fh:
            for n, line in enumerate(fh, 1):
                inc = INCLUDE.match(line)
                if not inc or "/" not in inc.group(1):
                    continue
                target = inc.group(1)
                theirs = layer_of(target)
                if theirs == mine:
                    continue
                if own_service:
                    ok = theirs == "base"
                elif service_users and SERVICE.match(target):
                    ok = mine != "base"
                else:
                    ok = allowed[mine] == "every" or theirs in allowed[mine]
                if not ok:
                    bad.append(f"{os.path.relpath(full, root)}:{n}: {mine}/ includes {target} ({theirs}/ is not below it)")

if count_only:
    print(len(bad))
    sys.exit(0)
for b in bad:
    print(b)
if bad:
    print(f"{len(bad)} include(s) break the layer table of docs/ARCHITECTURE.md", file=sys.stderr)
    sys.exit(1)
PYTHON
