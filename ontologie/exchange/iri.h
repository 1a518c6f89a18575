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

// The part after the last "/", "#" or ":" of an IRI, decoded.
std::string last_segment(const std::string& iri);

// The IRI of a term in the scheme at `base`: base + "/" + encoded text.
std::string concept_iri(const std::string& base, const std::string& term);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_IRI_H_
