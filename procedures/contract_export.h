#pragma once

#include <string>

#include "calc/contract.h"
#include "calc/numbers.h"
#include "procedures/contract_window.h"

namespace vantelo {

// The plan as the table shows it, every cell written by the locale.
PlanTable plan_table(const ContractPlan& plan, const ContractTerms& terms,
                     const ContractLocale& locale);

// The plan as tab-separated text, a line for the headers, each row and the totals, lines
// ended by LF; numbers without group separators, so that a spreadsheet reads them in the
// same locale.
std::string plan_as_tsv(const PlanTable& plan, const Separators& separators);

// The plan as CSV for a spreadsheet in the user's locale: fields parted by ";" where the
// decimal separator is "," (as spreadsheets in pt_BR expect), by "," otherwise; numbers
// without group separators; a field quoted where it holds the separator, a quote or a line
// break; lines ended by CR LF, after a UTF-8 byte order mark, which spreadsheets on Windows
// need to read the accents.
std::string plan_as_csv(const PlanTable& plan, const Separators& separators);

} // namespace vantelo
