#!/usr/bin/env python3
"""Folds transcript outputs recorded per program into the runner's form (see run_transcript.sh).

For each NAME.in under the given folders (default: tests/transcripts) with NAME.PROGRAM.out files:
the standard programs' output becomes NAME.out, with @WORD_LIMIT@ and @TEXT_BYTES@ where the
standard and large outputs differ only by those figures; if the large programs still differ in
another way, their output becomes NAME.large.out and the transcript moves to tests/transcripts/limits/.
Outputs that the 16-bit and 32-bit programs of one word limit disagree on are reported, not folded.
"""
import difflib
import pathlib
import re
import subprocess
import sys

FIGURES = {"standard": {"@WORD_LIMIT@": "542", "@TEXT_BYTES@": "39935"},
           "large": {"@WORD_LIMIT@": "846", "@TEXT_BYTES@": "37951"}}
ROOT = pathlib.Path(__file__).resolve().parent / "transcripts"


def fill(template, variant):
    for key, value in FIGURES[variant].items():
        template = template.replace(key, value)
    return template


def template_of(standard_line, large_line):
    """A line with placeholders that gives both lines, or None."""
    candidate = standard_line
    for key, value in FIGURES["standard"].items():
        candidate = re.sub(r"(?<![0-9])%s(?![0-9])" % value, key, candidate)
    if fill(candidate, "standard") == standard_line and fill(candidate, "large") == large_line:
        return candidate
    return None


def fold_lines(standard, large):
    """Returns (template lines, large lines with the same placeholders, whether they still differ)."""
    out, large_out = [], []
    matcher = difflib.SequenceMatcher(a=standard, b=large, autojunk=False)
    for op, a0, a1, b0, b1 in matcher.get_opcodes():
        if op == "equal":
            out += standard[a0:a1]
            large_out += large[b0:b1]
            continue
        if op == "replace" and a1 - a0 == b1 - b0:
            pairs = [template_of(s, l) for s, l in zip(standard[a0:a1], large[b0:b1])]
            if all(p is not None for p in pairs):
                out += pairs
                large_out += pairs
                continue
        out += standard[a0:a1]
        large_out += large[b0:b1]
    return out, large_out, out != large_out


def read(path):
    return path.read_text(encoding="latin-1").splitlines(keepends=True) if path.exists() else None


def move_to_limits(base):
    target_dir = ROOT / "limits"
    target_dir.mkdir(exist_ok=True)
    for sibling in sorted(base.parent.glob(base.name + ".*")):
        dest = target_dir / sibling.name
        if dest.exists():
            sys.exit(f"{dest} exists already; rename {base} first")
        subprocess.run(["git", "mv", str(sibling), str(dest)], check=True)


def fold(base):
    outs = {p: read(base.with_name(f"{base.name}.{p}.out")) for p in ("kestra32", "kestra16", "kestra32x", "kestra16x")}
    if not any(v is not None for v in outs.values()):
        return
    plain = read(base.with_name(base.name + ".out"))
    standard = [v for v in (outs["kestra32"], outs["kestra16"], plain) if v is not None]
    large = [v for v in (outs["kestra32x"], outs["kestra16x"]) if v is not None] or [plain]
    if any(v != standard[0] for v in standard) or any(v != large[0] for v in large) or standard[0] is None:
        print(f"{base}: the programs of one word limit disagree; left as it is")
        return
    out, large_out, differs = fold_lines(standard[0], large[0])
    base.with_name(base.name + ".out").write_text("".join(out), encoding="latin-1")
    for program in outs:
        path = base.with_name(f"{base.name}.{program}.out")
        if path.exists():
            subprocess.run(["git", "rm", "-q", "--force", str(path)], check=True)
    for program in ("kestra32x", "kestra16x"):
        status = base.with_name(f"{base.name}.{program}.status")
        if status.exists():
            subprocess.run(["git", "mv", "-f", str(status), str(base.with_name(base.name + ".large.status"))], check=True)
    if differs:
        base.with_name(base.name + ".large.out").write_text("".join(large_out), encoding="latin-1")
        subprocess.run(["git", "add", str(base.with_name(base.name + ".large.out"))], check=True)
        if base.parent.name != "limits":
            move_to_limits(base)
    subprocess.run(["git", "add", "-A", str(ROOT)], check=True)


def main():
    folders = [pathlib.Path(a) for a in sys.argv[1:]] or [ROOT]
    for folder in folders:
        for transcript in sorted(folder.rglob("*.in")):
            if any(part.endswith((".files", ".after")) for part in transcript.parts):
                continue
            fold(transcript.with_suffix(""))


if __name__ == "__main__":
    main()
