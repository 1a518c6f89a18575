// How nearest_terms (queries.h) chooses among the stored terms, without a
// database: candidates offered one at a time, the nearest kept.
#ifndef ONTOLOGIE_ONTOLOGIE_NEAREST_CHOICE_H_
#define ONTOLOGIE_ONTOLOGIE_NEAREST_CHOICE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ontologie {

class NearestChoice {
 public:
  NearestChoice(std::string_view text, std::size_t limit);

  // The most edits that a suggestion may be away from the text, letter case
  // aside: about one per three letters, at least one.
  std::size_t max_edits() const { return max_edits_; }

  void offer(std::string_view candidate);

  // The nearest candidates offered, at most limit, nearest first: fewest
  // edits letter case aside, then fewest edits, then bytewise; the text
  // itself and a text offered twice only once.
  std::vector<std::string> best() const;

 private:
  struct Candidate {
    std::size_t edits_ignoring_case;
    std::size_t edits;
    std::string text;
    bool operator<(const Candidate& other) const;
  };

  std::string text_;
  std::string folded_;
  std::size_t limit_;
  std::size_t max_edits_;
  std::vector<Candidate> best_;  // sorted, at most limit_
};

// The fewest edits (a byte added, removed, changed, or two neighbours
// swapped) that turn a into b, or cap + 1 when that is more than cap.
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t cap);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_NEAREST_CHOICE_H_
