#!/usr/bin/env bash
# Objects by name: the code addresses every screen object through its name in the generated
# "screen/objekte.h" (obj::B_Disk), never through a bare number. Prints each line of src/ where a
# number literal stands for an object, as file:line, and fails when there is one.
#
#   scripts/check-object-numbers.sh             checks src/
#   scripts/check-object-numbers.sh FILE...     checks the given files (from the repository root)
#
# The forms that address an object:
#   - the object argument of a call: objekt(59), zustand(36), setZustand(61, 1), Plotaktiv2(53),
#     OKlick(14, k), teil(Teil::Ende, 12, k), hooks.befehl(Teil::Ende, 12, k), in(onr, 210, 240),
#     zeige(525 + num, ...), koord(b, 99, ZielX), rufe(dienste.ReglerSetzen, 106, wert), ...
#   - a comparison, assignment or offset of a variable that holds an object: onr == 59,
#     GedrueckterKnopf >= 385, aktuelleGruppe = 71, onr - 970
#   - a case label of a switch over such a variable: switch (onr) { case 22: ...
#   - the numbers a loop walks when its body addresses objects by the loop variable:
#     for (int n : {30, 28, 24}) setZustand(n, 0);   for (int p = 385; p <= 400; ++p) ...
# A number multiplied or divided (2 * k) is a step, not an object, and 0 means "no object".
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PYTHON'
import os
import re
import sys

# Calls and the positions of their object arguments.
CALLS = {
    "objekt": [0], "zustand": [0], "setZustand": [0], "trifft": [0], "OKlick": [0], "OUpKlick": [0],
    "Plotaktiv": [0], "Plotaktiv2": [0], "Plotpassiv": [0], "PlotaktivSchnell": [0],
    "PlotpassivSchnell": [0], "Plotaktiv2Schnell": [0], "Plotaktiv2superschnell": [0],
    "BlendZeichne": [0], "tasteAktion": [0], "AktiviereGruppe": [0], "overlayBefehl": [0],
    "spurSchalter": [0], "transpose": [0], "befehlsTeil": [0], "mirror": [0], "zeige": [0],
    "stretch": [0], "knopfErstellen": [2], "teil": [1], "in": [1, 2], "koord": [1], "meter": [0], "vu": [0],
    "reglerSetzen": [0], "ReglerSetzen": [0], "TextZeichnen": [2], "befehl": [1], "upBefehl": [1], "rufe": [],
}
# Variables that hold an object number.
OBJECT_VARS = (r"onr|objekt|objektNr|objektNummer|knopf|neuKnopf|GedrueckterKnopf|MausObjekt|Rollover|"
               r"aktuelleGruppe|aktuelleSoundgruppe|aktuelleDrumgruppe|ReglerObjekt")
NUM = r"(?<![\w.])(\d+)(?![\w.'])"
COMPARE = re.compile(r"(?<![\w.])(?:[\w]+(?:\.|->))*(?:" + OBJECT_VARS + r")\s*(==|!=|<=|>=|<|>|=)(?!=)\s*" + NUM)
COMPARE_REV = re.compile(NUM + r"\s*(==|!=|<=|>=|<|>)\s*(?:[\w]+(?:\.|->))*(?:" + OBJECT_VARS + r")(?![\w])")
OFFSET = re.compile(r"(?<![\w.])(?:" + OBJECT_VARS + r")\s*[-+]\s*" + NUM + r"(?!\s*[*/%])")
SWITCH = re.compile(r"\bswitch\s*\(\s*(?:[\w]+(?:\.|->))*(?:" + OBJECT_VARS + r")\s*\)")
CASE = re.compile(r"\bcase\s+" + NUM + r"\s*:")
FOR_LIST = re.compile(r"\bfor\s*\(\s*(?:const\s+)?(?:int|auto)\s+(\w+)\s*:\s*\{([^}]*)\}")
FOR_RANGE = re.compile(r"\bfor\s*\(\s*int\s+(\w+)\s*=\s*" + NUM + r"\s*;\s*\1\s*(?:<=|<)\s*" + NUM)
CALL = re.compile(r"(?<![\w.])(?:[\w]+(?:\.|->))*(" + "|".join(CALLS) + r")\s*\(")


