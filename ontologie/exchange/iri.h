// Term texts inside IRIs. Every byte outside the unreserved characters of an
// IRI (letters, digits, "-", ".", "_", "~") is written as %XX, so any text,
// the empty one included, makes a valid IRI and comes back unchanged.
#ifndef ONTOLOGIE_EXCHANGE_IRI_H_
#define ONTOLOGIE_EXCHANGE_IRI_H_

#include <string>
#include <string_view>

namespace ontologie::exchange {

// True when iri starts with a scheme and its ":" (a letter, then letters,
// digits, "+", "-" or "."), so that it stands on its own, not relative to a
// base.
bool has_scheme(std::string_view iri);

std::string percent_encode(const std::string& text);

// Decodes %XX sequences; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(const std::string& text);

// A term as one path segment of its address: percent_encode(term), with
// one "~" added where that would be empty, "." or "..", or one of those
// followed by tildes. Clients drop an empty segment or resolve a dot
// segment away (browsers take "%2E" for "." as well), so those three
// cannot be addresses; the added tilde keeps "~", ".~" and "..~" apart
// from them. Every other byte stays as percent_encode gives it, which no
// client rewrites.
std::string term_segment(const std::string& term);

// The term a path segment names: percent-decoded, and one trailing "~"
// removed where the text is nothing, "." or ".." followed by tildes. A
// segment sent without the tilde ("." through a client that keeps it, or
// an empty one) names the term it spells.
std::string segment_term(const std::string& segment);

// The term named by the part after the last "/", "#" or ":" of an IRI.
std::string last_segment(const std::string& iri);

// Terms are named under a base URI: a term's IRI is the base URI followed
// by its segment, and the concept scheme's IRI is the base URI without its
// final "/", so that the default base "urn:ontologie:kb/" names the scheme
// urn:ontologie:kb and the term cat urn:ontologie:kb/cat.
std::string concept_iri(const std::string& base_uri, const std::string& term);
std::string scheme_iri(const std::string& base_uri);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_IRI_H_
