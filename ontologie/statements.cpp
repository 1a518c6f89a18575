#include "ontologie/statements.h"

#include <algorithm>

namespace ontologie::sql {

namespace {

std::string bytewise(const std::string& column) { return "CAST(" + column + " AS BINARY)"; }

std::string col(const char* table, const char* column) { return std::string(table) + "." + column; }

// How many stored terms are one step below the row of alias.
std::string specialisation_count(const Layout& layout, const char* alias) {
  return "(SELECT COUNT(DISTINCT " + col("c", layout.specific) + ") FROM " + layout.relations +
         " c JOIN " + layout.terms + " s ON " + col("s", layout.term_id) + " = " +
         col("c", layout.specific) + " WHERE " + col("c", layout.general) + " = " +
         col(alias, layout.term_id) + ")";
}

// One part of the term view: up to limit neighbours one step from the rows
// of the term, in one direction, with their own specialisation counts, in
// lower-case order (ties by identifier) from after a known one.
std::string neighbour_part(const Layout& layout, const std::string& text, int part,
                           std::size_t limit, const std::optional<KeyStart>& after) {
  const char* from = part == 1 ? layout.specific : layout.general;
  const char* to = part == 1 ? layout.general : layout.specific;
  const std::string lower = "LOWER(" + col("n", layout.term) + ")";
  std::string start;
  if (after) {
    const std::string& key = after->quoted_text;
    start = " AND " + lower + " >= " + key + " AND (" + lower + " > " + key + " OR " +
            col("n", layout.term_id) + " > " + std::to_string(after->id) + ")";
  }
  return "(SELECT " + std::to_string(part) + ", " + col("n", layout.term_id) + ", " +
         col("n", layout.term) + ", " + col("t", layout.term) + ", " +
         specialisation_count(layout, "n") + ", 0, " + lower + " FROM " + layout.terms +
         " t JOIN " + layout.relations + " r ON " + col("r", from) + " = " +
         col("t", layout.term_id) + " JOIN " + layout.terms + " n ON " + col("n", layout.term_id) +
         " = " + col("r", to) + " WHERE " + col("t", layout.term) + " = " + text + start +
         " ORDER BY " + lower + ", " + col("n", layout.term_id) + " LIMIT " +
         std::to_string(limit) + ")";
}

// How many stored terms are one step from row t in a direction.
std::string neighbour_count(const Layout& layout, bool up) {
  const char* from = up ? layout.specific : layout.general;
  const char* to = up ? layout.general : layout.specific;
  return "(SELECT COUNT(DISTINCT " + col("n", layout.term_id) + ") FROM " + layout.relations +
         " r JOIN " + layout.terms + " n ON " + col("n", layout.term_id) + " = " + col("r", to) +
         " WHERE " + col("r", from) + " = " + col("t", layout.term_id) + ")";
}

// "FROM relacje r JOIN termy g ON g.ID = r.GENERAL JOIN termy s ON s.ID =
// r.SPECIFIC": a relation with its two terms.
std::string relation_with_terms(const Layout& layout) {
  return std::string(" FROM ") + layout.relations + " r JOIN " + layout.terms + " g ON g." +
         layout.term_id + " = r." + layout.general + " JOIN " + layout.terms + " s ON s." +
         layout.term_id + " = r." + layout.specific;
}

}  // namespace

std::string sorted_terms(const Layout& layout) {
  return std::string("SELECT ") + layout.term + " FROM " + layout.terms + " ORDER BY " +
         bytewise(layout.term);
}

std::string sorted_relation_texts(const Layout& layout) {
  std::string g = std::string("g.") + layout.term;
  std::string s = std::string("s.") + layout.term;
  return "SELECT " + g + ", " + s + relation_with_terms(layout) + " ORDER BY " + bytewise(g) +
         ", " + bytewise(s);
}

std::string rows_of_text(const Layout& layout, const std::string& quoted_text) {
  return std::string("SELECT ") + layout.term_id + ", " + layout.term + " FROM " + layout.terms +
         " WHERE " + layout.term + " = " + quoted_text;
}

std::string texts_ignoring_case(const Layout& layout, const std::string& folded,
                                const std::string& quoted_lower_text) {
  return std::string("SELECT ") + layout.term + " FROM " + layout.terms + " WHERE " + folded +
         " = " + quoted_lower_text;
}

std::string id_list(const std::vector<long long>& ids, std::size_t first, std::size_t last) {
  std::string list = "(";
  for (std::size_t i = first; i < last; ++i) {
    if (i > first) list += ',';
    list += std::to_string(ids[i]);
  }
  return list + ")";
}

std::string texts_of_ids(const Layout& layout, const std::string& id_list) {
  return std::string("SELECT ") + layout.term_id + ", " + layout.term + " FROM " + layout.terms +
         " WHERE " + layout.term_id + " IN " + id_list;
}

std::string steps_from(const Layout& layout, const char* from, const char* to,
                       const std::string& id_list) {
  return std::string("SELECT ") + from + ", " + to + " FROM " + layout.relations + " WHERE " +
         from + " IN " + id_list;
}

std::string steps_to_terms(const Layout& layout, const char* from, const char* to,
                           const std::string& id_list) {
  return std::string("SELECT r.") + from + ", r." + to + ", t." + layout.term + " FROM " +
         layout.relations + " r JOIN " + layout.terms + " t ON t." + layout.term_id + " = r." + to +
         " WHERE r." + from + " IN " + id_list;
}

namespace {

// The steps from the terms in `from_table` (column id) on to stored terms,
// the relation named r and the term reached t; joined in that order, so
// that each step starts from the few terms reached last rather than from
// the whole table of relations.
std::string step_join(const Layout& layout, const char* from, const char* to,
                      const char* from_table) {
  return std::string(" FROM ") + from_table + " JOIN " + layout.relations + " r ON r." + from +
         " = " + from_table + ".id JOIN " + layout.terms + " t ON t." + layout.term_id + " = r." +
         to;
}

// The recursive table `reach` (id, distance) of the terms reached, each once
// at its fewest steps: CYCLE ... RESTRICT drops a row whose term the table
// holds already, and the database adds the rows of one distance per
// iteration. The session's limit on iterations (1000 by default) is lifted
// for the statement, since the walk ends on its own once no new term is
// reached, and a chain may be deeper than that.
std::string reach_table(const Layout& layout, const char* from, const char* to,
                        const std::string& id_list) {
  return std::string(
             "SET STATEMENT max_recursive_iterations = 4294967295 FOR WITH RECURSIVE reach (id, "
             "distance) AS (SELECT ") +
         layout.term_id + ", CAST(0 AS UNSIGNED) FROM " + layout.terms + " WHERE " +
         layout.term_id + " IN " + id_list + " UNION ALL SELECT STRAIGHT_JOIN r." + to +
         ", reach.distance + 1" + step_join(layout, from, to, "reach") + ") CYCLE id RESTRICT ";
}

}  // namespace

std::string reached_levels(const Layout& layout, const char* from, const char* to,
                           const std::string& id_list) {
  return reach_table(layout, from, to, id_list) + "SELECT reach.distance, t." + layout.term +
         " FROM reach JOIN " + layout.terms + " t ON t." + layout.term_id +
         " = reach.id WHERE reach.distance > 0 ORDER BY reach.distance";
}

std::string reached_steps(const Layout& layout, const char* from, const char* to,
                          const std::string& id_list) {
  return reach_table(layout, from, to, id_list) + "SELECT STRAIGHT_JOIN r." + from + ", r." + to +
         ", t." + layout.term + step_join(layout, from, to, "reach");
}

// Driven from the relations, whose primary key leads every lookup of a term
// by its identifier: a join from the terms would need an index on the
// specific term, which the tool's tables lack, and then scan the relations
// once per term. The terms without generalisations come from an anti-join
// against the materialised list of specific terms.
std::string concepts(const Layout& layout) {
  const std::string term(layout.term), id(layout.term_id);
  return "SELECT s." + term + " AS specific_text, g." + term + " AS general_text, r." +
         layout.general + " FROM " + layout.relations + " r LEFT JOIN " + layout.terms +
         " s ON s." + id + " = r." + layout.specific + " LEFT JOIN " + layout.terms + " g ON g." +
         id + " = r." + layout.general + " UNION ALL SELECT " + term + ", NULL, NULL FROM " +
         layout.terms + " WHERE " + id + " NOT IN (SELECT " + layout.specific + " FROM " +
         layout.relations +
         ") ORDER BY CAST(specific_text AS BINARY), CAST(general_text AS BINARY)";
}

std::string count_rows(const char* table) { return std::string("SELECT COUNT(*) FROM ") + table; }

std::string table_columns(const char* terms, const char* relations) {
  return std::string("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS") +
         " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN ('" + terms + "', '" + relations +
         "')";
}

std::string table_engines(const char* terms, const char* relations) {
  return std::string("SELECT TABLE_NAME, ENGINE FROM information_schema.TABLES") +
         " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN ('" + terms + "', '" + relations +
         "')";
}

std::string check_tables(const std::string& table_list) { return "CHECK TABLE " + table_list; }

std::string terms_of_length(const Layout& layout, std::size_t shortest, std::size_t longest) {
  return std::string("SELECT ") + layout.term + " FROM " + layout.terms + " WHERE LENGTH(" +
         layout.term + ") BETWEEN " + std::to_string(shortest) + " AND " + std::to_string(longest);
}

std::string all_terms(const Layout& layout) {
  return std::string("SELECT ") + layout.term_id + ", " + layout.term + " FROM " + layout.terms;
}

std::string all_relations(const Layout& layout) {
  return std::string("SELECT ") + layout.general + ", " + layout.specific + " FROM " +
         layout.relations;
}

std::string all_term_ids(const Layout& layout) {
  return std::string("SELECT ") + layout.term_id + " FROM " + layout.terms;
}

std::string insert_terms_head(const Layout& layout) {
  return std::string("INSERT INTO ") + layout.terms + " (" + layout.term_id + ", " + layout.term +
         ") VALUES ";
}

std::string insert_relations_head(const Layout& layout) {
  return std::string("INSERT INTO ") + layout.relations + " (" + layout.general + ", " +
         layout.specific + ") VALUES ";
}

std::string transactional_table_count(const Layout& layout) {
  return std::string(
             "SELECT COUNT(*) FROM information_schema.TABLES t JOIN "
             "information_schema.ENGINES e ON e.ENGINE = t.ENGINE WHERE "
             "t.TABLE_SCHEMA = DATABASE() AND e.TRANSACTIONS = 'YES' AND "
             "t.TABLE_NAME IN ('") +
         layout.terms + "', '" + layout.relations + "')";
}

std::string delete_all(const char* table) { return std::string("DELETE FROM ") + table; }

std::string count_terms_from(const Layout& layout, long long first_id) {
  return count_rows(layout.terms) + " WHERE " + layout.term_id + " >= " + std::to_string(first_id);
}

std::string lock_both(const Layout& layout) {
  return std::string("LOCK TABLES ") + layout.terms + " WRITE, " + layout.relations + " WRITE";
}

std::string unlock_tables() { return "UNLOCK TABLES"; }

std::string max_term_id(const Layout& layout) {
  return std::string("SELECT MAX(") + layout.term_id + ") FROM " + layout.terms;
}

namespace {

// The file name is a label only: the program's local-data handler feeds
// the rows and opens no file.
std::string load_into(const char* table, const std::string& character_set, const char* first,
                      const char* second) {
  return std::string("LOAD DATA LOCAL INFILE 'rows' INTO TABLE ") + table + " CHARACTER SET " +
         character_set +
         " FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\' LINES TERMINATED BY '\\n' (" + first +
         ", " + second + ")";
}

}  // namespace

std::string load_terms(const Layout& layout, const std::string& character_set) {
  return load_into(layout.terms, character_set, layout.term_id, layout.term);
}

std::string load_relations(const Layout& layout, const std::string& character_set) {
  return load_into(layout.relations, character_set, layout.general, layout.specific);
}

std::string first_warning() { return "SHOW WARNINGS LIMIT 1"; }

std::string index_count(const std::string& quoted_table, const std::string& quoted_index) {
  return "SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
         "DATABASE() AND TABLE_NAME = " +
         quoted_table + " AND INDEX_NAME = " + quoted_index;
}

std::string duplicate_term_texts(const Layout& layout) {
  return std::string("SELECT MIN(") + layout.term + ") FROM " + layout.terms + " GROUP BY " +
         layout.term + " HAVING COUNT(*) > 1 ORDER BY 1 LIMIT 20";
}

std::string add_index(const char* table, const char* index, const char* column) {
  return std::string("ALTER TABLE ") + table + " ADD INDEX " + index + " (" + column + ")";
}

std::string drop_index(const char* table, const char* index) {
  return std::string("ALTER TABLE ") + table + " DROP INDEX " + index;
}

std::string terms_to_innodb(const Layout& layout, const char* drop_first_index,
                            const char* unique_index) {
  std::string statement = std::string("ALTER TABLE ") + layout.terms + " ENGINE=InnoDB, ";
  if (drop_first_index != nullptr)
    statement += std::string("DROP INDEX ") + drop_first_index + ", ";
  return statement + "ADD UNIQUE KEY " + unique_index + " (" + layout.term + ")";
}

std::string to_innodb(const char* table) {
  return std::string("ALTER TABLE ") + table + " ENGINE=InnoDB";
}

const char kFoldedKey[] = "term_folded";

std::string folded_column_facts(const Layout& layout) {
  return std::string(
             "SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, CHARACTER_SET_NAME, COLLATION_NAME, "
             "GENERATION_EXPRESSION, EXTRA FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
             "DATABASE() AND TABLE_NAME = '") +
         layout.terms + "' AND COLUMN_NAME IN ('" + layout.term + "', '" + layout.folded_term +
         "')";
}

std::string folded_key_columns(const Layout& layout) {
  return std::string(
             "SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
             "DATABASE() AND TABLE_NAME = '") +
         layout.terms + "' AND INDEX_NAME = '" + kFoldedKey + "' ORDER BY SEQ_IN_INDEX";
}

// PERSISTENT: the database computes the value as a row is written and
// keeps it in the row, so that the key never needs it computed again;
// INVISIBLE: SELECT * and an INSERT without a column list do not see it.
std::string add_folded_column(const Layout& layout, const std::string& column_type) {
  return std::string("ALTER TABLE ") + layout.terms + " ADD COLUMN " + layout.folded_term + " " +
         column_type + " AS (LOWER(" + layout.term + ")) PERSISTENT INVISIBLE, ADD INDEX " +
         kFoldedKey + " (" + layout.folded_term + ", " + layout.term_id + ")";
}

std::string drop_folded_column(const Layout& layout) {
  return std::string("ALTER TABLE ") + layout.terms + " DROP INDEX IF EXISTS " + kFoldedKey +
         ", DROP COLUMN IF EXISTS " + layout.folded_term;
}

std::string where_all(const std::vector<std::string>& conditions) {
  std::string where;
  for (const std::string& condition : conditions) {
    where += (where.empty() ? " WHERE " : " AND ") + condition;
  }
  return where;
}

std::string terms_with_ids(const Layout& layout) { return all_terms(layout); }

std::string in_term_order(const Layout& layout, std::size_t limit, std::size_t offset) {
  // The server's unique key on the term column gives the order as it
  // stands; a tie-break by identifier would make the database sort every
  // row after the start. The tool's tables may hold a text twice.
  bool unique = &layout == &kServerLayout;
  std::string order = std::string(" ORDER BY ") + layout.term +
                      (unique ? "" : std::string(", ") + layout.term_id) + " LIMIT " +
                      std::to_string(limit);
  return offset > 0 ? order + " OFFSET " + std::to_string(offset) : order;
}

std::string after_entry(const Layout& layout, const std::string& quoted_text, long long id) {
  const std::string term = layout.term;
  // The first test is a range on the key of the term column, so the page
  // costs the same at the middle of the list as at its start; the OR on its
  // own would read the whole table.
  return term + " >= " + quoted_text + " AND (" + term + " > " + quoted_text + " OR " +
         layout.term_id + " > " + std::to_string(id) + ")";
}

std::string from_text(const Layout& layout, const std::string& quoted_text) {
  return std::string(layout.term) + " >= " + quoted_text;
}

std::string text_like(const Layout& layout, const std::string& quoted_pattern) {
  return std::string(layout.term) + " LIKE " + quoted_pattern;
}

std::string bytes_like(const Layout& layout, const std::string& quoted_pattern) {
  return bytewise(layout.term) + " LIKE " + quoted_pattern;
}

std::string bytes_regexp(const Layout& layout, const std::string& quoted_pattern) {
  return bytewise(layout.term) + " REGEXP " + quoted_pattern;
}

std::string bounded_in_time(unsigned seconds, const std::string& statement) {
  return "SET STATEMENT max_statement_time=" + std::to_string(seconds) + " FOR " + statement;
}

std::string folded_term(const Layout& layout, bool folded_column) {
  return folded_column ? std::string(layout.folded_term)
                       : std::string("LOWER(") + layout.term + ")";
}

std::string folded_like(const std::string& folded, const std::string& quoted_pattern) {
  return folded + " LIKE " + quoted_pattern;
}

std::string after_folded(const Layout& layout, const std::string& folded,
                         const std::string& quoted_text, long long id) {
  // As after_entry: the first test is the range, the second the tie.
  return folded + " >= " + quoted_text + " AND (" + folded + " > " + quoted_text + " OR " +
         layout.term_id + " > " + std::to_string(id) + ")";
}

std::string from_folded(const std::string& folded, const std::string& quoted_text) {
  return folded + " >= " + quoted_text;
}

std::string folded_other_initial(const std::string& folded) {
  return "(" + folded + " < '0' OR (" + folded + " >= ':' AND " + folded + " < 'a') OR " + folded +
         " >= '{')";
}

std::string in_folded_order(const Layout& layout, const std::string& folded, std::size_t limit) {
  return " ORDER BY " + folded + ", " + layout.term_id + " LIMIT " + std::to_string(limit);
}

std::string count_at_most(const Layout& layout, const std::string& where, std::size_t most) {
  return std::string("SELECT COUNT(*) FROM (SELECT 1 FROM ") + layout.terms + where + " LIMIT " +
         std::to_string(most) + ") counted";
}

std::string initials(const Layout& layout, bool folded_column) {
  const std::string folded = folded_term(layout, folded_column);
  if (!folded_column) {
    const std::string first = "LOWER(LEFT(" + std::string(layout.term) + ", 1))";
    return "SELECT DISTINCT CASE WHEN " + first + " BETWEEN 'a' AND 'z' THEN " + first + " WHEN " +
           first + " BETWEEN '0' AND '9' THEN '0' ELSE 'other' END, 1 FROM " + layout.terms;
  }
  auto exists = [&layout](const std::string& condition) {
    return std::string("EXISTS (SELECT 1 FROM ") + layout.terms + " WHERE " + condition + ")";
  };
  std::string query;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string initial(1, letter);
    query +=
        "SELECT '" + initial + "', " + exists(folded + " LIKE '" + initial + "%'") + " UNION ALL ";
  }
  query += "SELECT '0', " + exists(folded + " >= '0' AND " + folded + " < ':'") + " UNION ALL ";
  return query + "SELECT 'other', " + exists(folded + " < '0'") + " OR " +
         exists(folded + " >= ':' AND " + folded + " < 'a'") + " OR " + exists(folded + " >= '{'");
}

