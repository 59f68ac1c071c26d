#pragma once

#include <chrono>
#include <string>

#include "calc/numbers.h"
#include "procedures/contract_export.h"
#include "procedures/contract_fields.h"
#include "procedures/contract_help.h"
#include "procedures/contract_window.h"

namespace vantelo {

// The procedures of the contract window; the help's, and the parts that tests check on their
// own, in the headers above. Each is a command of its own: none lets an
// exception out (a window operation that fails shows its description in a box), so each is
// safe to call from an event handler.

// As the window opens: the contract dated today, its first instalment a month later, no
// fees or insurance, the IOF computed and financed at the individuals' rates, the results
// and the plan empty, the focus on the first control.
void contract_load(ContractWindow& window, const ContractLocale& locale,
                   std::chrono::year_month_day today) noexcept;

// The IOF chosen: its payment is asked unless there is none, its amount where it is stated,
// its rates where it is computed; the other fields take no input.
void contract_iof_chosen(ContractWindow& window) noexcept;

// On leaving a field: its text rewritten in the locale's form, as the main window rewrites
// its fields. An amount is written with digit groups and two decimals ("R$ 60.000" gives
// "60.000,00"), a rate with at least two decimals and every decimal typed ("2" gives "2,00",
// "0,9489 %" gives "0,9489"), a date with two-digit day and month and a four-digit year. A
// text that holds no valid value, a number written with an exponent and every other control
// are left as they are, and nothing is told: Calcular names what is wrong.
void contract_field_left(ContractWindow& window, const ContractLocale& locale,
                         ContractControl field) noexcept;

// The main window's fields as they stand, texts as typed.
struct MainWindowValues {
    std::string financiamento;
    std::string juros;
    std::string meses;
    std::string prestacao;
    bool entrada = false;
};

// The monthly rate to carry from the main window, in percent as a field holds it. The main
// window writes the rate it solves for with two decimals, which may give another instalment
// here (5.000,00 in 12 at 6,11 % is 599,99, where its Prestação is 600,00). So where its
// Financiamento, Meses and Prestação are numbers, the rate is solved from them as the main
// window solves it (calc/annuity.h's rate, Entrada as the payments' due); where that rate,
// written as the main window writes Juros, is its Juros, the rate is carried with the fewest
// decimals (two at least) that give the same instalment rounded to cents: "6,1104". Otherwise,
// and where no such rate is found, Juros as it stands.
std::string rate_from_main_window(const MainWindowValues& values, const Separators& separators);

// Opened from the main window: its Financiamento as the valor financiado, its rate (as
// rate_from_main_window carries it) as the monthly rate, its Meses as the number of
// instalments, and with Entrada the first instalment on the contract date (else a month
// later). Where every field then holds a valid value, the contract is calculated at once.
void contract_take_main_values(ContractWindow& window, const ContractLocale& locale,
                               const MainWindowValues& values) noexcept;

// Calcular: reads and checks every field; a field that holds no valid value is named in a
// box titled contract_box_title, which says what it takes, and then takes the focus.
// Otherwise writes the results, the sentence on the CET and the plan, and gives the plan the
// focus, described by the CET in words. A contract without a CET gets its plan and a box that
// says why there is none.
void contract_calculate(ContractWindow& window, const ContractLocale& locale) noexcept;

// The plan is copied and saved in the locale it was calculated and is shown in, which its
// PlanSheet holds.

// The plan as tab-separated text onto the clipboard, and the status line says so with the
// number of lines; with no plan, a box says so.
void contract_copy_plan(ContractWindow& window, const ContractLocale& locale) noexcept;

// The plan saved as CSV where the user says, and the status line names the file; a failure
// is told in a box, and a cancelled save changes nothing.
void contract_save_plan(ContractWindow& window, const ContractLocale& locale) noexcept;

} // namespace vantelo
