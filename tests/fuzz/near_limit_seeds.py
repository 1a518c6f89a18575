#!/usr/bin/python3
"""Writes seeds for the readers' fuzz targets that stand at their limits.

Usage: near_limit_seeds.py OUT_DIR

Mutating the small committed seeds, libFuzzer lengthens its inputs a few
bytes at a time and never gets near the readers' limits (the ones of
ontologie/exchange/input_limits.h): blank nodes and collections nested 1000
deep, tokens of 64 KiB, terms of 4096 bytes, the same statement many times.
These seeds start it there, each just within a limit or just beyond it, so
that both sides of every bound are explored. They are made here rather than
committed, since some are as long as the limit; scripts/fuzz hands OUT_DIR/<target>
to each target as a further corpus. The output is the same on every run.
"""
import os
import sys

NESTING = 1000
TOKEN = 64 << 10
TERM = 4096
REPEATS = 2000
# Below scripts/fuzz -l 400000, so that a seed is not cut short.
LONG_LINE = 300 << 10

SKOS = "http://www.w3.org/2004/02/skos/core#"
PREFIX = "@prefix s: <%s> .\n" % SKOS
BROADER = "<%sbroader>" % SKOS
LABEL = "<%sprefLabel>" % SKOS


def turtle():
    def nested(levels, opening, closing):
        return "<u:a> <u:p> " + opening * levels + "<u:b>" + closing * levels + " .\n"

    return {
        "blank-nodes-at-limit.ttl": nested(NESTING, "[ <u:p> ", " ]"),
        "blank-nodes-beyond.ttl": nested(NESTING + 1, "[ <u:p> ", " ]"),
        "collections-at-limit.ttl": nested(NESTING, "(", ")"),
        "collections-beyond.ttl": nested(NESTING + 1, "(", ")"),
        # A token at the limit where the reader ignores it, and where it
        # would name a term (which is then too long).
        "iri-at-limit.ttl": "<u:a> <u:" + "i" * (TOKEN - 4) + "> <u:b> .\n",
        "iri-beyond.ttl": "<u:a> <u:" + "i" * (TOKEN - 3) + "> <u:b> .\n",
        "concept-iri-at-limit.ttl": PREFIX + "<u:" + "i" * (TOKEN - 4) + "> s:broader <u:b> .\n",
        "long-string.ttl": "<u:a> <u:p> '''" + "x" * (TOKEN - 7) + "''' .\n",
        "label-at-limit.ttl": PREFIX + '<u:a> s:prefLabel "' + "t" * TERM + '" .\n',
        "label-beyond.ttl": PREFIX + '<u:a> s:prefLabel "' + "t" * (TERM + 1) + '" .\n',
        "repeated.ttl": PREFIX + "<u:a> s:broader <u:b> ; s:prefLabel \"a\" .\n" * REPEATS,
        "chain.ttl": PREFIX + "".join("<u:c%d> s:broader <u:c%d> .\n" % (i + 1, i)
                                      for i in range(REPEATS)),
        "long-comment.ttl": "# " + "c" * LONG_LINE + "\n<u:a> <u:p> <u:b> .\n",
    }


def ntriples():
    return {
        "iri-at-limit.nt": "<u:a> <u:" + "i" * (TOKEN - 4) + "> <u:b> .\n",
        "iri-beyond.nt": "<u:a> <u:" + "i" * (TOKEN - 3) + "> <u:b> .\n",
        "concept-iri-at-limit.nt": "<u:" + "i" * (TOKEN - 4) + "> " + BROADER + " <u:b> .\n",
        "long-string.nt": '<u:a> <u:p> "' + "x" * (TOKEN - 3) + '" .\n',
        "label-at-limit.nt": "<u:a> " + LABEL + ' "' + "t" * TERM + '" .\n',
        "label-beyond.nt": "<u:a> " + LABEL + ' "' + "t" * (TERM + 1) + '" .\n',
        "repeated.nt": ("<u:a> " + BROADER + " <u:b> .\n") * REPEATS,
        "chain.nt": "".join("<u:c%d> %s <u:c%d> .\n" % (i + 1, BROADER, i)
                            for i in range(REPEATS)),
        "long-line.nt": "<u:a> " + BROADER + " <u:b>" + " " * LONG_LINE + ".\n",
    }


def csv():
    header = "kind,term,broader\r\n"
    return {
        "field-at-limit.csv": header + 'concept,"' + "f" * (TOKEN - 2) + '",\r\n',
        "term-at-limit.csv": header + 'concept,"' + "t" * TERM + '",\r\n',
        "term-beyond.csv": header + 'concept,"' + "t" * (TERM + 1) + '",\r\n',
        "repeated.csv": header + 'broader,"a","b"\r\n' * REPEATS,
        "chain.csv": header + "".join('broader,"c%d","c%d"\r\n' % (i + 1, i)
                                      for i in range(REPEATS)),
    }


def json():
    def concepts(items):
        return '{"concepts":[\n' + ",\n".join(items) + "\n]}\n"

    return {
        "string-at-limit.json": concepts(['{"term":"' + "s" * (TOKEN - 2) + '","broader":[]}']),
        "term-at-limit.json": concepts(['{"term":"' + "t" * TERM + '","broader":[]}']),
        "term-beyond.json": concepts(['{"term":"' + "t" * (TERM + 1) + '","broader":[]}']),
        "white-space.json": '{"concepts":[' + " \n" * (LONG_LINE // 2) + "]}\n",
        "nested.json": '{"concepts":' + "[" * NESTING + "]" * NESTING + "}\n",
        "repeated.json": concepts(['{"term":"a","broader":["b"]}'] * REPEATS),
        "chain.json": concepts(['{"term":"c%d","broader":["c%d"]}' % (i + 1, i)
                                for i in range(REPEATS)]),
    }


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: near_limit_seeds.py OUT_DIR")
    targets = {"turtle_read_fuzz": turtle(), "ntriples_read_fuzz": ntriples(),
               "csv_read_fuzz": csv(), "json_read_fuzz": json()}
    for target, seeds in targets.items():
        folder = os.path.join(sys.argv[1], target)
        os.makedirs(folder, exist_ok=True)
        for name, text in seeds.items():
            with open(os.path.join(folder, "seed-" + name), "w", encoding="ascii") as out:
                out.write(text)


if __name__ == "__main__":
    main()
