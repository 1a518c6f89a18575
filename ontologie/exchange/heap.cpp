#include "ontologie/exchange/heap.h"

#include <cstdlib>  // defines __GLIBC__ with the C library

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ontologie::exchange {

void release_freed_memory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace ontologie::exchange
