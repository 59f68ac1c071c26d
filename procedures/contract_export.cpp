/*
 * Turns a calculated plan into cell text. line_of maps a row index to a PlanLine holding its kind,
 * date and cents by column. plan_cell writes one cell from that line, and plan_cells builds the
 * whole table from it, keeping the totals apart. The TSV and CSV writers walk the header, rows and
 * totals through for_each_line. The rows run as the opening row, a carência row when
 * figures.incorporation is set, one row per instalment, and finally the totals. A row index must
 * be below plan_row_count, because line_of treats any index past the instalments as the totals.
 */
#include "procedures/contract_export.h"

#include <cstdint>
#include <optional>

#include "calc/money.h"
#include "procedures/contract_writers.h"

namespace vantelo {

namespace {

// The amounts of a row by column; a cell with no amount to show holds nothing.
using Amounts = std::array<std::optional<std::int64_t>, plan_column_count>;

// A row of the plan's table, in cents and dates.
struct PlanLine {
    // The kind decides column 0: "0" for the opening, empty for a carência, the instalment's
    // number for an instalment and "Total" for the totals.
    enum class Kind { Opening, Carencia, Instalment, Totals };
    Kind kind;
    int number = 0;
    std::optional<std::chrono::year_month_day> date;
    // Indexed by column. In every line that line_of builds, the first two entries are empty, so
    // those columns are written from the kind and the date instead.
    Amounts cents{};
};

// With a carência and 12 instalments, rows 1 to 13 hold the carência and the instalments, and row
// 14 holds the totals. plan_row_count then gives 2 + 12 + 1 = 15.
std::size_t first_instalment_row(const PlanSheet& plan) {
    return plan.figures.incorporation ? 2 : 1;
}

// The row `row` of the table (plan_row_count), the totals last.
PlanLine line_of(const PlanSheet& plan, std::size_t row) {
    using Kind = PlanLine::Kind;
    const ContractPlan& p = plan.figures;
    const std::size_t first = first_instalment_row(plan);
    // The opening row carries only the financed amount, in the slot where the carência and
    // instalment rows put their balance.
    if (row == 0) {
        return {Kind::Opening, 0, plan.contract_date,
                Amounts{{{}, {}, {}, {}, {}, p.financed_cents, {}}}};
    }
    // This is reached only when first is 2, which happens only when incorporation is set, so
    // dereferencing it is valid.
    if (row < first) {
        // A carência's interest, added to the balance: a line without a number or an
        // instalment, its amortisation negative.
        const Incorporation& carencia = *p.incorporation;
        return {Kind::Carencia, 0, carencia.date,
                Amounts{{{},
                         {},
                         {},
                         carencia.interest_cents,
                         -carencia.interest_cents,
                         carencia.balance_cents,
                         {}}}};
    }
    // Any row past the last instalment falls through to the totals, which have no date and no
    // balance.
    if (row - first < p.rows.size()) {
        const PlanRow& r = p.rows[row - first];
        return {Kind::Instalment, r.number, r.due,
                Amounts{{{},
                         {},
                         r.instalment_cents,
                         r.interest_cents,
                         r.amortisation_cents,
                         r.balance_cents,
                         r.iof_cents}}};
    }
    const PlanTotals& t = p.totals;
    return {Kind::Totals, 0, std::nullopt,
            Amounts{{{},
                     {},
                     t.instalments_cents,
                     t.interest_cents,
                     t.amortisation_cents,
                     {},
                     t.iof_cents}}};
}

// Both writers get the same order and the same cell text. The headers come first, then every row
// in spreadsheet form, so amounts have no digit groups, and then the totals.
template <typename Line>
void for_each_line(const PlanSheet& plan, Line&& line) {
    PlanTable::Row header;
    for (std::size_t i = 0; i < plan_column_count; ++i) {
        header[i] = std::string(plan_headers[i]);
    }
    line(header);
    const PlanTable cells = plan_cells(plan, CellUse::Spreadsheet);
    for (const PlanTable::Row& row : cells.rows) {
        line(row);
    }
    line(cells.totals);
}

} // namespace

// An empty plan gives 0, which plan_cells turns into an empty table. Otherwise the count includes
// the totals row.
std::size_t plan_row_count(const PlanSheet& plan) {
    return plan.empty() ? 0 : first_instalment_row(plan) + plan.figures.rows.size() + 1;
}

std::string plan_cell(const PlanSheet& plan, std::size_t row, std::size_t column, CellUse use) {
    const PlanLine line = line_of(plan, row);
    if (column == 0) {
        switch (line.kind) {
        case PlanLine::Kind::Opening:
            return "0";
        case PlanLine::Kind::Carencia:
            return "";
        case PlanLine::Kind::Instalment:
            return std::to_string(line.number);
        case PlanLine::Kind::Totals:
            return "Total";
        }
    }
    if (column == plan_due_column) {
        return line.date ? format_date(*line.date, plan.locale.dates) : "";
    }
    const std::optional<std::int64_t> cents = line.cents[column];
    if (!cents) {
        return "";
    }
    const Separators& s = plan.locale.separators;
    // On the screen the locale's separators are kept. For a spreadsheet the group separator is
    // emptied and the decimal separator kept, so 6000000 cents in pt_BR gives "60.000,00" on
    // screen and "60000,00" in a spreadsheet.
    return write_money(*cents, use == CellUse::Screen ? s : Separators{s.decimal, ""});
}

PlanTable plan_cells(const PlanSheet& plan, CellUse use) {
    PlanTable table;
    const std::size_t count = plan_row_count(plan);
    if (count == 0) {
        return table;
    }
    // Only count - 1 rows go into rows. The last index, the totals, is written into table.totals
    // instead.
    table.rows.resize(count - 1);
    for (std::size_t row = 0; row < count; ++row) {
        PlanTable::Row& cells = row + 1 < count ? table.rows[row] : table.totals;
        for (std::size_t column = 0; column < plan_column_count; ++column) {
            cells[column] = plan_cell(plan, row, column, use);
        }
    }
    return table;
}

std::string plan_as_tsv(const PlanSheet& plan) {
    std::string text;
    for_each_line(plan, [&](const PlanTable::Row& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            // A cell never holds a tab or a line break; a blank keeps the columns if one did.
            std::string cell = row[i];
            for (char& c : cell) {
                // This replacement keeps one line per row and one tab between cells, whatever a
                // cell holds.
                if (c == '\t' || c == '\n' || c == '\r') {
                    c = ' ';
                }
            }
            text += (i > 0 ? "\t" : "") + cell;
        }
        text += '\n';
    });
    return text;
}

std::string plan_as_csv(const PlanSheet& plan) {
    // A decimal "," would clash with "," as the field separator, so ";" is used for that locale.
    const char delimiter = plan.locale.separators.decimal == "," ? ';' : ',';
    std::string text = "\xEF\xBB\xBF";
    for_each_line(plan, [&](const PlanTable::Row& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::string& cell = row[i];
            if (i > 0) {
                text += delimiter;
            }
            // A cell is quoted only when it holds the delimiter, a quote or a line break. Quotes
            // inside are doubled, so a"b is written as "a""b".
            if (cell.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string::npos) {
                text += cell;
                continue;
            }
            text += '"';
            for (char c : cell) {
                text += c == '"' ? "\"\"" : std::string(1, c);
            }
            text += '"';
        }
        text += "\r\n";
    });
    return text;
}

} // namespace vantelo
