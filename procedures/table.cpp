#include "procedures/table.h"

#include <string>

#include "calc/table.h"
#include "procedures/failures.h"
#include "procedures/trap.h"

namespace vantelo {

void tabela_Click(Window& window, const Separators& separators) {
    std::string amount;
    std::string rate;
    int due = 0;
    bool building = false;
    run_trapped(
        window,
        [&] {
            amount = window.text(Control::Financiamento);
            rate = window.text(Control::Juros);
            due = window.entrada();
            building = true;
            const std::string table = instalment_table(amount, rate, due, separators);
            building = false;
            window.message_box(table, command_title);
        },
        [&](const RuntimeError& error) -> std::string {
            return building ? describe_table_failure(error, amount, rate, due, separators)
                            : error.description();
        });
}

} // namespace vantelo