std::string top_terms(const Layout& layout, const std::string& folded, std::size_t limit) {
  return "SELECT " + col("t", layout.term_id) + ", " + col("t", layout.term) + ", " +
         specialisation_count(layout, "t") + " FROM " + layout.terms +
         " t WHERE NOT EXISTS (SELECT 1 FROM " + layout.relations + " r JOIN " + layout.terms +
         " g ON " + col("g", layout.term_id) + " = " + col("r", layout.general) + " WHERE " +
         col("r", layout.specific) + " = " + col("t", layout.term_id) + " AND " +
         col("r", layout.general) + " <> " + col("r", layout.specific) + ")" +
         in_folded_order(layout, folded, limit);
}

namespace {

std::string term_view_text(const Layout& layout, const std::string& quoted_text, std::size_t limit,
                           const std::optional<KeyStart>& broader_after,
                           const std::optional<KeyStart>& narrower_after) {
  // The parts' own order is lost in the union: the last column restores it.
  return "SELECT 0, " + col("t", layout.term_id) + ", " + col("t", layout.term) + ", " +
         col("t", layout.term) + ", " + neighbour_count(layout, true) + ", " +
         neighbour_count(layout, false) + ", '' FROM " + layout.terms + " t WHERE " +
         col("t", layout.term) + " = " + quoted_text + " UNION ALL " +
         neighbour_part(layout, quoted_text, 1, limit, broader_after) + " UNION ALL " +
         neighbour_part(layout, quoted_text, 2, limit, narrower_after) + " ORDER BY 1, 7, 2";
}

}  // namespace

