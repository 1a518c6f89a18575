#include "web/database_work.h"

#include <sys/socket.h>

#include <condition_variable>
#include <list>
#include <mutex>

namespace web {

namespace {

// One for each thread that ever did work, kept for the program's life:
// the threads are the fixed workers.
struct Slot {
  DatabaseWork::Entry work;
  int stops = 0;  // under way, which hold its end back
};

std::mutex registry_mutex;
std::condition_variable stop_done;
std::list<Slot> slots;

Slot& own_slot() {
  thread_local Slot* slot = nullptr;
  if (slot == nullptr) {
    std::lock_guard<std::mutex> lock(registry_mutex);
    slot = &slots.emplace_back();
  }
  return *slot;
}

}  // namespace

DatabaseWork::DatabaseWork(const ClientWatch* client, ontologie::Database& db, bool writer) {
  Slot& slot = own_slot();
  Entry entry{true, client, db.connection_id(), db.socket(), writer};
  std::unique_lock<std::mutex> lock(registry_mutex);
  stop_done.wait(lock, [&slot] { return slot.stops == 0; });
  outer_ = slot.work;
  slot.work = entry;
}

DatabaseWork::~DatabaseWork() {
  Slot& slot = own_slot();
  std::unique_lock<std::mutex> lock(registry_mutex);
  stop_done.wait(lock, [&slot] { return slot.stops == 0; });
  slot.work = outer_;
}

void stop_work_of(const ClientWatch& client,
                  const std::function<void(unsigned long connection, bool writer)>& stop) {
  std::unique_lock<std::mutex> lock(registry_mutex);
  // Slots are only ever added, so the walk survives the unlocking.
  for (Slot& slot : slots) {
    if (!slot.work.active || slot.work.client != &client) continue;
    DatabaseWork::Entry work = slot.work;
    ++slot.stops;
    lock.unlock();
    stop(work.connection, work.writer);
    lock.lock();
    --slot.stops;
    stop_done.notify_all();
  }
}

void break_all_work(bool writer) {
  std::lock_guard<std::mutex> lock(registry_mutex);
  for (Slot& slot : slots) {
    if (slot.work.active && slot.work.writer == writer && slot.work.socket >= 0) {
      ::shutdown(slot.work.socket, SHUT_RDWR);
    }
  }
}

}  // namespace web
