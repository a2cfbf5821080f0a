#!/usr/bin/env bash
# One definition per type name: lists every class, struct, union and enum defined in the
# sources, keyed by namespace and enclosing type, and fails when one key is defined in two
# places. Two different types of one name in one program break the one-definition rule.
#
#   scripts/check-type-names.sh            checks src/
#   scripts/check-type-names.sh DIR...     checks the given folders or files (from the repository root)
#   scripts/check-type-names.sh --list     prints every definition found, then checks
#
# Not counted: forward declarations, the versions of a template for given arguments (`X<int>`),
# unnamed types, and types local to a function body. Types in an anonymous namespace
# belong to their file, so two files may each have their own.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PYTHON'
import os
import re
import sys

SUFFIXES = (".h", ".hpp", ".hh", ".cpp", ".cc", ".cxx", ".inl")
CLASS_KEYS = {"class", "struct", "union"}

TOKEN = re.compile(r"""
    (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\()     # raw string opening
  | (?P<str>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")                # string literal
  | (?P<num>\.?[0-9](?:[eEpP][+-]|[0-9A-Za-z_.'])*)         # number, with ' separators
  | (?P<chr>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')                # character literal
  | (?P<id>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<sc>::)
  | (?P<ws>\s+)
  | (?P<punct>.)
""", re.VERBOSE | re.DOTALL)


def strip_comments_and_directives(text):
    """Blanks comments and preprocessor lines, keeping line numbers."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            out.append(c)
            i += 1
            at_line_start = True
            continue
        if c.isspace():
            out.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            # a directive runs to the end of the line, with backslash continuations
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        m = TOKEN.match(text, i)
        if m.group("raw") is not None:
            close = ")" + m.group("delim") + '"'
            end = text.find(close, m.end())
            end = n if end < 0 else end + len(close)
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
            continue
        out.append(m.group(0))
        i = m.end()
    return "".join(out)


def tokens(text):
    line = 1
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        value = m.group(0)
        if kind == "ws":
            line += value.count("\n")
            continue
        if kind in ("str", "chr"):
            value = '""'
        yield value, line
        line += value.count("\n")


def skip_balanced(head, i, open_, close):
    """Index after the group opened by head[i] == open_."""
    depth = 0
    while i < len(head):
        if head[i] == open_:
            depth += 1
        elif head[i] == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def skip_attributes(head, i):
    """Skips [[...]], alignas(...) and __attribute__((...)) at head[i]."""
    while i < len(head):
        if head[i] == "[" and i + 1 < len(head) and head[i + 1] == "[":
            i = skip_balanced(head, i, "[", "]")
        elif head[i] in ("alignas", "__attribute__") and i + 1 < len(head) and head[i + 1] == "(":
            i = skip_balanced(head, i + 1, "(", ")")
        else:
            return i
    return i


def qualified_name(head, i):
    """Reads A::B::C at head[i]; returns (parts, index after)."""
    parts = []
    if i < len(head) and head[i] == "::":
        i += 1
    while i < len(head) and re.match(r"[A-Za-z_]\w*$", head[i]):
        parts.append(head[i])
        i += 1
        if i < len(head) and head[i] == "::":
            i += 1
        else:
            break
    return parts, i


def type_head(head):
    """For the tokens before a '{': (kind, [name parts], for template arguments, index of the key)
    with kind "class" or "enum", or None."""
    for k, tok in enumerate(head):
        if tok not in CLASS_KEYS and tok != "enum":
            continue
        if k > 0 and head[k - 1] in ("<", ",", "typename", "template", "enum", "friend"):
            continue  # a template parameter, an elaborated name or the key of "enum class"
        kind = "enum" if tok == "enum" else "class"
        i = k + 1
        if kind == "enum" and i < len(head) and head[i] in ("class", "struct"):
            i += 1
        i = skip_attributes(head, i)
        parts, i = qualified_name(head, i)
        if not parts:
            if i == len(head) or head[i] == ":":
                return (kind, [], False, k)  # unnamed
            continue
        for_arguments = False
        if i < len(head) and head[i] == "<":
            for_arguments = True
            i = skip_balanced(head, i, "<", ">")
        if kind == "class":
            while i < len(head) and head[i] in ("final", "sealed"):
                i += 1
        if i == len(head) or head[i] == ":":
            return (kind, parts, for_arguments, k)
    return None


def namespace_head(head):
    """For `[inline] namespace [A::B]` returns the name parts ([] when anonymous), else None."""
    i = 0
    if i < len(head) and head[i] == "inline":
        i += 1
    if i >= len(head) or head[i] != "namespace":
        return None
    i = skip_attributes(head, i + 1)
    parts, i = qualified_name(head, i)
    if i != len(head):
        return None  # a namespace alias or something else
    return parts


def definitions(path):
    """Yields (key, line) for every type defined at namespace or class scope in path."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip_comments_and_directives(f.read())
    # scope entries: ("ns", [parts]) / ("type", [parts]) / ("pass", []) / ("local", [])
    stack = []
    head = []
    head_lines = []
    for tok, line in tokens(text):
        if tok == "{":
            local = any(kind == "local" for kind, _ in stack)
            ns = namespace_head(head)
            th = type_head(head) if ns is None else None
            if ns is not None:
                stack.append(("ns", ns if ns else ["(anonymous namespace of " + path + ")"]))
            elif len(head) == 2 and head[0] == "extern" and head[1] == '""':
                stack.append(("pass", []))
            elif th is not None:
                kind, parts, for_arguments, k = th
                if parts and not for_arguments and not local:
                    key = [p for _, ps in stack for p in ps] + parts
                    yield "::".join(key), head_lines[k]
                if kind == "class" and parts:
                    stack.append(("type", parts))
                else:
                    stack.append(("local" if kind == "class" else "pass", []))
            else:
                stack.append(("local", []))
            head, head_lines = [], []
        elif tok == "}":
            if stack:
                stack.pop()
            head, head_lines = [], []
        elif tok == ";":
            head, head_lines = [], []
        else:
            head.append(tok)
            head_lines.append(line)


def source_files(args):
    roots = args or ["src"]
    for root in roots:
        if os.path.isfile(root):
            yield root
            continue
        for folder, dirs, files in os.walk(root):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    yield os.path.join(folder, name)


def main(argv):
    listing = "--list" in argv
    args = [a for a in argv if a != "--list"]
    seen = {}
    for path in source_files(args):
        for key, line in definitions(path):
            seen.setdefault(key, []).append("%s:%d" % (path, line))
    if listing:
        for key in sorted(seen):
            print(key, " ".join(seen[key]))
    twice = {k: v for k, v in seen.items() if len(v) > 1}
    for key in sorted(twice):
        print("type %s is defined more than once: %s" % (key, ", ".join(twice[key])), file=sys.stderr)
    if twice:
        print("check-type-names: %d type name(s) defined twice; give the narrower one a name of its own"
              % len(twice), file=sys.stderr)
        return 1
    print("check-type-names: %d type definitions, each name once" % len(seen))
    return 0


sys.exit(main(sys.argv[1:]))
PYTHON