std::string term_view(const Layout& layout, const std::string& quoted_text, std::size_t limit,
                      const std::optional<KeyStart>& broader_after,
                      const std::optional<KeyStart>& narrower_after) {
  // A later page of a side is asked for seldom enough to be built whole.
  if (broader_after || narrower_after) {
    return term_view_text(layout, quoted_text, limit, broader_after, narrower_after);
  }
  const std::size_t kTermViewsKept = 8;
  // The text but for the term, in the pieces between its places, built
  // once for each layout and limit: it is long, and every term's page and
  // JSON sends it (its building was a fifth of a JSON reply's work).
  struct Built {
    std::string key;
    std::vector<std::string> pieces;
  };
  thread_local std::vector<Built> built;
  std::string key = std::string(layout.terms) + ' ' + layout.term + ' ' + layout.term_id + ' ' +
                    layout.relations + ' ' + layout.general + ' ' + layout.specific + ' ' +
                    std::to_string(limit);
  auto found =
      std::find_if(built.begin(), built.end(), [&key](const Built& b) { return b.key == key; });
  if (found == built.end()) {
    // Callers ask with a limit of their own each, so a few texts are kept;
    // more would mean a caller whose limit varies.
    if (built.size() >= kTermViewsKept) built.clear();
    // The names of tables and columns hold no control character.
    const std::string mark = "\x01";
    Built made{key, {}};
    std::string text = term_view_text(layout, mark, limit, std::nullopt, std::nullopt);
    for (std::size_t start = 0;;) {
      std::size_t at = text.find(mark, start);
      made.pieces.push_back(text.substr(start, at - start));
      if (at == std::string::npos) break;
      start = at + mark.size();
    }
    built.push_back(std::move(made));
    found = built.end() - 1;
  }
  std::string statement = found->pieces.front();
  for (std::size_t i = 1; i < found->pieces.size(); ++i) {
    statement += quoted_text;
    statement += found->pieces[i];
  }
  return statement;
}

