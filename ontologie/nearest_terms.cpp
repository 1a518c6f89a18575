/*
 * Finds stored terms that resemble a text: those equal to it apart from ASCII letter case, and
 * those a few edits away. For the second, the text's length gives a limit on edits, the limit
 * gives a range of lengths to query, and each row goes through NearestChoice, which keeps a short
 * sorted list. The database only narrows the candidates; the final comparison is made here on
 * bytes.
 */
#include <algorithm>
#include <tuple>

#include "ontologie/nearest_choice.h"
#include "ontologie/ontology.h"
#include "ontologie/queries.h"
#include "ontologie/statements.h"

namespace ontologie {

namespace {

std::size_t difference(std::size_t a, std::size_t b) { return a > b ? a - b : b - a; }

}  // namespace

// Optimal string alignment: the edit distance that also counts swapping two
// neighbours as one edit, row by row, giving up once a whole row exceeds
// the cap.
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t cap) {
  // Each edit changes the length by at most one, so the difference in lengths is a lower bound on
  // the distance.
  if (difference(a.size(), b.size()) > cap) return cap + 1;
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    std::size_t row_least = current[0];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t changed = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, changed});
      // For "kot" and "kto" at i = 3, j = 3 the last two letters are crossed, so the cost is
      // before[1] + 1 = 1, where single changes would need 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
      row_least = std::min(row_least, current[j]);
    }
    // Later rows cannot come back under the cap, even by a swap that skips this row: the least
    // value rises by at most one per row, so the row above holds at least cap, and the swap adds
    // one.
    if (row_least > cap) return cap + 1;
    // The three rows rotate: before takes row i - 1, previous takes row i, and current gets the
    // oldest row to overwrite. The order of the two swaps matters.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return std::min(previous[b.size()], cap + 1);
}

bool NearestChoice::Candidate::operator<(const Candidate& other) const {
  return std::tie(edits_ignoring_case, edits, text) <
         std::tie(other.edits_ignoring_case, other.edits, other.text);
}

// The limit on edits is (length + 1) / 3 rounded down, but at least 1: 4 bytes allow 1 edit, 5
// allow 2, 8 allow 3.
NearestChoice::NearestChoice(std::string_view text, std::size_t limit)
    : text_(text),
      folded_(folded_ascii(text)),
      limit_(limit),
      max_edits_(std::max<std::size_t>(1, (text.size() + 1) / 3)) {}

void NearestChoice::offer(std::string_view candidate) {
  // A limit of 0 must leave here, because the check below would call back() on an empty list.
  if (limit_ == 0 || candidate == text_) return;
  std::size_t ignoring_case = edit_distance(folded_, folded_ascii(candidate), max_edits_);
  if (ignoring_case > max_edits_) return;
  // Saves the second distance for a candidate that cannot enter a full list. A tie goes on, since
  // edits and text may still place it higher.
  if (best_.size() == limit_ && ignoring_case > best_.back().edits_ignoring_case) return;
  // The cap is the sum of both lengths, which no distance exceeds, so this is the exact count.
  Candidate offered{ignoring_case, edit_distance(text_, candidate, text_.size() + candidate.size()),
                    std::string(candidate)};
  auto at = std::lower_bound(best_.begin(), best_.end(), offered);
  // Equal texts have equal counts, so a repeat lands exactly on its earlier entry.
  if (at != best_.end() && at->text == offered.text) return;  // a text stored twice
  best_.insert(at, std::move(offered));
  if (best_.size() > limit_) best_.pop_back();
}

std::vector<std::string> NearestChoice::best() const {
  std::vector<std::string> texts;
  for (const Candidate& candidate : best_) texts.push_back(candidate.text);
  return texts;
}

std::vector<std::string> terms_ignoring_case(Database& db, const Layout& layout,
                                             std::string_view text) {
  // The database's LOWER folds more than A to Z on some columns, and its
  // comparison may ignore more than case; the one here does neither. The
  // text is folded here: the session's texts are bytes, which LOWER leaves
  // as they are.
  std::string wanted = folded_ascii(text);
  std::vector<std::string> found;
  with_folded(db, layout, [&](const std::string& folded) {
    // with_folded may run this a second time after a failed first query, so each run starts from
    // an empty list.
    found.clear();
    each_row_of_text(db, sql::texts_ignoring_case(layout, folded, db.quote(wanted)),
                     [&](const Row& row) {
                       if (folded_ascii(row.text(0)) == wanted) found.emplace_back(row.text(0));
                     });
  });
  std::sort(found.begin(), found.end());
  // unique drops only adjacent repeats and therefore relies on the sort above.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::vector<std::string> nearest_terms(Database& db, const Layout& layout, std::string_view text,
                                       std::size_t limit) {
  NearestChoice choice(text, limit);
  // The guard keeps the unsigned subtraction from wrapping. A text of 5 bytes allows 2 edits, so
  // lengths 3 to 7 are queried.
  std::size_t shortest = text.size() > choice.max_edits() ? text.size() - choice.max_edits() : 0;
  if (limit == 0 || shortest > layout.max_term_length) return {};
  std::size_t longest = text.size() + choice.max_edits();
  db.each_row(sql::terms_of_length(layout, shortest, longest),
              [&choice](const Row& row) { choice.offer(row.text(0)); });
  return choice.best();
}

}  // namespace ontologie
