#include "procedures/table.h"

#include <string>

#include "calc/table.h"
#include "procedures/trap.h"

namespace vantelo {

void tabela_Click(Window& window, const Separators& separators) {
    run_trapped(window, [&] {
        const std::string amount = window.text(Control::Financiamento);
        const std::string rate = window.text(Control::Juros);
        const int due = window.entrada();
        const std::string table = instalment_table(amount, rate, due, separators);
        window.message_box(table, command_title);
    });
}

} // namespace vantelo
