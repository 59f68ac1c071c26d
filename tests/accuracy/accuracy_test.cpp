// The four annuity functions against a quadruple-precision reference on a generated grid
// of loans: amounts from a cent to 1e9, monthly rates from 1e-9 % to 30 %, zero and some
// negative, terms from 1 to 600 months with fractional ones, both dues.
//
// Only well-conditioned cases are held to the error goals: those whose exact answer moves
// by less than 1e-10 relative when any one input moves by 2 ulps. The others are counted
// apart; no double-precision method can do better on them than their conditioning allows.
// Whether a rate exists is a property of the inputs alone, so that is checked everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "calc/annuity.h"
#include "calc/errors.h"
#include "calc/rate_search.h"
#include "reference.h"

namespace vantelo {
namespace {

using reference::quad;

constexpr double well_conditioned = 1e-10;
constexpr int shown_failures = 10;

// Amounts as people type them, from a cent to a billion.
const double amounts[] = {0.01, 0.37, 1, 12.5, 999.99, 10000, 123456.78, 2.5e6, 87654321.09, 1e9};
// Monthly rates in percent, as typed into the rate field.
const double percents[] = {0,    1e-9, 3.7e-9, 1e-8,  1e-7, 1e-6, 1e-5, 1e-4, 1e-3,
                           0.01, 0.1,  0.5,    0.99,  1,    2,    3.99, 10,   20,
                           26.3, 30,   -1e-7,  -1e-3, -0.5, -1,   -5,   -20,  -50};
const double terms[] = {1,   2,   3,   5,   12,  24,   36,   60,     120,
                        240, 360, 480, 600, 1.5, 7.25, 25.8, 100.01, 599.99};

// The fraction the calculation hands to the annuity functions: percent times 0.01.
double fraction(double percent) {
    return percent * 0.01;
}

double cents(double value) {
    return std::round(value * 100) / 100;
}

// A reproducible stream of random numbers, the same on every standard library.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    double uniform() {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    }
    double log_uniform(double low, double high) { return low * std::pow(high / low, uniform()); }
    bool coin() { return uniform() < 0.5; }

private:
    std::uint64_t state_;
};

struct RandomLoan {
    double amount, percent, term;
    int due;
};

RandomLoan random_loan(SplitMix& random) {
    RandomLoan loan{};
    loan.amount = random.log_uniform(0.01, 1e9);
    if (random.coin()) {
        loan.amount = std::max(0.01, cents(loan.amount));
    }
    loan.percent = random.log_uniform(1e-9, 30);
    if (random.uniform() < 0.15) {
        loan.percent = -random.log_uniform(1e-9, 50);
    } else if (random.coin() && loan.percent >= 0.01) {
        loan.percent = cents(loan.percent);
    }
    loan.term = 1 + std::floor(random.uniform() * 600);
    if (random.coin()) {
        loan.term = std::min(600.0, cents(1 + random.uniform() * 599));
    }
    loan.due = random.coin() ? 1 : 0;
    return loan;
}

double move_ulps(double value, int ulps) {
    const double toward = ulps > 0 ? DBL_MAX : -DBL_MAX;
    for (int i = 0; i < std::abs(ulps); ++i) {
        value = std::nextafter(value, toward);
    }
    return value;
}

double relative_move(quad moved, quad base) {
    if (moved == base) {
        return 0;
    }
    if (base == 0 || isnanq(moved) || isinfq(moved)) {
        return std::numeric_limits<double>::infinity();
    }
    return static_cast<double>(fabsq((moved - base) / base));
}

// The reference is representable as a double result: finite and in range.
bool fits_double(quad value) {
    return !isnanq(value) && fabsq(value) <= DBL_MAX;
}

std::string describe(const char* name, std::initializer_list<double> inputs) {
    std::ostringstream out;
    out.precision(17);
    out << name << '(';
    const char* separator = "";
    for (double v : inputs) {
        out << separator << v;
        separator = ", ";
    }
    out << ')';
    return out.str();
}

// What one function did over the grid.
class Tally {
public:
    Tally(const char* function, double goal) : function_(function), goal_(goal) {}

