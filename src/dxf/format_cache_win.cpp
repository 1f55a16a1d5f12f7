#include <pthread.h>

#include "dxf/format_cache.h"

namespace morvane {

FormatCache& FormatCache::forThisThread() {
  static const pthread_key_t key = [] {
    pthread_key_t created;
    pthread_key_create(&created, [](void* cache) { delete static_cast<FormatCache*>(cache); });
    return created;
  }();
  auto* cache = new FormatCache;
  pthread_setspecific(key, cache);
  return *cache;
}

}  // namespace morvane
