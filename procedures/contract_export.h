#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "procedures/contract_window.h"

namespace vantelo {

// Where a cell's text goes: the screen writes amounts with digit groups; a spreadsheet,
// pasted or saved in the same locale, reads them only without.
enum class CellUse { Screen, Spreadsheet };

// The plan's rows: row 0 at the contract date with the amount financed as its balance, with a
// carência a row without a number for its interest added to the balance, a row for each
// instalment and, last, the totals.
std::size_t plan_row_count(const PlanSheet& plan);

// The text of a cell of the plan, in the plan's locale; empty where the row has nothing to
// show in that column. The one writer of the plan's cells: the table on the screen, the copy
// and the CSV all ask it.
std::string plan_cell(const PlanSheet& plan, std::size_t row, std::size_t column, CellUse use);

// Every cell of the plan as text, the totals apart.
struct PlanTable {
    using Row = std::array<std::string, plan_column_count>;
    std::vector<Row> rows;
    Row totals;

    bool empty() const { return rows.empty(); }
    bool operator==(const PlanTable&) const = default;
};
PlanTable plan_cells(const PlanSheet& plan, CellUse use);

// The plan as tab-separated text, a line for the headers, each row and the totals, lines
// ended by LF; numbers without group separators, so that a spreadsheet reads them in the
// same locale.
std::string plan_as_tsv(const PlanSheet& plan);

// The plan as CSV for a spreadsheet in the user's locale: fields parted by ";" where the
// decimal separator is "," (as spreadsheets in pt_BR expect), by "," otherwise; numbers
// without group separators; a field quoted where it holds the separator, a quote or a line
// break; lines ended by CR LF, after a UTF-8 byte order mark, which spreadsheets on Windows
// need to read the accents.
std::string plan_as_csv(const PlanSheet& plan);

} // namespace vantelo
