"""Builds declarations into crates, runs them and compares with the model.

`evaluate` takes labelled declarations, writes them into cargo crates of at
most `batch` declarations each (one crate per edition and kind), builds them
in one cargo call, runs the checking binaries, and returns a verdict per
label. A crate that does not compile loses the declarations the errors
point into and is built again, so one fault does not hide the others.
`shrink` reduces a failing declaration, step by step, while it still fails
the same way.
"""

import json
import os
import subprocess
from dataclasses import dataclass

from . import model
from .crate import CrateText


@dataclass
class Verdict:
    kind: str  # compile, warning, output (valid); accepted, error (invalid)
    detail: str


class Workspace:
    def __init__(self, root, target, marrowkit, jobs):
        self.root, self.target, self.marrowkit, self.jobs = root, target, marrowkit, jobs
        self.builds = 0

    def build(self, crates):
        """Builds {name: (edition, CrateText)}; returns ({name: [messages]}, {name: executable})."""
        for name in os.listdir(self.root):
            if name.startswith("c") and name not in crates:
                subprocess.run(["rm", "-rf", os.path.join(self.root, name)], check=True)
        with open(os.path.join(self.root, "Cargo.toml"), "w") as out:
            out.write("[workspace]\nresolver = \"2\"\nmembers = [%s]\n" % ", ".join('"%s"' % n for n in sorted(crates)))
        for name, (edition, text) in crates.items():
            os.makedirs(os.path.join(self.root, name), exist_ok=True)
            with open(os.path.join(self.root, name, "Cargo.toml"), "w") as out:
                out.write('[package]\nname = "%s"\nversion = "0.0.0"\nedition = "%d"\npublish = false\n\n'
                          '[[bin]]\nname = "%s"\npath = "main.rs"\n\n[dependencies]\nmarrowkit = { path = "%s" }\n'
                          % (name, edition, name, self.marrowkit))
            _write_if_changed(os.path.join(self.root, name, "main.rs"), text.text)
        self.builds += 1
        command = ["cargo", "build", "--offline", "--keep-going", "--message-format=json", "-j", str(self.jobs),
                   "--manifest-path", os.path.join(self.root, "Cargo.toml"), "--target-dir", self.target]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        messages, executables = {name: [] for name in crates}, {}
        for line in done.stdout.splitlines():
            try:
                entry = json.loads(line)
            except ValueError:
                continue
            name = entry.get("target", {}).get("name")
            if name not in crates:
                continue
            if entry.get("reason") == "compiler-message":
                messages[name].append(entry["message"])
            elif entry.get("reason") == "compiler-artifact" and entry.get("executable"):
                executables[name] = entry["executable"]
        if not executables and not any(messages.values()) and done.returncode != 0:
            raise RuntimeError("cargo failed:\n" + done.stderr[-3000:])
        return messages, executables


def _write_if_changed(path, text):
    try:
        with open(path) as existing:
            if existing.read() == text:
                return
    except OSError:
        pass
    with open(path, "w") as out:
        out.write(text)


def _located(message):
    """(level, text, line, column) of a compiler message's primary span in main.rs, or None."""
    if message.get("level") not in ("error", "warning"):
        return None
    for span in message.get("spans", []):
        if span.get("is_primary") and span["file_name"].endswith("main.rs"):
            return message["level"], message["message"], span["line_start"], span["column_start"]
    return None


