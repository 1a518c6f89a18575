// The floor of the web service's term API: the statement that a term's
// reply costs (ontologie's own text of it), sent over kept connections, one
// per thread, for a fixed time, every reply's rows read. No request is parsed
// and no JSON is written: what is left is what the service cannot avoid.
#include <mysql.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/loadgen/db_settings.h"
#include "bench/loadgen/latency.h"
#include "bench/loadgen/subcommands.h"
#include "ontologie/browse.h"
#include "ontologie/layout.h"
#include "ontologie/statements.h"

namespace loadgen {

namespace {

struct FloorRun {
  const DbTarget* target;
  const ontologie::Layout* layout;
  long terms;  // the terms asked for are p0 .. p<terms - 1>
  Clock::time_point measure_from;
  Clock::time_point until;
};

struct FloorCounts {
  std::vector<double> samples_us;
  long errors = 0;
};

std::string quoted(MYSQL* db, const std::string& text) {
  std::string escaped(text.size() * 2 + 1, '\0');
  escaped.resize(mysql_real_escape_string(db, escaped.data(), text.data(), text.size()));
  return "'" + escaped + "'";
}

// One statement and all its rows; false when it failed or found no term.
bool term_reply(MYSQL* db, const std::string& statement) {
  if (mysql_real_query(db, statement.data(), statement.size()) != 0) return false;
  MYSQL_RES* result = mysql_use_result(db);
  if (result == nullptr) return false;
  long rows = 0;
  while (mysql_fetch_row(result) != nullptr) ++rows;
  bool fine = mysql_errno(db) == 0 && rows > 0;
  mysql_free_result(result);
  return fine;
}

void floor_connection(const FloorRun& run, unsigned seed, FloorCounts* counts) {
  MYSQL db;
  std::string failure;
  // The service's sessions read no option-file group.
  settings::ConnectOptions how = run.target->how;
  how.option_group = nullptr;
  if (!settings::open_connection(&db, run.target->where, how, &failure)) {
    std::fprintf(stderr, "loadgen web-floor: %s\n", failure.c_str());
    ++counts->errors;
    return;
  }
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> pick(0, run.terms - 1);
  for (Clock::time_point start = Clock::now(); start < run.until; start = Clock::now()) {
    const std::string text = "p" + std::to_string(pick(random));
    // As the service asks: a page of each side and one more, which tells
    // whether more follow.
    bool fine = term_reply(&db, ontologie::sql::term_view(*run.layout, quoted(&db, text),
                                                          ontologie::kMaxBrowseRows + 1));
    if (start < run.measure_from) continue;
    if (!fine) ++counts->errors;
    counts->samples_us.push_back(micros_between(start, Clock::now()));
  }
  mysql_close(&db);
}

}  // namespace

// web-floor --connections N --seconds S --warmup W --terms T [--layout L]:
// one CSV row "floor,term_api,N,requests,0,errors,seconds,throughput_rps,
// p50_us,p99_us".
int web_floor_command(const Options& options) {
  int connections = static_cast<int>(options.number("connections", 1));
  double seconds = options.real("seconds", 3);
  double warmup = options.real("warmup", 0.5);
  long terms = options.number("terms", 0);
  const ontologie::Layout* layout = ontologie::layout_named(options.text("layout", "server"));
  if (layout == nullptr) throw std::invalid_argument("--layout must be server or tool");
  if (connections < 1 || connections > 1024 || terms < 1 || seconds <= 0 || warmup < 0)
    throw std::invalid_argument("--connections 1 to 1024, --terms and --seconds above 0");
  DbTarget target = target_from_environment();
  Clock::time_point now = Clock::now();
  auto after = [now](double s) {
    return now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
  };
  FloorRun run{&target, layout, terms, after(warmup), after(warmup + seconds)};
  std::vector<FloorCounts> counts(connections);
  std::vector<std::thread> threads;
  for (int i = 0; i < connections; ++i)
    threads.emplace_back(floor_connection, std::cref(run), 7919u * (i + 1), &counts[i]);
  for (std::thread& t : threads) t.join();
  std::vector<double> samples;
  long errors = 0;
  for (FloorCounts& c : counts) {
    samples.insert(samples.end(), c.samples_us.begin(), c.samples_us.end());
    errors += c.errors;
  }
  Summary summary = summarize(samples);
  std::printf("floor,term_api,%d,%llu,0,%ld,%.3f,%.1f,%.0f,%.0f\n", connections,
              static_cast<unsigned long long>(summary.count), errors, seconds,
              summary.count / seconds, summary.p50_us, summary.p99_us);
  return options.has("strict") && (errors > 0 || summary.count == 0) ? 2 : 0;
}

}  // namespace loadgen
