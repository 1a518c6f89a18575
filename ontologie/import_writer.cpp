#include "ontologie/import_writer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ontologie/error.h"
#include "ontologie/exchange/text_quote.h"
#include "ontologie/ontology.h"
#include "ontologie/statements.h"

namespace ontologie {
namespace {

// Rows per INSERT stop at about this many bytes, far below the smallest
// packet limit a server is configured with in practice.
const std::size_t kStatementBytes = 1 << 20;
// Rows made at a time for a load: enough to fill the client's packets.
const std::size_t kLoadChunkBytes = 1 << 16;

struct Stored {
  std::unordered_map<std::string, TermId> ids;  // the lowest id of each text
  std::set<std::pair<TermId, TermId>> relations;
  TermId max_id = 0;
};

Stored read_stored(Database& db, const Layout& layout) {
  Stored stored;
  db.each_row(sql::all_terms(layout), [&](const Row& row) {
    TermId id = row.number(0);
    auto [it, added] = stored.ids.emplace(row.text(1), id);
    if (!added && id < it->second) it->second = id;
    if (id > stored.max_id) stored.max_id = id;
  });
  db.each_row(sql::all_relations(layout),
              [&](const Row& row) { stored.relations.emplace(row.number(0), row.number(1)); });
  return stored;
}

// The rows to add: new terms with the identifiers they will get, in the
// document's order, and the relations as identifier pairs. A new term is
// named by its position in the document; when every term is new (a first
// import, or --replace) the identifiers follow the positions and nothing is
// held per term.
struct Rows {
  const exchange::Document* doc = nullptr;
  bool all_new = false;
  TermId first_id = 0;                   // of the document's first term, when all_new
  std::vector<std::uint32_t> positions;  // of the new terms, unless all_new
  std::vector<TermId> ids;               // by position, unless all_new
  std::vector<std::pair<TermId, TermId>> relations;

