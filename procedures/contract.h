#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "calc/contract.h"
#include "calc/dates.h"
#include "calc/numbers.h"
#include "procedures/contract_window.h"

namespace vantelo {

// The user's conventions for the contract window, from the host: the numbers' separators
// and the dates' form.
struct ContractLocale {
    Separators separators;
    DateForm dates;
};

// The procedures of the contract window. Each is a command of its own: none lets an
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

// The plan as tab-separated text onto the clipboard, and the status line says so with the
// number of lines; with no plan, a box says so.
void contract_copy_plan(ContractWindow& window, const ContractLocale& locale) noexcept;

// The plan saved as CSV where the user says, and the status line names the file; a failure
// is told in a box, and a cancelled save changes nothing.
void contract_save_plan(ContractWindow& window, const ContractLocale& locale) noexcept;

// The window's help: what it takes and gives, and the conventions of the arithmetic.
std::string contract_help_text(const ContractLocale& locale);
void contract_help(ContractWindow& window, const ContractLocale& locale) noexcept;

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

// Where plan_contract refused terms read from the window: the field at fault, which
// contract_calculate gives the focus, and the sentence that names it with the values that
// make it so; nothing for an error that no field explains.
struct ContractFieldProblem {
    ContractControl control;
    std::string message;
};
std::optional<ContractFieldProblem> contract_terms_problem(const RuntimeError& error,
                                                           const ContractWindow& window,
                                                           const ContractTerms& terms,
                                                           const ContractLocale& locale);

} // namespace vantelo
