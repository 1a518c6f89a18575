"""Holds the service's descriptions of terms against the export.

Usage: linked_data_check.py PORT < EXPORT_TURTLE

The export, on standard input, was made with --base-uri http://127.0.0.1:PORT/term/. For every
concept in it, each negotiated format of its address must parse (rdflib)
into exactly the export's statements that name it, and the scheme's into
the export's statements about the scheme; and every IRI of the
export but the RDF and SKOS vocabulary must answer 200, asked for as it
stands (no client normalises the path here). Prints one line per problem
and a last line with the counts; exits 1 on any problem, and when the
export holds no concept, so that nothing is not taken for success.
"""
import http.client
import sys

from rdflib import Graph, URIRef
from rdflib.namespace import RDF, SKOS

FORMATS = {"text/turtle": "turtle", "application/n-triples": "nt",
           "application/ld+json": "json-ld"}


def get(port, iri, accept):
    prefix = "http://127.0.0.1:%d" % port
    assert iri.startswith(prefix), iri
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    connection.request("GET", iri[len(prefix):], headers={"Accept": accept})
    reply = connection.getresponse()
    body = reply.read()
    connection.close()
    return reply.status, reply.getheader("Content-Type", ""), body


def main():
    port = int(sys.argv[1])
    whole = Graph()
    whole.parse(data=sys.stdin.buffer.read(), format="turtle")
    problems = []
    concepts = sorted(set(whole.subjects(RDF.type, SKOS.Concept)))
    schemes = sorted(set(whole.subjects(RDF.type, SKOS.ConceptScheme)))
    described = 0
    for concept in concepts:
        expected = {t for t in whole if concept in (t[0], t[2])}
        for accept, syntax in FORMATS.items():
            status, content_type, body = get(port, str(concept), accept)
            if status != 200 or not content_type.startswith(accept):
                problems.append("%s as %s: %d %s" % (concept, accept, status, content_type))
                continue
            found = Graph()
            found.parse(data=body, format=syntax)
            got = set(found)
            if got != expected:
                problems.append("%s as %s: missing %s, extra %s" % (
                    concept, accept, sorted(expected - got), sorted(got - expected)))
            described += 1
    for scheme in schemes:
        expected = {t for t in whole if t[0] == scheme}
        for accept, syntax in FORMATS.items():
            status, _, body = get(port, str(scheme), accept)
            found = Graph()
            if status == 200:
                found.parse(data=body, format=syntax)
            if status != 200 or set(found) != expected:
                problems.append("the scheme %s as %s: %d, %d statements of %d" % (
                    scheme, accept, status, len(set(found) & expected), len(expected)))
    vocabularies = (str(RDF), str(SKOS))
    iris = {n for t in whole for n in (t[0], t[2])
            if isinstance(n, URIRef) and not str(n).startswith(vocabularies)}
    for iri in sorted(iris):
        status, _, _ = get(port, str(iri), "text/html")
        if status != 200:
            problems.append("%s: %d" % (iri, status))
    for problem in problems:
        print(problem)
    print("%d concepts, %d descriptions, %d IRIs answered" % (len(concepts), described, len(iris)))
    return 1 if problems or not concepts else 0


if __name__ == "__main__":
    sys.exit(main())