def clean(line):
    """The line without comments, string and character literals."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    line = re.sub(r"'(?:\\.|[^'\\])'", "''", line)
    return line.split("//")[0]


def arguments(text, start):
    """The top-level arguments of the call whose '(' is at start."""
    depth, args, cur = 0, [], ""
    for ch in text[start:]:
        if ch in "([{":
            depth += 1
            if depth == 1:
                continue
        elif ch in ")]}":
            depth -= 1
            if depth == 0:
                args.append(cur)
                return args
        elif ch == "," and depth == 1:
            args.append(cur)
            cur = ""
            continue
        cur += ch
    args.append(cur)
    return args


def object_literals(expr):
    """Literals in an object argument that stand for an object: not 0, not a factor (2 * k),
    not an index ([3]), not compared inside the argument (num > 4 ? ...), not taken from a
    plain count (num - 5)."""
    found = []
    for m in re.finditer(NUM, expr):
        before, after = expr[:m.start()].rstrip(), expr[m.end():].lstrip()
        if before.endswith(("*", "/", "%", "[", "<", ">", "=")):
            continue
        if after.startswith(("*", "/", "%", "]", "<", ">", "=", "!")):
            continue
        minus = re.search(r"(\w+)\s*-$", before)
        if minus and not re.fullmatch(OBJECT_VARS, minus.group(1)):
            continue
        if int(m.group(1)) != 0:
            found.append(m.group(1))
    return found


def uses_as_object(var, text):
    """The loop variable itself is the object argument of a call."""
    for m in CALL.finditer(text):
        args = arguments(text, m.end() - 1)
        for i in CALLS[m.group(1)]:
            if i < len(args) and args[i].strip() == var:
                return True
    return False


def check(path):
    bad = []
    lines = [clean(l) for l in open(path, encoding="utf-8", errors="replace")]
    switch_depths = []  # brace depths at which a switch over an object variable opened
    depth = 0
    for n, line in enumerate(lines, 1):
        hits = []
        for m in CALL.finditer(line):
            args = arguments(line, m.end() - 1)
            # setZustand(objekte, n, wert) names the object table first.
            positions = CALLS[m.group(1)]
            if m.group(1) == "setZustand" and len(args) == 3:
                positions = [1]
            elif m.group(1) == "in" and len(args) == 1:
                positions = [0]  # a local "is the point in this object"
            elif m.group(1) == "rufe" and args and args[0].strip().endswith("ReglerSetzen"):
                positions = [1]  # rufe(dienste.ReglerSetzen, object, value)
            for i in positions:
                if i < len(args):
                    hits += object_literals(args[i])
        hits += [m.group(2) for m in COMPARE.finditer(line) if int(m.group(2)) != 0]
        hits += [m.group(1) for m in OFFSET.finditer(line) if int(m.group(1)) != 0]
        hits += [m.group(1) for m in COMPARE_REV.finditer(line) if int(m.group(1)) != 0]
        if switch_depths:
            hits += [m.group(1) for m in CASE.finditer(line)]
        body = " ".join(lines[n - 1:n + 3])
        for m in FOR_LIST.finditer(line):
            if uses_as_object(m.group(1), body):
                hits += re.findall(NUM, m.group(2))
        for m in FOR_RANGE.finditer(line):
            if uses_as_object(m.group(1), body):
                hits += [m.group(2), m.group(3)]
        if SWITCH.search(line):
            switch_depths.append(depth)
        depth += line.count("{") - line.count("}")
        while switch_depths and depth <= switch_depths[-1]:
            switch_depths.pop()
        if hits:
            bad.append(f"{path}:{n}: object number {', '.join(dict.fromkeys(hits))} as a literal: {line.strip()}")
    return bad


files = sys.argv[1:]
if not files:
    for dirpath, _, names in os.walk("src"):
        files += [os.path.join(dirpath, f) for f in sorted(names) if f.endswith((".h", ".cpp"))]
bad = []
for f in sorted(files):
    bad += check(f)
for b in bad:
    print(b)
if bad:
    print(f"{len(bad)} line(s) address a screen object by number; use its name from screen/objekte.h", file=sys.stderr)
    sys.exit(1)
PYTHON
