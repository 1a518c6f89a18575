// Entries of the record as JSON, the same for the command line's --format
// json and the web's API. Texts are kept as their bytes; the writer of the
// document decides what becomes of bytes that are not UTF-8.
#ifndef ONTOLOGIE_ONTOLOGIE_CHANGE_JSON_H_
#define ONTOLOGIE_ONTOLOGIE_CHANGE_JSON_H_

#include <nlohmann/json.hpp>

#include "ontologie/changes.h"

namespace ontologie {

// {"action":"add_relation","term":"animal","term_id":1,"other_term":"dog","other_id":2}:
// a term's row has no other_*; a text the record lacks is null.
nlohmann::json change_row_json(const ChangeRow& row);

// {"id":12,"at":"2027-01-04T13:37:29Z","program":"server","account":"...",
// "person":null,"kind":null,"source":null,"target":null,"summary":"...",
// "counts":{"terms_added":1,...},"rows":[...],"more_rows":0}; absent texts
// are null.
nlohmann::json change_entry_json(const ChangeEntry& entry);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_CHANGE_JSON_H_
