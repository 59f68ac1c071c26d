#pragma once

#include <string>

#include "calc/errors.h"
#include "calc/numbers.h"
#include "calc/table.h"
#include "procedures/window.h"

namespace vantelo {

// The sentences that the error box shows when Calcular or Tabela finds no result: why
// there is none and, where one exists, what would give one, with the numbers written by
// the locale's separators. Advice is given only where the same solve, run on its numbers
// as the sentence writes them, finds a result. A failure that no sentence names keeps its
// kind's description.

// A mode's solve, with the numbers of its three inputs (the other field's is 0): the
// monthly rate as typed, in percent, and as the fraction handed to the solving function.
struct Solve {
    Control mode;
    double amount = 0, percent = 0, rate = 0, months = 0, instalment = 0;
    int due = 0;
};

std::string describe_solve_failure(const RuntimeError& error, const Solve& solve,
                                   const Separators& separators);

// A field's text that is no number, or beyond the doubles, by the field's name.
std::string describe_conversion_failure(const RuntimeError& error);

// A failure of the summary line: a field it converts, or a figure beyond the doubles.
std::string describe_summary_failure(const RuntimeError& error);

// A failure of the table's rows, for its numbers.
std::string describe_table_failure(const RuntimeError& error, const TableTerms& terms, int due,
                                   const Separators& separators);

} // namespace vantelo
