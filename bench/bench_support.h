// Small helpers the benchmarks share: timing a call and reporting tick periods.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

// Runs f(0) ... f(calls - 1) and prints the mean time of one call.
template <typename F>
void Measure(const char* what, int calls, F f) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) f(i);
  std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  std::printf("%-44s %10.3f us\n", what, took.count() / calls);
}

// The value below which a fraction p of `values` lies.
inline double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * values.size()))];
}

// Prints the mean of tick periods (ms) against the level's delay, and the
// spread of their errors.
inline void ReportTickPeriods(const char* what, int level, const std::vector<double>& periods) {
  const int delay = 40 - 3 * level;
  double sum = 0;
  std::vector<double> errors;
  for (double p : periods) {
    sum += p;
    errors.push_back(std::fabs(p - delay));
  }
  const double mean = sum / periods.size();
  std::printf(
      "%s at level %d, Delay(%d): mean tick %.3f ms (%.2f%% of the delay), |error| p50 %.3f p99 "
      "%.3f max %.3f ms, %zu ticks\n",
      what, level, delay, mean, 100 * mean / delay, Percentile(errors, 0.5),
      Percentile(errors, 0.99), Percentile(errors, 1.0), periods.size());
}
