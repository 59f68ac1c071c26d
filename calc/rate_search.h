#pragma once

#include <optional>

namespace vantelo {

// The search behind rate() (calc/annuity.h), over x = log(1 + r): a closed form where no
// payment is made, safeguarded Newton on a level loan, and elsewhere the relation's roots
// isolated around its one turning point and closed in on by TOMS 748.

struct RateSearch {
    double rate = 0.0;
    // Of the objectives: the relation and its slope, or a level loan's log annuity, and where
    // rounding placed a root or the turning point, the forms that settle their signs. A check
    // of a sign in those forms, which steers no step of the search, is not counted.
    int evaluations = 0;
};

// rate() with the cost of the search, for benchmarks and tests; fails as rate() does.
RateSearch solve_rate(double nper, double pmt, double pv, double fv, int due,
                      std::optional<double> guess = std::nullopt);

} // namespace vantelo
