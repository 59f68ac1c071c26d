#pragma once

#include <optional>

namespace vantelo {

struct RateSearch {
    double rate = 0.0;
    int evaluations = 0; // how many times the relation was evaluated
};

// rate() with the cost of the search, for benchmarks and tests.
RateSearch solve_rate(double nper, double pmt, double pv, double fv, int due,
                      std::optional<double> guess = std::nullopt);

} // namespace vantelo
