// The floor that the server cannot beat: each knowledge-base command done
// straight against the database with the statements the server sends, on a
// connection opened and closed for that one command. Nothing is logged and
// no request is parsed; replies are the server's, so the same mix checks both.
#ifndef ONTOLOGIE_BENCH_LOADGEN_KB_DIRECT_H_
#define ONTOLOGIE_BENCH_LOADGEN_KB_DIRECT_H_

#include <mysql.h>

#include <string>

#include "bench/loadgen/db_settings.h"
#include "bench/loadgen/executor.h"

namespace loadgen {

class KbDirect : public Executor {
 public:
  explicit KbDirect(const DbTarget& target) : target_(target) {}

  // False only when no connection could be opened.
  bool run(const Request& request, std::string* reply, std::string* error) override;

 private:
  void insterm(MYSQL* db, const Request& request, std::string* reply);
  void remterm(MYSQL* db, const Request& request, std::string* reply);
  void insrel(MYSQL* db, const Request& request, std::string* reply);
  void remrel(MYSQL* db, const Request& request, std::string* reply);
  void general(MYSQL* db, const Request& request, std::string* reply);

  DbTarget target_;
};

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_KB_DIRECT_H_
