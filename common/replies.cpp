/*
 * Holds the text of the reply lines in one place. The header must stay included: its extern
 * declarations give these arrays external linkage, which namespace-scope constants otherwise lack,
 * and without it the other files would not link.
 */
#include "common/replies.h"

namespace common {

const char kTermAdded[] = "ok: term added\n";
const char kTermAlreadyStored[] = "error: term is already in kb\n";
const char kTermNotAdded[] = "error: unable to add this record\n";
const char kTermDeleted[] = "ok: term deleted\n";
const char kTermNotStored[] = "error: term is not in kb\n";
// Both remterm and remrel answer with this line, so rewording it changes both.
const char kRecordNotDeleted[] = "error: unable to delete this record\n";
const char kRelationAdded[] = "ok: relation added\n";
const char kRelationTermsMissing[] = "error: could not add relation\n";
const char kRelationNotAdded[] = "error: unable to add a new record\n";
const char kRelationDeleted[] = "ok: relation deleted\n";
const char kRelationNotDeleted[] = "error: could not delete relation\n";
const char kNoGeneralisation[] = "ok: term has no generalisation\n";
const char kQueryFailed[] = "error: query failed\n";
const char kQueryEmpty[] = "error: query\n";

}  // namespace common
