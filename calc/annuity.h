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

// Finds r > −1, up to the largest double; rates below −100 % are not searched for.
//
// How many rates there are. Times (e^x − 1), x = log(1+r), the relation is a sum of four
// exponentials in x (exponents 0, 1, n and n + 1), with at most three zeros, one of them
// x = 0: so at most two rates for every term n, whole or not. Its present value H, the
// relation times (1+r)^−n, has slope e^(−n·x)·(−n·fv − pmt·χ(1+r)) with χ(q) =
// (q^(n+1) − (n+1)·q + n)/(q − 1)² due at the end and q·(q^n − 1 − n·(q − 1))/(q − 1)² at the
// start; both are monotone in q for every n (each is an integral over t in [0, 1] of
// (1 − t)·(1 + t·(q − 1))^k times a constant, the second after q → 1/q), so H has at most
// one turning point, and one rate on each side of it. For a whole n this is the cash flows
// (the amount, the level payments, the future value) changing sign at most twice.
//
// Every rate that a double above −1 holds is found, from −1 + 2^−53 up to the largest double:
// the turning point is bracketed and found as the slope's root, then each rate on its side;
// a turning point where the relation is zero within the rounding of its terms is a double
// root ((r − 0.25)² at 0.25). Where the relation's terms cancel in doubles (due at the start
// with pmt = −pv: 10000·(1 + r − √(1+r))/r for half a period, whose terms' sum rounds to 0
// near r = 1e77; or pmt + fv = 0 near −100 %) its signs are settled in a form that sums
// each power of 1 + r's coefficient exactly first, and a rate is returned only where that
// form changes sign or vanishes within the rounding of its terms: a relation that only
// tends to zero, at −100 % or beyond the largest double, has no rate there. With an
// amount and a payment of opposite signs and fv = 0 there is exactly one rate when due at
// the end, and one when due at the start exactly when n > 1 and |pmt| < |pv|, found by a
// Newton search of its own; n·pmt + pv + fv = 0 gives exactly 0 for that rate.
//
// Of two rates: without a guess, the one nearest 10 % a period, where spreadsheets start;
// with a guess, the one nearest the guess (any finite guess, below −100 % too); the lower on
// a tie. A guess that is not finite is an invalid argument. A failed search gives in what()
// the bracket, the values at its ends and the evaluations spent; with an n near 1e300 and
// roots near 1e-300 the turning point may be placed only to within the evaluations allowed.
// The promise above stops at two edges. Two rates that lie closer together than the
// precision to which the turning point can be placed may be taken for none. And next to a
// relation that vanishes for every rate (n = 1, pmt = −pv, fv = 0, due at the start), with n
// within a few ulps of 1 and pv + pmt and fv a few ulps of pv, the relation is rounding
// alone wherever the search evaluates it (as 1e-14 against terms of 1000 for
// rate(1 + 2^−52, −1000, 1000 + 2^−42, 4.16e-17, 1), whose rates are near −0.047 and −0.99998):
// such rates may be missed, and the failure then says there is no rate.
double rate(double nper, double pmt, double pv, double fv, int due,
            std::optional<double> guess = std::nullopt);

} // namespace vantelo
