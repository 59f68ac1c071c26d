#include "procedures/contract_export.h"

#include "procedures/contract_writers.h"

namespace vantelo {

namespace {

using namespace std::chrono;
using namespace contract_writers;

// The numeric columns, written without group separators for a spreadsheet.
std::string cell_for_spreadsheet(std::size_t column, std::string cell, const Separators& s) {
    if (column == plan_due_column || s.group.empty()) {
        return cell;
    }
    for (std::size_t at = cell.find(s.group); at != std::string::npos;
         at = cell.find(s.group, at)) {
        cell.erase(at, s.group.size());
    }
    return cell;
}

template <typename Line>
void for_each_line(const PlanTable& plan, Line&& line) {
    PlanTable::Row header;
    for (std::size_t i = 0; i < plan_column_count; ++i) {
        header[i] = std::string(plan_headers[i]);
    }
    line(header, false);
    for (const PlanTable::Row& row : plan.rows) {
        line(row, true);
    }
    line(plan.totals, true);
}

} // namespace

std::string plan_as_tsv(const PlanTable& plan, const Separators& separators) {
    std::string text;
    for_each_line(plan, [&](const PlanTable::Row& row, bool data) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            // A cell never holds a tab or a line break; a blank keeps the columns if one did.
            std::string cell = data ? cell_for_spreadsheet(i, row[i], separators) : row[i];
            for (char& c : cell) {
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

std::string plan_as_csv(const PlanTable& plan, const Separators& separators) {
    const char delimiter = separators.decimal == "," ? ';' : ',';
    std::string text = "\xEF\xBB\xBF";
    for_each_line(plan, [&](const PlanTable::Row& row, bool data) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::string cell = data ? cell_for_spreadsheet(i, row[i], separators) : row[i];
            if (i > 0) {
                text += delimiter;
            }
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

PlanTable plan_table(const ContractPlan& plan, const ContractTerms& terms,
                     const ContractLocale& locale) {
    const Separators& s = locale.separators;
    PlanTable table;
    table.rows.reserve(plan.rows.size() + 1);
    table.rows.push_back({"0", format_date(terms.contract_date, locale.dates), "", "", "",
                          money(plan.financed_cents, s), ""});
    // A carência's interest, added to the balance: a line without a number or an instalment,
    // its amortisation negative.
    if (const auto& carencia = plan.incorporation) {
        table.rows.push_back(
            {"", format_date(carencia->date, locale.dates), "", money(carencia->interest_cents, s),
             money(-carencia->interest_cents, s), money(carencia->balance_cents, s), ""});
    }
    for (const PlanRow& row : plan.rows) {
        table.rows.push_back({std::to_string(row.number), format_date(row.due, locale.dates),
                              money(row.instalment_cents, s), money(row.interest_cents, s),
                              money(row.amortisation_cents, s), money(row.balance_cents, s),
                              money(row.iof_cents, s)});
    }
    table.totals = {"Total",
                    "",
                    money(plan.totals.instalments_cents, s),
                    money(plan.totals.interest_cents, s),
                    money(plan.totals.amortisation_cents, s),
                    "",
                    money(plan.totals.iof_cents, s)};
    return table;
}

} // namespace vantelo