    void result(const std::string& call, quad expected, double got, double conditioning) {
        const double error = relative_move(got, expected);
        Worst& worst = conditioning < well_conditioned ? worst_well_ : worst_ill_;
        (conditioning < well_conditioned ? well_ : ill_) += 1;
        if (error >= worst.error) {
            worst = {error, call, reference::text(expected), got, conditioning};
        }
        if (conditioning < well_conditioned && error > goal_) {
            fail(call + " = " + reference::text(expected) + ", got " + format(got) +
                 " (relative error " + format(error) + ")");
        }
    }

    void no_result() { ++none_; }
    void apart() { ++apart_; }

    void fail(const std::string& what) {
        if (static_cast<int>(failures_.size()) < shown_failures) {
            failures_.push_back(what);
        }
        ++failure_count_;
    }

    void report() const {
        std::printf("%s: %d well-conditioned, %d ill-conditioned, %d with no result", function_,
                    well_, ill_, none_);
        if (apart_ != 0) {
            std::printf(", %d beyond the range of a double", apart_);
        }
        std::printf("\n");
        print("worst well-conditioned", worst_well_);
        print("worst ill-conditioned ", worst_ill_);
        std::fflush(stdout);
        for (const auto& f : failures_) {
            ADD_FAILURE() << function_ << ": " << f;
        }
        if (failure_count_ > shown_failures) {
            ADD_FAILURE() << function_ << ": " << failure_count_ - shown_failures
                          << " more failures";
        }
    }

private:
    struct Worst {
        double error = -1;
        std::string call, expected;
        double got = 0, conditioning = 0;
    };

    static std::string format(double v) {
        std::ostringstream out;
        out.precision(17);
        out << v;
        return out.str();
    }

    static void print(const char* what, const Worst& w) {
        if (w.error < 0) {
            return;
        }
        std::printf("  %s: relative error %.3g at %s: expected %s, got %.17g "
                    "(2-ulp move of the answer %.3g)\n",
                    what, w.error, w.call.c_str(), w.expected.c_str(), w.got, w.conditioning);
    }

    const char* function_;
    double goal_;
    int well_ = 0, ill_ = 0, none_ = 0, apart_ = 0, failure_count_ = 0;
    Worst worst_well_, worst_ill_;
    std::vector<std::string> failures_;
};

// The largest relative move of ref's answer when one of the inputs moves by ±2 ulps.
// Inputs that are zero are exact constants (the future value, a rate typed as 0).
template <std::size_t N>
double conditioning(const std::function<quad(const std::array<double, N>&)>& ref,
                    const std::array<double, N>& inputs, quad base) {
    double worst = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (inputs[i] == 0) {
            continue;
        }
        for (int ulps : {-2, 2}) {
            std::array<double, N> moved = inputs;
            moved[i] = move_ulps(moved[i], ulps);
            worst = std::max(worst, relative_move(ref(moved), base));
        }
    }
    return worst;
}

// A closed-form function with its reference and its error goal on well-conditioned cases.
struct ClosedForm {
    const char* name;
    double (*function)(double, double, double, double, int);
    quad (*reference)(quad, quad, quad, quad, int);
    double goal;
};

// A function's inputs minus the due, in its order.
using Inputs = std::array<double, 4>;

// Runs one closed-form function on a case.
void check_closed_form(Tally& tally, const ClosedForm& form, const Inputs& inputs, int due) {
    const std::string call =
        describe(form.name, {inputs[0], inputs[1], inputs[2], inputs[3], static_cast<double>(due)});
    const auto ref = [&](const Inputs& arguments) {
        return form.reference(arguments[0], arguments[1], arguments[2], arguments[3], due);
    };
    const quad expected = ref(inputs);
    double got = 0;
    try {
        got = form.function(inputs[0], inputs[1], inputs[2], inputs[3], due);
    } catch (const RuntimeError& e) {
        if (e.kind() != ErrorKind::InvalidArgument) {
            tally.fail(call + ": wrong error kind");
        }
        if (fits_double(expected)) {
            tally.fail(call + " = " + reference::text(expected) + ", got an error: " + e.what());
        } else {
            tally.no_result();
        }
        return;
    }
    if (!fits_double(expected)) {
        tally.fail(call + " has no finite result, got " + std::to_string(got));
        return;
    }
    tally.result(call, expected, got, conditioning<4>(ref, inputs, expected));
}

