// The two table layouts that share the tables termy and relacje, named
// once: the command tool's (which creates its tables itself) and the
// knowledge-base server's (created by server.sql), with the longest term
// that each stores. Every program builds its statements from these names;
// `loadgen layout` hands them to scripts.
#ifndef ONTOLOGIE_SCHEMA_LAYOUTS_H_
#define ONTOLOGIE_SCHEMA_LAYOUTS_H_

#include <cstddef>

namespace schema {

inline constexpr char kTerms[] = "termy";
inline constexpr char kRelations[] = "relacje";

// The server's: termy (ID_Termu, Term) and relacje (ID_Termu1 the more
// general term, ID_Termu2 the more specific one), columns in this order.
namespace server_layout {
inline constexpr char kId[] = "ID_Termu";
inline constexpr char kTerm[] = "Term";
inline constexpr char kGeneral[] = "ID_Termu1";
inline constexpr char kSpecific[] = "ID_Termu2";
// The longest term: the width of Term in server.sql and what the server's
// statement buffers hold (common/statements.h).
inline constexpr int kLongestTerm = 78;
}  // namespace server_layout

// The tool's: termy (Term, ID_Term) and relacje (ID_TermGen the more
// general term, ID_TermSpec the more specific one).
namespace tool_layout {
inline constexpr char kTerm[] = "Term";
inline constexpr char kId[] = "ID_Term";
inline constexpr char kGeneral[] = "ID_TermGen";
inline constexpr char kSpecific[] = "ID_TermSpec";
// The longest term: the width of the Term column that the tool creates.
inline constexpr int kLongestTerm = 60;
}  // namespace tool_layout

// A text joined from literals by the compiler, so that a statement built
// from the names above still has a size known at compile time.
template <std::size_t N>
struct Literal {
  char text[N] = {};
  // The length without the NUL, as sizeof a literal minus one.
  static constexpr std::size_t length() { return N - 1; }
  constexpr operator const char*() const { return text; }  // NOLINT: stands for a literal
};

template <std::size_t M, std::size_t N>
constexpr void append(char (&to)[M], std::size_t& at, const char (&part)[N]) {
  for (std::size_t i = 0; i + 1 < N; ++i) to[at++] = part[i];
}

template <std::size_t... N>
constexpr Literal<(N + ... + 1) - sizeof...(N)> join(const char (&... parts)[N]) {
  Literal<(N + ... + 1) - sizeof...(N)> joined;
  std::size_t at = 0;
  (append(joined.text, at, parts), ...);
  return joined;
}

}  // namespace schema

#endif  // ONTOLOGIE_SCHEMA_LAYOUTS_H_
