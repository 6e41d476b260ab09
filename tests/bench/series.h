#pragma once
// Figures of repeated runs of a benchmark.
#include <algorithm>
#include <vector>

namespace rv::bench {

struct Series {
  std::vector<double> v;
  void Add(double x) { v.push_back(x); }
  double Median() const {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? -1 : s[s.size() / 2];
  }
  double Worst() const { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); }
};

}  // namespace rv::bench
