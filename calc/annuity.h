#pragma once

#include <optional>

namespace vantelo {

// The time-value-of-money relation, with rate r per period, n periods (not necessarily
// whole), payment pmt, present value pv, future value fv and due t:
//     pv·(1+r)^n + pmt·(1+r·t)·((1+r)^n − 1)/r + fv = 0,    or pv + pmt·n + fv = 0 at r = 0.
// t = 0: payments at the end of each period; any other value: at its start.
// (1+r)^n − 1 is computed as expm1(n·log1p(r)), so tiny rates lose no precision.
// Each function returns its unknown, or throws RuntimeError (InvalidArgument) when there
// is no finite result: never an infinity or a NaN. No intermediate leaves the range of
// doubles on the way, so a result that is a normal double comes out whatever the sizes of
// the inputs; one below the normal doubles comes out subnormal or zero.
//
// Below −100 % (r < −1) (1+r)^n is real only for a whole n, and negative for an odd one:
// present_value and payment give the relation's result for a whole n and the error for
// any other. periods gives a whole term when the one the logarithms find lies within their
// rounding of a whole number whose parity matches the sign of (1+r)^n, and the error
// otherwise: a term between whole ones means nothing there.

double present_value(double rate, double nper, double pmt, double fv, int due);
double payment(double rate, double nper, double pv, double fv, int due);
double periods(double rate, double pmt, double pv, double fv, int due);

// Finds r > −1, up to the largest double; rates below −100 % are not searched for. With an
// amount and a payment of opposite signs and fv = 0 there is exactly one rate when due at
// the end, and one when due at the start exactly when n > 1 and |pmt| < |pv|;
// n·pmt + pv + fv = 0 gives exactly 0. Other signs: a root is searched for over the whole
// range of rates. The search is bracketed and bounded; a failed one gives in what() the
// bracket, the values at its ends and the evaluations spent.
double rate(double nper, double pmt, double pv, double fv, int due,
            std::optional<double> guess = std::nullopt);

} // namespace vantelo
