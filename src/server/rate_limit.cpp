/*
 * Keeps a token bucket for each address, refilled from the elapsed time only when it is looked at,
 * with one lock over the whole map.
 */
#include "server/rate_limit.h"

#include <cmath>

namespace {

// So many addresses are remembered at most: past it, those whose bucket is
// full again are forgotten.
constexpr size_t MostAddresses = 100000;

}  // namespace

bool RateLimit::Allow(const std::string& address, int& wait) {
  const auto now = std::chrono::steady_clock::now();
  const double perSecond = perMinute_ / 60.0;
  std::lock_guard lock(mutex_);
  auto refill = [&](Bucket& b) {
    const std::chrono::duration<double> gone = now - b.last;
    b.tokens = std::min<double>(perMinute_, b.tokens + gone.count() * perSecond);
    b.last = now;
  };
  if (buckets_.size() >= MostAddresses) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      refill(it->second);
      it = it->second.tokens >= perMinute_ ? buckets_.erase(it) : std::next(it);
    }
    if (buckets_.size() >= MostAddresses) buckets_.clear();
  }
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{static_cast<double>(perMinute_), now});
  Bucket& bucket = it->second;
  if (!fresh) refill(bucket);
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return true;
  }
  // Seconds until the bucket holds one whole token, rounded up so the token is there by then. At
  // 30 a minute, or 0.5 a second, with 0.25 left: 0.75 / 0.5 = 1.5, so 2.
  wait = static_cast<int>(std::ceil((1 - bucket.tokens) / perSecond));
  return false;
}
