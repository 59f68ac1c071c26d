// The four annuity functions on arbitrary doubles and dues. The first byte picks the
// function, the second is the due (any small integer), then come its doubles in its own
// order. Checks that each gives a finite result (a rate above −100 %) or the
// invalid-argument error and nothing else, that a result satisfies the relation (below
// −100 % only with a whole term), and that present value, payment and periods give the
// error only where no result fits a double (below −100 %, periods may refuse any term).
// A rate is checked against the relation in a form that does not cancel, where doubles and
// even extended precision would see zeros that are none; and a rate refused must not be one
// that the same form clearly shows.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "calc/annuity.h"
#include "calc/errors.h"
#include "fuzz_support.h"

namespace vantelo::fuzzing {
namespace {

struct Loan {
    double rate, nper, pmt, pv, fv;
    int due;
    std::optional<double> guess;
};

using ClosedForm = long double (*)(const Loan&);

std::string describe(const char* function, const Loan& l) {
    std::ostringstream out;
    out.precision(17);
    out << function << ": rate " << l.rate << ", nper " << l.nper << ", pmt " << l.pmt << ", pv "
        << l.pv << ", fv " << l.fv << ", due " << l.due;
    if (l.guess) {
        out << ", guess " << *l.guess;
    }
    return out.str();
}

// (1+r)^n and (1+r)^n − 1 in extended precision. Below −100 % they are real only for a whole
// n, negative for an odd one: NaN for any other n.
struct Growth {
    long double power, minus_one;
};

Growth growth(long double r, long double n) {
    if (r < -1) {
        if (n != std::floor(n)) {
            return {NAN, NAN};
        }
        const long double u = n * std::log(-1 - r);
        if (std::fmod(n, 2.0L) == 0) {
            return {std::exp(u), std::expm1(u)};
        }
        return {-std::exp(u), -1 - std::exp(u)};
    }
    const long double u = n * std::log1p(r);
    return {std::exp(u), std::expm1(u)};
}

// The relation's value over the sum of its terms' sizes, in extended precision; NaN
// where extended precision cannot tell (a term beyond its range).
long double relative_residual(const Loan& l) {
    using ld = long double;
    const ld r = l.rate, n = l.nper;
    ld terms[3];
    if (r == 0) {
        terms[0] = l.pv;
        terms[1] = static_cast<ld>(l.pmt) * n;
    } else {
        const Growth g = growth(r, n);
        terms[0] = l.pv * g.power;
        terms[1] = l.pmt * (l.due != 0 ? 1 + r : 1) * g.minus_one / r;
    }
    terms[2] = l.fv;
    const ld size = std::fabs(terms[0]) + std::fabs(terms[1]) + std::fabs(terms[2]);
    if (!std::isfinite(size) || !std::isnormal(size)) {
        return NAN;
    }
    return std::fabs(terms[0] + terms[1] + terms[2]) / size;
}

// The closed forms of present value, payment and periods in extended precision, whose
// range holds every product of a few doubles; NaN or an infinity where there is no result.
long double closed_present_value(const Loan& l) {
    using ld = long double;
    const ld r = l.rate, n = l.nper;
    if (r == 0) {
        return -l.fv - l.pmt * n;
    }
    const Growth g = growth(r, n);
    return -(l.fv + l.pmt * (l.due != 0 ? 1 + r : 1) * g.minus_one / r) / g.power;
}

long double closed_payment(const Loan& l) {
    using ld = long double;
    const ld r = l.rate, n = l.nper;
    if (r == 0) {
        return -(static_cast<ld>(l.pv) + l.fv) / n;
    }
    const Growth g = growth(r, n);
    return -(l.pv * g.power + l.fv) / ((l.due != 0 ? 1 + r : 1) * g.minus_one / r);
}

// Below −100 % a term is whole or none, and a logarithm cannot tell whether a whole one
// solves the relation exactly: NaN there, which leaves the error allowed.
long double closed_periods(const Loan& l) {
    using ld = long double;
    const ld r = l.rate;
    if (r == 0) {
        return -(static_cast<ld>(l.pv) + l.fv) / l.pmt;
    }
    // (1+r)^n = (c − fv)/(c + pv). Where either nearly cancels, even its sign is not sure.
    const ld c = l.pmt * (l.due != 0 ? 1 + r : 1) / r;
    const ld numerator = c - l.fv, denominator = c + l.pv;
    if (std::fabs(numerator) < 1e-6L * (std::fabs(c) + std::fabs(l.fv)) ||
        std::fabs(denominator) < 1e-6L * (std::fabs(c) + std::fabs(l.pv))) {
        return NAN;
    }
    return std::log(numerator / denominator) / std::log1p(r);
}

// The result put in as the unknown must satisfy the relation, or be a result below the
// normal doubles (its relative precision lost to underflow) whose exact value, the closed
// form where there is one, is that small too.
void check_result(const char* function, Loan loan, double Loan::*unknown, double result,
                  long double tolerance, ClosedForm closed_form = nullptr) {
    check(std::isfinite(result), describe(function, loan) + ": a result that is not finite");
    loan.*unknown = result;
    check(!(loan.rate < -1 && loan.nper != std::floor(loan.nper)),
          describe(function, loan) + ": a result below -100 % for a term that is not whole");
    if (!(relative_residual(loan) > tolerance)) {
        return;
    }
    const bool underflow = !std::isnormal(result) && closed_form != nullptr &&
                           std::fabs(closed_form(loan)) <= 2 * std::numeric_limits<double>::min();
    check(underflow, describe(function, loan) + ": the result misses the relation");
}

// The invalid-argument error is right only where an input is not finite or no result fits
// a double: where the closed form gives one well inside the range, the function must give
// it.
void check_no_result(const char* function, const Loan& loan, ClosedForm closed_form) {
    for (double v : {loan.rate, loan.nper, loan.pmt, loan.pv, loan.fv}) {
        if (!std::isfinite(v)) {
            return;
        }
    }
    const long double expected = closed_form(loan);
    std::ostringstream out;
    out << describe(function, loan) << ": an error where the result is " << expected;
    check(!(std::fabs(expected) <= std::numeric_limits<double>::max() / 4), out.str());
}

// The relation at x = log(1 + r) in a form whose terms cancel only where the relation does,
// in extended precision: its value in units of a bound on its rounding (the sum of its terms'
// sizes, each weighted by the rounding its exponentials take from their arguments), with that
// bound 1, or both 0. Summing pv·(1+r)^n and the payments' growth apart, as the closed forms
// do, leaves rounding alone where their coefficients cancel (pv + pmt = 0 due at the start):
// there even extended precision sees a zero. Times e^x − 1 the relation is Σ c·e^(a·x) over
// a = n + 1, n, 1 and 0 with coefficients that sum to 0,
//     due at the end:   pv, pmt − pv, fv, −(pmt + fv);
//     due at the start: pv + pmt, −pv, fv − pmt, −fv;
// and with the exponents in rising order of a·x, by parts, Σ C_i·e^(b_(i−1))·expm1(b_i − b_(i−1)),
// C_i the sum of the coefficients from the i-th on: only the C_i carry a sign. Each term is
// held as its logarithm, from the top one down, so that no size leaves the range.
struct Settled {
    long double value, size;
};

Settled settled_relation(const Loan& l, long double x) {
    using ld = long double;
    if (x == 0) {
        const ld size = std::fabs(static_cast<ld>(l.pv)) +
                        std::fabs(static_cast<ld>(l.pmt) * l.nper) + std::fabs(l.fv);
        const ld value = l.pv + static_cast<ld>(l.pmt) * l.nper + l.fv;
        return size == 0 ? Settled{0, 0} : Settled{value / size, 1};
    }
    // The exponent of_n·n + plus, and its coefficient as a whole combination of pv, pmt and
    // fv: the sums of coefficients then cancel exactly what they cancel (pv − pv), however
    // far apart the sizes of the inputs.
    struct Power {
        int of_n, plus;
        int of_pv, of_pmt, of_fv;
    };
    const int starts = l.due != 0 ? 1 : 0;
    Power powers[4] = {{1, 1, 1, starts, 0},
                       {1, 0, -1, 1 - starts, 0},
                       {0, 1, 0, -starts, 1},
                       {0, 0, 0, starts - 1, -1}};
    const auto rise = [&](const Power& from, const Power& to) {
        return ((to.of_n - from.of_n) * static_cast<ld>(l.nper) + (to.plus - from.plus)) * x;
    };
    for (int i = 1; i < 4; ++i) {
        for (int j = i; j > 0 && rise(powers[j - 1], powers[j]) < 0; --j) {
            std::swap(powers[j - 1], powers[j]);
        }
    }
    // C_i, the gaps g_i and their sums G_(i−1) below the i-th, for i = 1, 2, 3.
    ld tail[4] = {};
    for (int i = 1; i <= 3; ++i) {
        int of_pv = 0, of_pmt = 0, of_fv = 0;
        for (int k = i; k < 4; ++k) {
            of_pv += powers[k].of_pv;
            of_pmt += powers[k].of_pmt;
            of_fv += powers[k].of_fv;
        }
        tail[i] = of_pv * static_cast<ld>(l.pv) + of_pmt * static_cast<ld>(l.pmt) +
                  of_fv * static_cast<ld>(l.fv);
    }
    ld gap[4] = {}, below[4] = {};
    for (int i = 1; i <= 3; ++i) {
        gap[i] = rise(powers[i - 1], powers[i]);
        below[i] = i > 1 ? below[i - 1] + gap[i - 1] : 0;
    }
    // log of term i over the top term's scale: log |C_i| + (G_(i−1) − G_2) + log expm1(g_i).
    ld logs[4] = {};
    bool present[4] = {};
    ld top = -INFINITY;
    for (int i = 1; i <= 3; ++i) {
        if (tail[i] == 0 || gap[i] == 0) {
            continue;
        }
        const ld g = gap[i]; // below 0 only by rounding, for exponents all but equal
        const ld log_rise =
            g > 40 ? g + std::log1p(-std::exp(-g)) : std::log(std::fabs(std::expm1(g)));
        ld lowered = 0; // G_(i−1) − G_2, summed from the top so that no large sums cancel
        for (int j = i; j < 3; ++j) {
            lowered -= gap[j];
        }
        logs[i] = std::log(std::fabs(tail[i])) + lowered + log_rise;
        present[i] = true;
        top = std::max(top, logs[i]);
    }
    if (top == -INFINITY) {
        return {0, 0};
    }
    ld value = 0, size = 0;
    for (int i = 1; i <= 3; ++i) {
        if (!present[i]) {
            continue;
        }
        const ld magnitude = std::exp(logs[i] - top);
        const ld sign = (tail[i] > 0) == (gap[i] > 0) ? 1 : -1;
        value += sign * magnitude;
        size += magnitude == 0 ? 0 : magnitude * (1 + std::fabs(gap[i]) + std::fabs(below[i]));
    }
    if (x < 0) {
        value = -value;
    }
    return {value / size, 1};
}

// The settled relation vanishes within a few hundred roundings of a double's terms.
bool vanishes(const Settled& s) {
    return std::fabs(s.value) <= 256 * std::numeric_limits<double>::epsilon();
}

bool opposite(const Settled& a, const Settled& b) {
    return (a.value > 0 && b.value < 0) || (a.value < 0 && b.value > 0);
}

// A rate found by a search is a root of the relation evaluated without cancellation: it
// vanishes there within the rounding of its terms, or changes sign within a few ulps of
// the rate (near −100 % a double holds 1 + r to few digits) or of x = log(1 + r) (for a large
// rate the search settles x to its own ulps, which are many of r's).
bool near_a_root(const Loan& l) {
    using ld = long double;
    const double r = l.rate;
    const ld x = std::log1p(static_cast<ld>(r));
    if (vanishes(settled_relation(l, x))) {
        return true;
    }
    const double r_below = std::nextafter(std::nextafter(r, -2.0), -2.0);
    const double r_above = std::nextafter(std::nextafter(r, INFINITY), INFINITY);
    const ld width = 8 * std::numeric_limits<double>::epsilon() * std::fabs(x) + 1e-300L;
    const ld below =
        std::min(r_below > -1 ? std::log1p(static_cast<ld>(r_below)) : x - 1, x - width);
    const ld above = std::max(std::log1p(static_cast<ld>(r_above)), x + width);
    const Settled f_below = settled_relation(l, below), f_above = settled_relation(l, above);
    return vanishes(f_below) || vanishes(f_above) || opposite(f_below, f_above);
}

// Whether the relation clearly changes sign between two of a grid of rates from −100 % +
// 2^−52 to e^700 − 1, each value well beyond the rounding of its terms: a rate that a search
// must find. Only for terms from 1e-6 to 1e6: with a term near 1e300 the relation turns
// within 1e-300 of a zero rate, finer than the turning point can be placed.
bool clearly_has_a_rate(Loan l) {
    if (!(std::fabs(l.nper) >= 1e-6 && std::fabs(l.nper) <= 1e6)) {
        return false;
    }
    constexpr int steps = 1200;
    constexpr long double low = -36, high = 700;
    bool have_previous = false;
    bool previous_positive = false;
    for (int i = 0; i <= steps; ++i) {
        const long double x = low + i * ((high - low) / steps);
        const Settled value = settled_relation(l, x);
        if (!(std::fabs(value.value) > 1e-6L)) {
            continue;
        }
        if (have_previous && (value.value > 0) != previous_positive) {
            return true;
        }
        have_previous = true;
        previous_positive = value.value > 0;
    }
    return false;
}

} // namespace
} // namespace vantelo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantelo;
    using namespace vantelo::fuzzing;
    if (size < 2) {
        return 0;
    }
    const int function = data[0] % 4;
    const int due = static_cast<std::int8_t>(data[1]);
    double values[5] = {};
    std::memcpy(values, data + 2, std::min(size - 2, sizeof values));
    const auto [a, b, c, d, e] = values;

    Loan loan{};
    loan.due = due;
    const char* name = "";
    try {
        switch (function) {
        case 0:
            name = "present_value";
            loan = {a, b, c, 0, d, due, std::nullopt};
            check_result(name, loan, &Loan::pv, present_value(a, b, c, d, due), 1e-9L,
                         closed_present_value);
            break;
        case 1:
            name = "payment";
            loan = {a, b, 0, c, d, due, std::nullopt};
            check_result(name, loan, &Loan::pmt, payment(a, b, c, d, due), 1e-9L, closed_payment);
            break;
        case 2:
            name = "periods";
            loan = {a, 0, b, c, d, due, std::nullopt};
            check_result(name, loan, &Loan::nper, periods(a, b, c, d, due), 1e-9L, closed_periods);
            break;
        default: {
            name = "rate";
            loan = {0, a, b, c, d, due, std::nullopt};
            // A guess, when the fifth value is not 0: any value, an infinity or a NaN included,
            // which is an invalid argument.
            const std::optional<double> guess = e != 0 ? std::optional(e) : std::nullopt;
            loan.guess = guess;
            const double r = rate(a, b, c, d, due, guess);
            check(r > -1, describe(name, loan) + ": a rate at or below −100 %");
            check(std::isfinite(r), describe(name, loan) + ": a rate that is not finite");
            loan.rate = r;
            check(near_a_root(loan), describe(name, loan) + ": no root of the relation there");
        }
        }
    } catch (const RuntimeError& error) {
        check(error.kind() == ErrorKind::InvalidArgument,
              describe(name, loan) + ": an error other than the invalid argument");
        const ClosedForm closed_forms[] = {closed_present_value, closed_payment, closed_periods};
        if (function < 3) {
            check_no_result(name, loan, closed_forms[function]);
        } else if (!loan.guess || std::isfinite(*loan.guess)) {
            // No rate, one beyond the doubles, no convergence: none may hide a rate that a
            // double holds.
            check(!clearly_has_a_rate(loan), describe(name, loan) + ": a rate exists, none found");
        }
    } catch (const std::exception& error) {
        fail(describe(name, loan) + ": unexpected exception " + error.what());
    }
    return 0;
}
