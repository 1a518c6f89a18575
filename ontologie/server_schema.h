// The server's table definitions, schema/server.sql as it was at build
// time, so that creating the tables needs no file beside the program.
#ifndef ONTOLOGIE_ONTOLOGIE_SERVER_SCHEMA_H_
#define ONTOLOGIE_ONTOLOGIE_SERVER_SCHEMA_H_

namespace ontologie {

extern const char kServerSchema[];

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_SERVER_SCHEMA_H_
