// The allocator keeps what is freed in the middle of its heap for later
// allocations, so a reader that frees its own copy of a large file before
// building the next one would hold both at once without this.
#ifndef ONTOLOGIE_EXCHANGE_HEAP_H_
#define ONTOLOGIE_EXCHANGE_HEAP_H_

namespace ontologie::exchange {

// Returns the heap's free pages to the system.
void release_freed_memory();

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_HEAP_H_
