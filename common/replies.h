// The reply lines of the commands (commands.h says which command gives
// which), each ending in LF, so that a client that must answer as the
// server does takes them from here.
#ifndef ONTOLOGIE_COMMON_REPLIES_H_
#define ONTOLOGIE_COMMON_REPLIES_H_

namespace common {

extern const char kTermAdded[];
extern const char kTermAlreadyStored[];
extern const char kTermNotAdded[];
extern const char kTermDeleted[];
extern const char kTermNotStored[];
extern const char kRecordNotDeleted[];
extern const char kRelationAdded[];
extern const char kRelationTermsMissing[];
extern const char kRelationNotAdded[];
extern const char kRelationDeleted[];
extern const char kRelationNotDeleted[];
extern const char kNoGeneralisation[];
extern const char kQueryFailed[];
extern const char kQueryEmpty[];

}  // namespace common

#endif  // ONTOLOGIE_COMMON_REPLIES_H_
