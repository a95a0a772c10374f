// Submissions per address: each address may send `perMinute` a minute, a
// burst of that many at once at most.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

class RateLimit {
 public:
  explicit RateLimit(int perMinute) : perMinute_(perMinute) {}
  // Whether `address` may submit now (and counts it); otherwise the seconds
  // until it may, in `wait`.
  bool Allow(const std::string& address, int& wait);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point last;
  };
  int perMinute_;
  std::mutex mutex_;
  std::map<std::string, Bucket> buckets_;
};