std::string data_version(const Layout& layout) {
  const std::string id = layout.term_id;
  return std::string("SELECT (SELECT COUNT(*) FROM ") + layout.terms + "), (SELECT MAX(" + id +
         ") FROM " + layout.terms + "), (SELECT COALESCE(SUM(CRC32(" + layout.term +
         ")), 0) FROM " + layout.terms + "), (SELECT COUNT(*) FROM " + layout.relations +
         "), (SELECT COALESCE(SUM(CRC32(CONCAT(" + layout.general + ", ':', " + layout.specific +
         "))), 0) FROM " + layout.relations + ")";
}

std::string set_edit_author(const std::string& quoted_program, const std::string& quoted_person) {
  return "SET @ontologie_program = " + quoted_program + ", @ontologie_user = " + quoted_person;
}

std::string take_edit_lock(const std::string& quoted_database, int seconds) {
  return "SELECT GET_LOCK(CONCAT('ontologie writes ', " + quoted_database + "), " +
         std::to_string(seconds) + ")";
}

std::string release_edit_lock(const std::string& quoted_database) {
  return "SELECT RELEASE_LOCK(CONCAT('ontologie writes ', " + quoted_database + "))";
}

std::string serializable_next_transaction() {
  return "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE";
}

std::string insert_term(const Layout& layout, const std::string& quoted_text) {
  return std::string("INSERT INTO ") + layout.terms + " (" + layout.term + ") VALUES (" +
         quoted_text + ")";
}