// A loan of the grid: an amount, a rate as the calculation hands it over, a term, a due,
// and for the functions that are handed an instalment, whether it is typed in cents.
struct GridLoan {
    double amount, rate, term;
    int due;
    bool typed;
};

// Every loan of the grid; with typed instalments, each once exact and once in cents.
void for_each_grid_loan(bool typed_instalments, const std::function<void(const GridLoan&)>& f) {
    for (double amount : amounts) {
        for (double percent : percents) {
            for (double term : terms) {
                for (int due : {0, 1}) {
                    for (bool typed : {false, true}) {
                        if (typed && !typed_instalments) {
                            continue;
                        }
                        f({amount, fraction(percent), term, due, typed});
                    }
                }
            }
        }
    }
}

// A closed-form function over the grid and over 6000 random loans from the seed, each loan
// turned into the function's inputs by the caller; the random ones draw what else they
// need (a future value, a typed instalment) from the same stream.
void sweep(const ClosedForm& form, bool typed_instalments,
           const std::function<Inputs(const GridLoan&)>& grid_inputs, std::uint64_t seed,
           const std::function<Inputs(const RandomLoan&, SplitMix&)>& random_inputs) {
    Tally tally(form.name, form.goal);
    for_each_grid_loan(typed_instalments, [&](const GridLoan& g) {
        check_closed_form(tally, form, grid_inputs(g), g.due);
    });
    SplitMix random(seed);
    for (int i = 0; i < 6000; ++i) {
        const RandomLoan l = random_loan(random);
        check_closed_form(tally, form, random_inputs(l, random), l.due);
    }
    tally.report();
}

TEST(Accuracy, Payment) {
    sweep(
        {"payment", payment, reference::payment, 1e-13}, false,
        [](const GridLoan& g) {
            return Inputs{g.rate, g.term, -g.amount, 0};
        },
        1,
        [](const RandomLoan& l, SplitMix& random) {
            const double balloon = random.coin() ? 0 : 0.4 * l.amount;
            return Inputs{fraction(l.percent), l.term, -l.amount, balloon};
        });
}

TEST(Accuracy, PresentValue) {
    // The instalment takes the amounts' range.
    sweep(
        {"present_value", present_value, reference::present_value, 1e-13}, false,
        [](const GridLoan& g) {
            return Inputs{g.rate, g.term, -g.amount, 0};
        },
        2,
        [](const RandomLoan& l, SplitMix& random) {
            const double balloon = random.coin() ? 0 : -4 * l.amount;
            return Inputs{fraction(l.percent), l.term, -l.amount, balloon};
        });
}

// The instalment of a loan, exact to a double or rounded to cents as a person types it;
// periods and rate are asked to find the term and the rate back.
double instalment_of(double amount, double rate, double term, double fv, int due, bool typed) {
    const double exact = static_cast<double>(reference::payment(rate, term, -amount, fv, due));
    return typed ? cents(exact) : exact;
}

TEST(Accuracy, Periods) {
    sweep(
        {"periods", periods, reference::periods, 1e-13}, true,
        [](const GridLoan& g) {
            const double instalment = instalment_of(g.amount, g.rate, g.term, 0, g.due, g.typed);
            return Inputs{g.rate, -instalment, g.amount, 0};
        },
        3,
        [](const RandomLoan& l, SplitMix& random) {
            const double r = fraction(l.percent);
            const double balloon = random.coin() ? 0 : -0.4 * l.amount;
            const double instalment =
                instalment_of(l.amount, r, l.term, balloon, l.due, random.coin());
            return Inputs{r, -instalment, l.amount, balloon};
        });
}

// The rate search's evaluations of its objective over the loans it solved.
struct Evaluations {
    long total = 0;
    int solved = 0, most = 0;

