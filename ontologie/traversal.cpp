/*
 * Turns a direction into the pair of columns to leave from and arrive at, runs one recursive
 * statement and gathers its rows, either into a graph of steps or into batches of texts by
 * distance.
 */
#include "ontologie/traversal.h"

#include "ontologie/statements.h"

namespace ontologie {

namespace {

struct Columns {
  const char* from;
  const char* to;
};

Columns columns_of(const Layout& layout, Direction direction) {
  if (direction == Direction::UP) return {layout.specific, layout.general};
  return {layout.general, layout.specific};
}

}  // namespace

Reach traverse(Database& db, const Layout& layout, Direction direction,
               const std::vector<TermId>& start) {
  Reach reach;
  // The steps carry only the text of the term they arrive at, so the start terms' texts are
  // fetched first. If none is stored, there is nothing to walk.
  for (auto& [id, text] : term_texts(db, layout, start)) reach.text.emplace(id, std::move(text));
  if (reach.text.empty()) return reach;
  Columns c = columns_of(layout, direction);
  db.each_row(sql::reached_steps(layout, c.from, c.to, sql::id_list(start, 0, start.size())),
              [&reach](const Row& row) {
                TermId to = row.number(1);
                reach.next[row.number(0)].push_back(to);
                // A term reached by several steps keeps its first text, as emplace leaves an
                // existing entry alone.
                reach.text.emplace(to, row.text(2));
              });
  return reach;
}

void traverse_levels(
    Database& db, const Layout& layout, Direction direction, const std::vector<TermId>& start,
    const std::function<void(int distance, std::vector<std::string>& texts)>& visit) {
  if (start.empty()) return;
  Columns c = columns_of(layout, direction);
  int level = 0;
  std::vector<std::string> texts;
  db.each_row(sql::reached_levels(layout, c.from, c.to, sql::id_list(start, 0, start.size())),
              [&](const Row& row) {
                int distance = static_cast<int>(row.number(0));
                // Relies on rows coming nearest first. Rows (1, a), (1, b), (2, c) call visit(1,
                // {a, b}) when c arrives, and visit(2, {c}) after the last row. All visits but the
                // last therefore run while rows are still being read.
                if (distance != level && !texts.empty()) {
                  visit(level, texts);
                  texts.clear();
                }
                level = distance;
                texts.emplace_back(row.text(1));
              });
  if (!texts.empty()) visit(level, texts);
}

}  // namespace ontologie
