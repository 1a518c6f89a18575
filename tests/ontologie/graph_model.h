// An independent model of the graph commands for small graphs: distances by
// Floyd-Warshall, paths and cycles by exhaustive search. Node i is named
// names[i]; a relation (g, s) says g generalises s.
#ifndef ONTOLOGIE_TESTS_ONTOLOGIE_GRAPH_MODEL_H_
#define ONTOLOGIE_TESTS_ONTOLOGIE_GRAPH_MODEL_H_

#include <string>
#include <utility>
#include <vector>

class GraphModel {
 public:
  GraphModel(std::vector<std::string> names, const std::vector<std::pair<int, int>>& relations);

  // The expected standard output of each command.
  std::string broader(int term) const;
  std::string narrower(int term) const;
  std::string ancestors(int term) const;
  std::string descendants(int term) const;
  std::string paths(int term) const;
  std::string common(int a, int b) const;
  // The cycle lines of check, and the figures of stats.
  std::vector<std::string> cycles() const;
  std::string stats() const;

 private:
  static constexpr int kFar = 1 << 20;
  bool above(int high, int low) const;  // high is a generalisation of low, not the reverse
  std::string closure(int term, bool up) const;
  void extend(std::vector<int>& path, std::vector<std::string>& out) const;
  int chain_above(int term, std::vector<int>& memo) const;

  std::vector<std::string> names_;
  std::vector<std::vector<bool>> up_;   // up_[s][g]: g generalises s
  std::vector<std::vector<int>> dist_;  // fewest steps up, self-relations aside
  std::size_t relations_;
};

#endif  // ONTOLOGIE_TESTS_ONTOLOGIE_GRAPH_MODEL_H_
