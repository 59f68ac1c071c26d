/*
 * Runs the Tabela command inside the window's error trap. It converts the amount and rate, builds
 * the instalment table for the Entrada due, and shows the table in a Table box. Each step is
 * wrapped by described, so a failure shows the sentence its own step writes.
 */
#include "procedures/table.h"

#include <string>

#include "calc/table.h"
#include "procedures/failures.h"
#include "procedures/trap.h"

namespace vantelo {

void tabela_Click(Window& window, const Separators& separators) {
    run_trapped(window, [&] {
        const std::string amount = window.text(Control::Financiamento);
        const std::string rate = window.text(Control::Juros);
        const int due = window.entrada();
        const TableTerms terms = described(
            [&] { return table_terms(amount, rate, separators); },
            [&](const RuntimeError& error) { return describe_conversion_failure(error); });
        // The terms are converted first, so a failure while building the table is described with
        // the converted terms and due. A conversion failure stops the command before this point,
        // so no table is shown.
        const std::string table =
            described([&] { return instalment_table(terms, due, separators); },
                      [&](const RuntimeError& error) {
                          return describe_table_failure(error, terms, due, separators);
                      });
        window.message_box(table, command_title, BoxKind::Table);
    });
}

} // namespace vantelo