def evaluate(workspace, labelled, batch):
    """{label: Verdict or None} for {label: decl}."""
    verdicts = {}
    pending = dict(labelled)
    for _ in range(6):
        if not pending:
            break
        groups = {}
        for label, decl in pending.items():
            groups.setdefault((decl.edition, bool(decl.invalid)), []).append((label, decl))
        crates, owners = {}, {}
        for (edition, invalid), entries in sorted(groups.items()):
            for start in range(0, len(entries), batch):
                name = "c%d_%s_%d" % (edition, "bad" if invalid else "ok", start // batch)
                chunk = entries[start:start + batch]
                crates[name] = (edition, CrateText(edition, chunk, with_check=not invalid))
                owners[name] = chunk
        messages, executables = workspace.build(crates)
        retry = {}
        for name, (edition, text) in crates.items():
            found = {}
            for message in messages[name]:
                located = _located(message)
                if located is None:
                    continue
                label = text.owner(located[2])
                if label is None:
                    raise RuntimeError("a compiler message outside every declaration in %s:\n%s"
                                       % (name, message.get("rendered", message["message"])))
                found.setdefault(label, []).append(located)
            chunk = owners[name]
            if chunk[0][1].invalid:
                for label, decl in chunk:
                    verdicts[label] = _judge_invalid(decl, text.marks[label], found.get(label, []))
                continue
            for label, decl in chunk:
                errors = [m for m in found.get(label, []) if m[0] == "error"]
                warnings = [m for m in found.get(label, []) if m[0] == "warning"]
                if errors:
                    verdicts[label] = Verdict("compile", _messages(errors))
                elif warnings:
                    verdicts[label] = Verdict("warning", _messages(warnings))
            if name not in executables:
                for label, decl in chunk:
                    if label not in verdicts:
                        retry[label] = decl
                continue
            output = _run(executables[name])
            for label, decl in chunk:
                if label not in verdicts:
                    verdicts[label] = _judge_output(decl, label, output)
        pending = retry
    for label in pending:
        verdicts[label] = Verdict("compile", "the crate did not build, though no error points into the declaration")
    return verdicts


def _messages(found):
    return "\n".join("%s at %d:%d: %s" % (level, line, col, text) for level, text, line, col in found)


def _run(executable):
    done = subprocess.run([executable], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    lines = {}
    for line in done.stdout.decode("utf-8", "replace").splitlines():
        parts = line.split("\t")
        lines[parts[0]] = [bytes.fromhex(p).decode("utf-8", "replace") for p in parts[1:]]
    if done.returncode != 0:
        lines["!panic"] = done.stderr.decode("utf-8", "replace")[-2000:]
    return lines


def _judge_output(decl, label, output):
    problems = []
    for i, sample in enumerate(decl.samples):
        want = [model.display(decl, sample)] + model.sources(decl, sample)
        got = output.get("%s/%d" % (label, i))
        if got is None:
            problems.append("sample %d: no output%s" % (i, "; the program failed:\n" + output["!panic"]
                                                       if "!panic" in output else ""))
        elif got != want:
            problems.append("sample %d:\n  model:  %s\n  actual: %s" % (i, _show(want), _show(got)))
    return Verdict("output", "\n".join(problems)) if problems else None


def _show(texts):
    return "Display %r, sources %r" % (texts[0], texts[1:])


def _judge_invalid(decl, marks, found):
    message, place = model.expected_error(decl)
    key = (place[0], id(place[1]))
    line, col = marks[key]
    errors = [m for m in found if m[0] == "error"]
    if not errors:
        return Verdict("accepted", "model: error at %d:%d: %s\nthe derive reported no error" % (line, col, message))
    level, text, got_line, got_col = errors[0]
    if (text, got_line, got_col) != (message, line, col):
        return Verdict("error", "model:  error at %d:%d: %s\nactual: error at %d:%d: %s"
                       % (line, col, message, got_line, got_col, text))
    return None


def shrink(workspace, decl, verdict, candidates, batch, rounds=40):
    """The smallest declaration found that still fails as `decl` does, and its verdict."""
    for _ in range(rounds):
        options = candidates(decl)
        if not options:
            break
        labelled = {"s%d" % i: option for i, option in enumerate(options)}
        verdicts = evaluate(workspace, labelled, batch)
        for label, option in labelled.items():
            found = verdicts.get(label)
            if found is not None and found.kind == verdict.kind:
                decl, verdict = option, found
                break
        else:
            break
    return decl, verdict