    void report() const {
        if (solved != 0) {
            std::printf("rate: %.2f evaluations a loan on average, at most %d, over %d loans\n",
                        static_cast<double>(total) / solved, most, solved);
        }
    }
};

// One rate case: the reference decides whether a rate above −100 % exists; where one does
// the function must find it, where none does (or every rate fits) it must refuse.
void check_rate(Tally& tally, double nper, double pmt, double pv, int due,
                Evaluations* evaluations = nullptr) {
    const std::string call = describe("rate", {nper, pmt, pv, 0.0, static_cast<double>(due)});
    const reference::RateRoot root = reference::rate(nper, pmt, pv, 0, due);
    if (root.kind == reference::RateKind::Several) {
        tally.fail(call + ": the reference found more than one rate");
        return;
    }
    const bool exists = root.kind == reference::RateKind::Found;
    const quad expected = root.rate();
    // A rate above −100 % that no double above −1 can hold, or beyond the largest double.
    const bool representable =
        exists && static_cast<double>(expected) > -1 && fits_double(expected);
    double got = 0;
    try {
        const RateSearch search = solve_rate(nper, pmt, pv, 0, due);
        got = search.rate;
        if (evaluations != nullptr) {
            evaluations->total += search.evaluations;
            evaluations->solved += 1;
            evaluations->most = std::max(evaluations->most, search.evaluations);
        }
    } catch (const RuntimeError& e) {
        if (e.kind() != ErrorKind::InvalidArgument) {
            tally.fail(call + ": wrong error kind");
        }
        if (representable) {
            tally.fail(call + " = " + reference::text(expected) + ", got an error: " + e.what());
        } else if (exists) {
            tally.apart();
        } else {
            tally.no_result();
        }
        return;
    }
    if (!exists) {
        tally.fail(call + " has no rate, got " + std::to_string(got));
        return;
    }
    if (!representable) {
        tally.apart();
        return;
    }
    // Conditioning: the root of the relation with one input moved by ±2 ulps.
    double worst = 0;
    const quad slope = reference::slope(reference::Relation{nper, pmt, pv, 0, due}, root.x);
    const std::array<double, 3> inputs{nper, pmt, pv};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        for (int ulps : {-2, 2}) {
            std::array<double, 3> moved = inputs;
            moved[i] = move_ulps(moved[i], ulps);
            const reference::Relation f{moved[0], moved[1], moved[2], 0, due};
            worst = std::max(
                worst, relative_move(expm1q(reference::moved_rate(f, root.x, slope)), expected));
        }
    }
    tally.result(call, expected, got, worst);
}

TEST(Accuracy, Rate) {
    Tally tally("rate", 1e-12);
    // The cost on the loans people check: the grid's and the random ones.
    Evaluations evaluations;
    for_each_grid_loan(true, [&](const GridLoan& g) {
        const double instalment = instalment_of(g.amount, g.rate, g.term, 0, g.due, g.typed);
        check_rate(tally, g.term, -instalment, g.amount, g.due, &evaluations);
    });
    // Where no rate exists, or every rate fits: instalments of the amount's own sign or of
    // nothing, and, due at the start, a first instalment that already pays it all.
    for (double amount : amounts) {
        for (double term : terms) {
            for (int due : {0, 1}) {
                check_rate(tally, term, amount / term, amount, due);
                check_rate(tally, term, 0, amount, due);
            }
            check_rate(tally, term, -amount * 1.5, amount, 1);
            check_rate(tally, term, -amount, amount, 1);
            check_rate(tally, term, -std::nextafter(amount, 0.0), amount, 1);
        }
    }
    SplitMix random(4);
    for (int i = 0; i < 4000; ++i) {
        const RandomLoan l = random_loan(random);
        const double instalment =
            instalment_of(l.amount, fraction(l.percent), l.term, 0, l.due, random.coin());
        check_rate(tally, l.term, -instalment, l.amount, l.due, &evaluations);
    }
    tally.report();
    evaluations.report();
}

} // namespace
} // namespace vantelo