  std::size_t new_terms() const { return all_new ? doc->terms.size() : positions.size(); }
  std::size_t position(std::size_t i) const { return all_new ? i : positions[i]; }
  TermId id_at(std::size_t position) const {
    return all_new ? first_id + TermId(position) : ids[position];
  }
  TermId term_id(std::size_t i) const { return id_at(position(i)); }
  const std::string& term_text(std::size_t i) const { return doc->terms[position(i)].text; }
};

Rows plan_rows(const exchange::Document& doc, const Stored& stored) {
  Rows rows;
  rows.doc = &doc;
  TermId next = stored.max_id + 1;
  rows.all_new = stored.ids.empty();
  if (rows.all_new) {
    rows.first_id = next;
  } else {
    rows.ids.resize(doc.terms.size());
    for (std::size_t i = 0; i < doc.terms.size(); ++i) {
      auto found = stored.ids.find(doc.terms[i].text);
      if (found != stored.ids.end()) {
        rows.ids[i] = found->second;
      } else {
        rows.ids[i] = next++;
        rows.positions.push_back(std::uint32_t(i));
      }
    }
  }
  rows.relations.reserve(doc.relations.size());
  for (const exchange::SourceRelation& rel : doc.relations) {
    std::pair<TermId, TermId> pair(rows.id_at(rel.general), rows.id_at(rel.specific));
    if (stored.relations.empty() || !stored.relations.count(pair)) rows.relations.push_back(pair);
  }
  // In the order of the relations' key, so that the database appends to its
  // index instead of inserting all over it: loading them in the document's
  // order took a third longer.
  std::sort(rows.relations.begin(), rows.relations.end());
  return rows;
}

// Sends the rows as multi-row INSERTs; values(i) is the tuple of row i.
template <typename Values>
void insert_rows(Database& db, const std::string& head, std::size_t count, Values values,
                 exchange::Progress& progress) {
  std::string statement;
  std::size_t in_statement = 0;
  auto send = [&] {
    db.execute(statement);
    progress.add(in_statement);
    statement.clear();
    in_statement = 0;
  };
  for (std::size_t i = 0; i < count; ++i) {
    statement += in_statement == 0 ? head : ",";
    statement += values(i);
    ++in_statement;
    if (statement.size() >= kStatementBytes) send();
  }
  if (in_statement > 0) send();
}

// text as a field of LOAD DATA's default format: tab between fields,
// backslash escapes.
void append_field(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
}

// Streams the rows through one LOAD DATA LOCAL INFILE: the rows travel as
// one stream instead of many statements, which the database takes at its
// loading speed. line(i, out) appends row i without its line end. Returns
// false, having changed nothing, when the server does not take local data.
template <typename Line>
bool load_rows(Database& db, const std::string& statement, std::size_t count, Line line,
               exchange::Progress& progress) {
  std::size_t next = 0;
  auto source = [&](std::string& out) {
    std::size_t first = next;
    while (next < count && out.size() < kLoadChunkBytes) {
      line(next++, out);
      out += '\n';
    }
    progress.add(next - first);
    return next > first;
  };
  std::optional<unsigned long long> added = db.load_local(statement, source);
  if (!added) return false;
  // The server skips a row it cannot add (a key taken meanwhile) with a
  // warning where an INSERT would fail; the import fails all the same.
  if (*added != count) {
    std::string why = db.first_warning();
    if (why.empty())
      why = "it added " + std::to_string(*added) + " of " + exchange::counted(count, "row");
    throw Error(ErrorKind::database_refused, "the database refused a statement: " + why);
  }
  return true;
}

void write_terms(Database& db, const Layout& layout, const Rows& rows,
                 exchange::Progress& progress) {
  if (rows.new_terms() == 0) return;
  if (load_rows(
          db, sql::load_terms(layout, db.character_set()), rows.new_terms(),
          [&](std::size_t i, std::string& out) {
            out += std::to_string(rows.term_id(i));
            out += '\t';
            append_field(out, rows.term_text(i));
          },
          progress))
    return;
  insert_rows(
      db, sql::insert_terms_head(layout), rows.new_terms(),
      [&](std::size_t i) {
        return "(" + std::to_string(rows.term_id(i)) + "," + db.quote(rows.term_text(i)) + ")";
      },
      progress);
}

void write_relations(Database& db, const Layout& layout, const Rows& rows,
                     exchange::Progress& progress) {
  if (rows.relations.empty()) return;
  if (load_rows(
          db, sql::load_relations(layout, db.character_set()), rows.relations.size(),
          [&](std::size_t i, std::string& out) {
            out += std::to_string(rows.relations[i].first);
            out += '\t';
            out += std::to_string(rows.relations[i].second);
          },
          progress))
    return;
  insert_rows(
      db, sql::insert_relations_head(layout), rows.relations.size(),
      [&](std::size_t i) {
        return "(" + std::to_string(rows.relations[i].first) + "," +
               std::to_string(rows.relations[i].second) + ")";
      },
      progress);
}

void write_rows(Database& db, const Layout& layout, const Rows& rows,
                exchange::Progress& progress) {
  write_terms(db, layout, rows, progress);
  write_relations(db, layout, rows, progress);
}

unsigned long long count_rows(Database& db, const char* table) {
  return db.number(sql::count_rows(table));
}

void remove_all(Database& db, const Layout& layout, ImportPlan& plan) {
  plan.removed_relations = db.execute(sql::delete_all(layout.relations));
  plan.removed_terms = db.execute(sql::delete_all(layout.terms));
}

// After a failed write on the tool's layout: which of the planned rows the
// tables hold now. MyISAM keeps every row written before the failing one.
std::string written_report(Database& db, const Layout& layout, const ImportPlan& plan,
                           const Rows& rows, bool replace) {
  try {
    unsigned long long terms = 0, relations = 0;
    if (rows.new_terms() > 0) terms = db.number(sql::count_terms_from(layout, rows.term_id(0)));
    std::set<std::pair<TermId, TermId>> present;
    db.each_row(sql::all_relations(layout),
                [&](const Row& row) { present.emplace(row.number(0), row.number(1)); });
    for (const auto& pair : rows.relations) relations += present.count(pair);
    std::string report = "written before the failure: ";
    if (replace)
      report += "the removal of " + exchange::counted(plan.removed_terms, "term") + " and " +
                exchange::counted(plan.removed_relations, "relation") + ", ";
    report += std::to_string(terms) + " of " + exchange::counted(rows.new_terms(), "new term");
    if (terms > 0 && terms <= rows.new_terms())
      report += " (in the file's order up to \"" + rows.term_text(terms - 1) + "\")";
    return report + ", " + std::to_string(relations) + " of " +
           exchange::counted(rows.relations.size(), "new relation");
  } catch (const Error& failure) {
    return std::string("what was written could not be read back: ") + failure.what();
  }
}

}  // namespace

bool transactional_tables(Database& db, const Layout& layout) {
  return db.number(sql::transactional_table_count(layout)) == 2;
}

ImportPlan import_document(Database& db, const Layout& layout, const exchange::Document& doc,
                           bool replace, bool dry_run, exchange::Progress& progress,
                           const ChangeNote& note) {
  // The whole import is one entry of the record, and one transaction or
  // the time of one lock.
  std::unique_ptr<Change> change;
  if (!dry_run) change = std::make_unique<Change>(db, layout, note);
  const bool transactional = change ? change->transactional() : transactional_tables(db, layout);
  ImportPlan plan;
  Stored stored;
  Rows rows;
  bool writing = false;
  try {
    if (replace) {
      plan.removed_terms = count_rows(db, layout.terms);
      plan.removed_relations = count_rows(db, layout.relations);
      stored.max_id = db.number(sql::max_term_id(layout));
    } else {
      stored = read_stored(db, layout);
    }
    rows = plan_rows(doc, stored);
    plan.new_terms = rows.new_terms();
    plan.new_relations = rows.relations.size();
    if (dry_run) return plan;
    writing = true;
    if (replace) remove_all(db, layout, plan);
    write_rows(db, layout, rows, progress);
  } catch (const Error& failure) {
    // Only MyISAM keeps what a failed write wrote, which the message says.
    if (transactional || !writing) throw;
    std::string report = written_report(db, layout, plan, rows, replace);
    change.reset();
    throw Error(failure.kind(), std::string(failure.what()) + "; " + report);
  }
  change->commit();
  progress.done();
  return plan;
}

}  // namespace ontologie