std::string rename_term(const Layout& layout, long long id, const std::string& quoted_text) {
  return std::string("UPDATE ") + layout.terms + " SET " + layout.term + " = " + quoted_text +
         " WHERE " + layout.term_id + " = " + std::to_string(id);
}

std::string delete_term(const Layout& layout, long long id) {
  return std::string("DELETE FROM ") + layout.terms + " WHERE " + layout.term_id + " = " +
         std::to_string(id);
}

namespace {

std::string relation_condition(const Layout& layout, long long general, long long specific) {
  return std::string(" WHERE ") + layout.general + " = " + std::to_string(general) + " AND " +
         layout.specific + " = " + std::to_string(specific);
}

}  // namespace

std::string insert_relation(const Layout& layout, long long general, long long specific) {
  return std::string("INSERT INTO ") + layout.relations + " (" + layout.general + ", " +
         layout.specific + ") VALUES (" + std::to_string(general) + ", " +
         std::to_string(specific) + ")";
}

std::string count_relation(const Layout& layout, long long general, long long specific) {
  return std::string("SELECT COUNT(*) FROM ") + layout.relations +
         relation_condition(layout, general, specific);
}

std::string delete_relation(const Layout& layout, long long general, long long specific) {
  return std::string("DELETE FROM ") + layout.relations +
         relation_condition(layout, general, specific);
}

std::string delete_relations_at(const Layout& layout, const char* column, long long id) {
  return std::string("DELETE FROM ") + layout.relations + " WHERE " + column + " = " +
         std::to_string(id);
}

std::string last_insert_id() { return "SELECT LAST_INSERT_ID()"; }

}  // namespace ontologie::sql
