/*
 * Event handlers of the contract window: loading defaults, enabling the IOF fields by the IOF
 * choice, rewriting a field the user leaves, taking values from the main window, calculating the
 * plan and its CET, and copying or saving the plan. Each public handler does its work inside
 * run_trapped. contract_calculate reads the terms, plans the contract, writes the money fields,
 * stores the plan in the window and only then works out the CET. Copy and save read back that
 * stored plan, so they have something only after a calculation succeeds; loading and a calculation
 * that fails on a field both clear it.
 */
#include "procedures/contract.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/annuity.h"
#include "calc/money.h"
#include "calc/picture.h"
#include "procedures/contract_sentences.h"
#include "procedures/contract_writers.h"
#include "procedures/trap.h"

namespace vantelo {

namespace {

using namespace std::chrono;
using namespace contract_writers;
using C = ContractControl;

// Empties every result field, the stored plan and the plan's spoken description, so copy and save
// find no plan until the next calculation.
void clear_results(ContractWindow& w) {
    for (const ContractControl result :
         {C::PrimeiraPrestacao, C::UltimaPrestacao, C::ValorFinanciado, C::ValorLiberado,
          C::PagoNoAto, C::Recebido, C::IofTotal, C::TotalPago, C::TotalJuros, C::CetMensal,
          C::CetAnual, C::Comparacao, C::Situacao}) {
        w.set_text(result, "");
    }
    w.set_plan({});
    w.set_description(C::Plano, "");
}

void show_results(ContractWindow& w, const ContractPlan& plan, const Separators& s) {
    // An instalment due on the contract date (an Entrada) is paid at signing as well, with
    // the charges: what the client takes home is the valor liberado less both, the amount
    // the CET measures the cost of.
    const bool entrada = !plan.rows.empty() && plan.rows.front().days == 0;
    // Example: charges paid at signing of 5000 cents and an Entrada of 30000 give 35000 at
    // signing; with 1000000 released, Recebido shows 965000.
    const std::int64_t at_signing =
        plan.paid_at_signing_cents + (entrada ? plan.rows.front().instalment_cents : 0);
    // What the status line said was of the plan copied or saved before.
    w.set_text(C::Situacao, "");
    w.set_text(C::PrimeiraPrestacao, write_money(plan.first_instalment_cents, s));
    w.set_text(C::UltimaPrestacao, write_money(plan.last_instalment_cents, s));
    w.set_text(C::ValorFinanciado, write_money(plan.financed_cents, s));
    w.set_text(C::ValorLiberado, write_money(plan.released_cents, s));
    w.set_text(C::PagoNoAto, write_money(at_signing, s));
    w.set_text(C::Recebido, write_money(plan.released_cents - at_signing, s));
    w.set_text(C::IofTotal, write_money(plan.iof_cents, s));
    w.set_text(C::TotalPago, write_money(plan.total_paid_cents, s));
    w.set_text(C::TotalJuros, write_money(plan.total_interest_cents, s));
}

} // namespace

void contract_load(ContractWindow& window, const ContractLocale& locale,
                   year_month_day today) noexcept {
    run_trapped(window, [&] {
        const Separators& s = locale.separators;
        window.set_choice(C::TipoValor, choices::valor_liberado);
        window.set_choice(C::Sistema, choices::price);
        window.set_text(C::DataContratacao, format_date(today, locale.dates));
        window.set_text(C::PrimeiraParcela, format_date(add_months(today, 1), locale.dates));
        window.set_text(C::Tarifas, write_money(0, s));
        window.set_choice(C::PagamentoTarifas, choices::no_ato);
        window.set_text(C::Seguro, write_money(0, s));
        window.set_choice(C::PagamentoSeguro, choices::no_ato);
        window.set_choice(C::Iof, choices::iof_calculado);
        window.set_choice(C::PagamentoIof, choices::financiado);
        window.set_text(C::ValorIof, "");
        window.set_text(C::AliquotaAdicional, rate_field(individual_iof_rates.additional, s));
        window.set_text(C::AliquotaDiaria, rate_field(individual_iof_rates.daily, s));
        window.set_text(C::VigenciaIof,
                        "Alíquotas de pessoa física em vigor desde " +
                            format_date(individual_iof_rates.in_force_from, locale.dates) +
                            "; a diária conta no máximo " +
                            std::to_string(individual_iof_rates.max_days) + " dias.");
        // Clearing and then applying the IOF choice leave the fields consistent with the defaults
        // just set: with iof_calculado both rates are enabled and ValorIof is disabled.
        clear_results(window);
        contract_iof_chosen(window);
        window.set_focus(C::TipoValor);
    });
}

// Enabling rules: sem_iof disables how IOF is paid, only iof_informado enables the typed value,
// and only iof_calculado enables the two rates.
void contract_iof_chosen(ContractWindow& window) noexcept {
    run_trapped(window, [&] {
        const int iof = window.choice(C::Iof);
        window.set_enabled(C::PagamentoIof, iof != choices::sem_iof);
        window.set_enabled(C::ValorIof, iof == choices::iof_informado);
        window.set_enabled(C::AliquotaAdicional, iof == choices::iof_calculado);
        window.set_enabled(C::AliquotaDiaria, iof == choices::iof_calculado);
    });
}

void contract_field_left(ContractWindow& window, const ContractLocale& locale,
                         ContractControl field) noexcept {
    run_trapped(window, [&] {
        const std::optional<std::string> rewritten = rewritten_field_text(window, field, locale);
        // Writes only when the text differs from what the field already holds.
        if (rewritten && *rewritten != window.text(field)) {
            window.set_text(field, *rewritten);
        }
    });
}

// The main window's Juros shows a rounded percent. This looks for a longer text of the same rate
// whose instalment equals the main window's to the cent. It returns Juros unchanged when any other
// field is no number, when Juros is not how the plain or rate picture writes the solved rate, or
// when no precision up to 12 decimals reproduces the instalment.
std::string rate_from_main_window(const MainWindowValues& values, const Separators& separators) {
    const ParseResult amount = parse_number(values.financiamento, separators);
    const ParseResult months = parse_number(values.meses, separators);
    const ParseResult instalment = parse_number(values.prestacao, separators);
    if (amount.status != ParseStatus::Ok || months.status != ParseStatus::Ok ||
        instalment.status != ParseStatus::Ok) {
        return values.juros;
    }
    // With an Entrada the payments fall at the start of each period.
    const int due = values.entrada ? 1 : 0;
    try {
        // The rate is solved as the main window solves it: instalment negated, future value zero,
        // the fraction times 100.
        const double percent = checked(
            rate(months.value, -instalment.value, amount.value, 0, due) * 100, "multiplication");
        // Blanks around Juros are ignored in the comparison, so padded text still counts as the
        // shown rate.
        const std::string_view shown = without_blanks_around(values.juros);
        if (shown != pictures::plain.format(percent, separators) &&
            shown != pictures::rate.format(percent, separators)) {
            return values.juros;
        }
        // Far more decimals than any instalment needs.
        constexpr int most_decimals = 12;
        const std::int64_t instalment_cents = to_cents(instalment.value);
        // The picture gains one '#' per pass, from "0.00" at 2 decimals to "0.00" with ten '#' at
        // 12. The first precision whose fraction gives the instalment's cents is the one carried.
        for (int decimals = 2; decimals <= most_decimals; ++decimals) {
            const Picture picture("0.00" +
                                  std::string(static_cast<std::size_t>(decimals - 2), '#'));
            const std::string carried = picture.format(percent, separators);
            // The carried text is parsed back and divided by 100, so the payment is computed from
            // exactly the rate the field will hold.
            const double fraction = parse_number(carried, separators).value / 100;
            if (to_cents(payment(fraction, months.value, -amount.value, 0, due)) ==
                instalment_cents) {
                return carried;
            }
        }
    } catch (const RuntimeError&) {
        // No rate, or no instalment within the contract's range: nothing better to carry.
    }
    return values.juros;
}

void contract_take_main_values(ContractWindow& window, const ContractLocale& locale,
                               const MainWindowValues& values) noexcept {
    // Set only when read_terms succeeds inside the trap; the calculation then runs as its own
    // trapped command.
    bool complete = false;
    run_trapped(window, [&] {
        window.set_choice(C::TipoValor, choices::valor_financiado);
        window.set_text(C::Valor, values.financiamento);
        window.set_text(C::Taxa, rate_from_main_window(values, locale.separators));
        window.set_text(C::Parcelas, values.meses);
        // The first instalment falls on the contract date with an Entrada, otherwise one month
        // later. The field is left as is when the contract date does not parse.
        if (const auto contract_date = parse_date(window.text(C::DataContratacao), locale.dates)) {
            window.set_text(
                C::PrimeiraParcela,
                format_date(values.entrada ? *contract_date : add_months(*contract_date, 1),
                            locale.dates));
        }
        try {
            // Here read_terms only tests whether the terms are complete. A ContractFieldError
            // moves the focus to the field and shows no box.
            read_terms(window, locale);
            complete = true;
        } catch (const ContractFieldError& problem) {
            // Nothing to tell yet: the user has still to fill it in.
            window.set_focus(problem.field());
        }
    });
    if (complete) {
        contract_calculate(window, locale);
    }
}

void contract_calculate(ContractWindow& window, const ContractLocale& locale) noexcept {
    run_trapped(window, [&] {
        const Separators& s = locale.separators;
        ContractTerms terms;
        ContractPlan plan;
        // A planning error becomes a ContractFieldError when contract_terms_problem ties it to a
        // control; otherwise it is rethrown unchanged. Only field errors clear the earlier results
        // before reaching the trap.
        try {
            terms = read_terms(window, locale);
            try {
                plan = plan_contract(terms);
            } catch (const RuntimeError& error) {
                if (const auto problem = contract_terms_problem(error, window, terms, locale)) {
                    throw ContractFieldError(error, problem->message, problem->control);
                }
                throw;
            }
        } catch (const ContractFieldError&) {
            // Nothing of earlier terms stays beside the box that names the field.
            clear_results(window);
            throw;
        }

        // The results and the plan are stored before the CET is attempted, so a plan without a CET
        // can still be copied or saved.
        show_results(window, plan, s);
        window.set_plan({plan, terms.contract_date, locale});
        std::optional<Cet> cet;
        CetWords words;
        try {
            cet = contract_cet(plan);
            words = cet_words(*cet, terms, plan, s);
        } catch (const RuntimeError& error) {
            const std::string why = no_cet_sentence(error, plan, s);
            words = {why, why};
        }
        window.set_text(C::CetMensal, cet ? percent(cet->monthly, s) : "não existe");
        window.set_text(C::CetAnual, cet ? percent(cet->annual, s) : "não existe");
        window.set_text(C::Comparacao, words.shown);
        // Spoken as the plan takes the focus: the CET first, then what it is compared with.
        window.set_description(C::Plano, words.spoken);
        if (!cet) {
            window.message_box(words.shown, contract_box_title, BoxKind::Message);
        }
        window.set_focus(C::Plano);
    });
}

void contract_copy_plan(ContractWindow& window, const ContractLocale& /*locale*/) noexcept {
    run_trapped(window, [&] {
        // Guards against copying before any successful calculation, or after a clear.
        if (window.plan().empty()) {
            window.message_box("Ainda não há plano para copiar: clique em Calcular primeiro.",
                               contract_box_title, BoxKind::Message);
            return;
        }
        const std::string text = plan_as_tsv(window.plan());
        window.set_clipboard(text);
        // The count is the number of newline characters in the TSV text.
        window.set_text(
            C::Situacao,
            "Plano copiado: " + std::to_string(std::count(text.begin(), text.end(), '\n')) +
                " linhas, para colar numa planilha.");
    });
}

void contract_save_plan(ContractWindow& window, const ContractLocale& /*locale*/) noexcept {
    run_trapped(window, [&] {
        if (window.plan().empty()) {
            window.message_box("Ainda não há plano para salvar: clique em Calcular primeiro.",
                               contract_box_title, BoxKind::Message);
            return;
        }
        const SaveOutcome outcome =
            window.save_file("plano-de-pagamento.csv", plan_as_csv(window.plan()));
        switch (outcome.status) {
        case SaveOutcome::Status::Saved:
            window.set_text(C::Situacao, "Plano salvo em " + outcome.file + ".");
            break;
        case SaveOutcome::Status::Failed:
            window.message_box("Não foi possível salvar o plano em " + outcome.file + ": " +
                                   outcome.reason,
                               contract_box_title, BoxKind::Message);
            break;
        // A cancelled save leaves the status line as it was.
        case SaveOutcome::Status::Cancelled:
            break;
        }
    });
}

} // namespace vantelo
