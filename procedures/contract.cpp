#include "procedures/contract.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "calc/annuity.h"
#include "calc/money.h"
#include "calc/picture.h"

namespace vantelo {

namespace {

using namespace std::chrono;
using C = ContractControl;

// A field that holds no valid value: the control and the sentence that names it.
struct FieldProblem {
    ContractControl control;
    std::string message;
};

// Runs a command to its end: a run-time error shows its description in a box, and no
// exception leaves.
template <typename Command>
void trapped(ContractWindow& window, Command&& command) noexcept {
    try {
        try {
            command();
        } catch (const RuntimeError& error) {
            window.message_box(error.description(), contract_box_title);
        } catch (const std::exception&) {
            window.message_box("Erro inesperado: a operação não pôde ser concluída.",
                               contract_box_title);
        }
    } catch (...) {
        // The box itself failed: nothing more can be told to the user.
    }
}

// --- Numbers and dates as the user reads them ---

std::string money(std::int64_t cents, const Separators& s) {
    return write_money(cents, s);
}

// A rate as a fraction, in percent with two decimals and a space before the sign (3,08 %).
std::string percent(double rate, const Separators& s) {
    static const Picture picture{"#,##0.00%"};
    std::string text = picture.format(rate, s);
    text.pop_back(); // the picture's "%", put back after a space
    return text + " %";
}

// A rate as a fraction, in percent as a field holds it, with the decimals it needs (0,38;
// 0,0082).
std::string rate_field(double rate, const Separators& s) {
    static const Picture picture{"0.00######%"};
    std::string text = picture.format(rate, s);
    text.pop_back();
    return text;
}

std::string number(double value, const Separators& s) {
    static const Picture picture{"#,##0.00"};
    return picture.format(value, s);
}

const year_month_day example_date{year{2026}, March, day{5}};

// --- The fields ---

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

struct Field {
    ContractControl control;
    std::string caption; // as the window labels it, without its unit
    std::string hint;    // what to type, with an example
};

Field amount_field(const ContractWindow& w, const Separators& s) {
    const bool financed = w.choice(C::TipoValor) == choices::valor_financiado;
    return {C::Valor, financed ? "Valor financiado" : "Valor liberado ao cliente",
            "Digite o valor em reais, como " + money(1'000'000, s) + "."};
}

Field field(ContractControl control, const ContractLocale& locale) {
    const Separators& s = locale.separators;
    const std::string date_hint = "Digite a data no formato " + date_pattern(locale.dates) +
                                  ", como " + format_date(example_date, locale.dates) + ".";
    switch (control) {
    case C::Taxa:
        return {control, "Taxa de juros mensal",
                "Digite a taxa em por cento ao mês, como " + number(1.99, s) + "."};
    case C::Parcelas:
        return {control, "Nº de parcelas",
                "Digite um número inteiro de 1 a " + std::to_string(max_contract_instalments) +
                    "."};
    case C::DataContratacao:
        return {control, "Data da contratação", date_hint};
    case C::PrimeiraParcela:
        return {control, "Data da primeira parcela", date_hint};
    case C::Tarifas:
        return {control, "Tarifas",
                "Digite o valor em reais, como " + money(15'000, s) +
                    ", ou deixe o campo vazio se não houver tarifas."};
    case C::Seguro:
        return {control, "Seguro",
                "Digite o valor em reais, como " + money(15'000, s) +
                    ", ou deixe o campo vazio se não houver seguro."};
    case C::ValorIof:
        return {control, "Valor do IOF",
                "Digite o IOF em reais, como o contrato o informa, como " + money(3'814, s) + "."};
    case C::AliquotaAdicional:
        return {control, "Alíquota adicional do IOF",
                "Digite a alíquota em por cento, como " +
                    rate_field(individual_iof_rates.additional, s) + "."};
    case C::AliquotaDiaria:
        return {control, "Alíquota diária do IOF",
                "Digite a alíquota em por cento ao dia, como " +
                    rate_field(individual_iof_rates.daily, s) + "."};
    case C::CetInformadoMensal:
        return {control, "CET informado a.m.",
                "Digite o CET do contrato em por cento ao mês, como " + number(2.5, s) +
                    ", ou deixe o campo vazio."};
    case C::CetInformadoAnual:
        return {control, "CET informado a.a.",
                "Digite o CET do contrato em por cento ao ano, como " + number(34.49, s) +
                    ", ou deixe o campo vazio."};
    default:
        return {control, std::string(contract_control_name(control)), ""};
    }
}

FieldProblem problem(const Field& f, const std::string& what) {
    return {f.control, "O campo " + f.caption + " " + what + (f.hint.empty() ? "" : " " + f.hint)};
}

// The number in a field; nothing for an empty field where one may be left empty.
std::optional<double> read_number(const ContractWindow& w, const Field& f, const Separators& s,
                                  bool optional) {
    const std::string text = trimmed(w.text(f.control));
    if (text.empty()) {
        if (optional) {
            return std::nullopt;
        }
        throw problem(f, "está vazio.");
    }
    const ParseResult parsed = parse_number(text, s);
    switch (parsed.status) {
    case ParseStatus::NotANumber:
        throw problem(f, "não contém um número (\"" + text + "\").");
    case ParseStatus::OutOfRange:
        throw problem(f, "passa do maior número que o programa calcula.");
    case ParseStatus::Ok:
        break;
    }
    return parsed.value;
}

// An amount in reais as whole cents, read from its digits: a third decimal is refused, never
// rounded away. "R$" before it, as contracts print it, is taken.
std::optional<std::int64_t> read_money(const ContractWindow& w, const Field& f, const Separators& s,
                                       bool optional) {
    const std::string text = trimmed(w.text(f.control));
    const MoneyRead read = vantelo::read_money(text, s, max_contract_cents);
    switch (read.status) {
    case MoneyStatus::Ok:
        return read.cents;
    case MoneyStatus::Empty:
        if (optional) {
            return std::nullopt;
        }
        throw problem(f, "está vazio.");
    case MoneyStatus::NotANumber:
        throw problem(f, "não contém um número (\"" + text + "\").");
    case MoneyStatus::TooManyDecimals:
        throw problem(f, "tem mais de duas casas decimais: os valores são em reais e centavos.");
    case MoneyStatus::OutOfRange:
        break;
    }
    throw problem(f, "passa de " + money(max_contract_cents, s) +
                         ", o maior valor que o programa calcula.");
}

// A rate typed in percent, "%" after it or not, as a fraction.
std::optional<double> read_percent(const ContractWindow& w, const Field& f, const Separators& s,
                                   bool optional) {
    const std::string text = trimmed(w.text(f.control));
    if (text.empty()) {
        if (optional) {
            return std::nullopt;
        }
        throw problem(f, "está vazio.");
    }
    const PercentRead read = vantelo::read_percent(text, s);
    switch (read.status) {
    case ParseStatus::NotANumber:
        throw problem(f, "não contém um número (\"" + text + "\").");
    case ParseStatus::OutOfRange:
        throw problem(f, "passa do maior número que o programa calcula.");
    case ParseStatus::Ok:
        break;
    }
    return read.percent / 100;
}

int read_instalments(const ContractWindow& w, const ContractLocale& locale) {
    const Field f = field(C::Parcelas, locale);
    const double value = *read_number(w, f, locale.separators, false);
    if (value != std::trunc(value) || value < 1 || value > max_contract_instalments) {
        throw FieldProblem{f.control, "O campo " + f.caption +
                                          " precisa ser um número inteiro de 1 a " +
                                          std::to_string(max_contract_instalments) + ", e " +
                                          trimmed(w.text(f.control)) + " não é."};
    }
    return static_cast<int>(value);
}

year_month_day read_date(const ContractWindow& w, const Field& f, const DateForm& form) {
    const std::string text = trimmed(w.text(f.control));
    if (text.empty()) {
        throw problem(f, "está vazio.");
    }
    const std::optional<year_month_day> date = parse_date(text, form);
    if (!date) {
        throw problem(f, "não contém uma data válida (\"" + text + "\").");
    }
    return *date;
}

CostPayment payment(int choice) {
    return choice == choices::financiado ? CostPayment::Financed : CostPayment::AtSigning;
}

ContractTerms read_terms(const ContractWindow& w, const ContractLocale& locale) {
    const Separators& s = locale.separators;
    ContractTerms terms;
    terms.amount_kind = w.choice(C::TipoValor) == choices::valor_financiado ? AmountKind::Financed
                                                                            : AmountKind::Released;
    terms.amount_cents = *read_money(w, amount_field(w, s), s, false);
    terms.monthly_rate = *read_percent(w, field(C::Taxa, locale), s, false);
    terms.instalments = read_instalments(w, locale);
    terms.system =
        w.choice(C::Sistema) == choices::sac ? AmortisationSystem::Sac : AmortisationSystem::Price;
    terms.contract_date = read_date(w, field(C::DataContratacao, locale), locale.dates);
    terms.first_due = read_date(w, field(C::PrimeiraParcela, locale), locale.dates);
    terms.fees = {read_money(w, field(C::Tarifas, locale), s, true).value_or(0),
                  payment(w.choice(C::PagamentoTarifas))};
    terms.insurance = {read_money(w, field(C::Seguro, locale), s, true).value_or(0),
                       payment(w.choice(C::PagamentoSeguro))};
    const int iof = w.choice(C::Iof);
    terms.iof.mode = iof == choices::sem_iof         ? IofMode::None
                     : iof == choices::iof_informado ? IofMode::Stated
                                                     : IofMode::Computed;
    terms.iof.payment = payment(w.choice(C::PagamentoIof));
    if (terms.iof.mode == IofMode::Computed) {
        terms.iof.rates.additional =
            *read_percent(w, field(C::AliquotaAdicional, locale), s, false);
        terms.iof.rates.daily = *read_percent(w, field(C::AliquotaDiaria, locale), s, false);
    } else if (terms.iof.mode == IofMode::Stated) {
        terms.iof.stated_cents = *read_money(w, field(C::ValorIof, locale), s, false);
    }
    for (const ContractControl stated : {C::CetInformadoMensal, C::CetInformadoAnual}) {
        const Field f = field(stated, locale);
        const std::optional<double> rate = read_percent(w, f, s, true);
        if (rate && *rate <= -1) {
            throw FieldProblem{f.control, "O campo " + f.caption + " precisa ser maior que " +
                                              number(-100, s) + " %."};
        }
        (stated == C::CetInformadoMensal ? terms.stated_cet_monthly : terms.stated_cet_annual) =
            rate;
    }
    return terms;
}

// The sentence for terms that the arithmetic refused, naming the field at fault; nothing for
// an error that no field explains.
std::optional<FieldProblem> terms_problem(const RuntimeError& error, const ContractWindow& w,
                                          const ContractTerms& terms,
                                          const ContractLocale& locale) {
    const Separators& s = locale.separators;
    auto named = [&](ContractControl control, const std::string& what) {
        Field f = control == C::Valor ? amount_field(w, s) : field(control, locale);
        return FieldProblem{control, "O campo " + f.caption + " " + what};
    };
    switch (error.cause()) {
    case Cause::ContractAmountNotPositive:
        return named(C::Valor, "precisa ser maior que zero.");
    case Cause::ContractRateOutOfRange:
        return named(C::Taxa, "não pode ser negativo: a taxa de juros é de zero ou mais.");
    case Cause::ContractInstalmentsOutOfRange:
        return named(C::Parcelas, "precisa ser um número inteiro de 1 a " +
                                      std::to_string(max_contract_instalments) + ".");
    case Cause::ContractDateInvalid:
        return named(C::DataContratacao, "não contém uma data válida.");
    case Cause::FirstDueInvalid:
        return named(C::PrimeiraParcela, "não contém uma data válida.");
    case Cause::FirstDueBeforeContract:
        return FieldProblem{C::PrimeiraParcela,
                            "A data da primeira parcela, " +
                                format_date(terms.first_due, locale.dates) +
                                ", é anterior à data da contratação, " +
                                format_date(terms.contract_date, locale.dates) +
                                ". A primeira parcela vence na data da contratação (uma "
                                "entrada) ou depois dela."};
    case Cause::DueBeyondCalendar:
        return FieldProblem{
            C::PrimeiraParcela,
            "Com a primeira parcela em " + format_date(terms.first_due, locale.dates) + " e " +
                std::to_string(terms.instalments) + " parcelas, a última venceria depois de " +
                format_date(year_month_day{year{9999}, December, day{31}}, locale.dates) +
                ", a última data que o programa conhece. Confira a data da "
                "primeira parcela."};
    case Cause::CarenciaBeyondRange:
        return FieldProblem{
            C::PrimeiraParcela,
            "Com a primeira parcela em " + format_date(terms.first_due, locale.dates) +
                ", os juros da carência passariam de " + money(max_contract_cents, s) +
                ", o maior valor que o programa calcula. Confira a data da "
                "primeira parcela."};
    case Cause::InstalmentBelowOneCent:
        return FieldProblem{C::Parcelas, "Com " + money(terms.amount_cents, s) + " em " +
                                             std::to_string(terms.instalments) +
                                             " parcelas, cada parcela seria menor que " +
                                             money(1, s) +
                                             ". Confira o valor e o número de parcelas."};
    case Cause::IofNegative:
        return named(C::ValorIof, "não pode ser negativo.");
    case Cause::FeesNegative:
        return named(C::Tarifas, "não pode ser negativo.");
    case Cause::InsuranceNegative:
        return named(C::Seguro, "não pode ser negativo.");
    case Cause::IofRatesOutOfRange:
        return FieldProblem{terms.iof.rates.additional < 0 || terms.iof.rates.daily >= 0
                                ? C::AliquotaAdicional
                                : C::AliquotaDiaria,
                            "As alíquotas do IOF não podem ser negativas, e o IOF de " +
                                std::to_string(terms.iof.rates.max_days) +
                                " dias não pode chegar à metade do valor financiado."};
    case Cause::NothingReleased:
        return FieldProblem{C::Valor, "O valor financiado, " + money(terms.amount_cents, s) +
                                          ", não cobre as tarifas, o seguro e o IOF financiados: "
                                          "nada sobraria para liberar ao cliente."};
    case Cause::ContractBeyondRange:
        return FieldProblem{C::Valor, "Com estes dados, um valor do contrato (uma prestação, "
                                      "os juros ou o saldo) passaria de " +
                                          money(max_contract_cents, s) +
                                          ", o maior que o programa calcula. Confira o valor e "
                                          "a taxa de juros."};
    case Cause::StatedCetOutOfRange:
        return named(terms.stated_cet_monthly && *terms.stated_cet_monthly <= -1
                         ? C::CetInformadoMensal
                         : C::CetInformadoAnual,
                     "precisa ser maior que " + number(-100, s) + " %.");
    default:
        return std::nullopt;
    }
}

// --- The CET in words ---

// Why a contract has no CET, with its numbers in reais.
std::string no_cet_sentence(const RuntimeError& error, const ContractPlan& plan,
                            const Separators& s) {
    const auto* no_cet = dynamic_cast<const NoCetError*>(&error);
    const auto reais = [&](double cents) { return money(std::llround(cents), s); };
    switch (error.cause()) {
    case Cause::CetNothingReceived: {
        const bool entrada = !plan.rows.empty() && plan.rows.front().days == 0;
        const std::int64_t entrada_cents = entrada ? plan.rows.front().instalment_cents : 0;
        const double left = no_cet != nullptr
                                ? no_cet->received()
                                : static_cast<double>(plan.received_cents - entrada_cents);
        return "Este contrato não tem CET: o cliente não recebe nada na data da contratação. "
               "Do valor liberado, " +
               money(plan.released_cents, s) + ", saem " + money(plan.paid_at_signing_cents, s) +
               " pagos no ato" +
               (entrada ? " e a parcela de entrada, " + money(entrada_cents, s) : std::string()) +
               (left < 0 ? ": " + reais(-left) + " a mais do que ele recebe"
                         : std::string(", e não sobra nada")) +
               ". Sem crédito recebido, não há custo a medir.";
    }
    case Cause::CetNotRepaid:
        if (no_cet != nullptr) {
            return "Este contrato não tem CET: as parcelas somam " + reais(no_cet->repaid()) +
                   ", menos do que o cliente recebe na contratação, " + reais(no_cet->received()) +
                   ". Não há custo a medir num crédito que não é "
                   "pago de volta por inteiro.";
        }
        return "Este contrato não tem CET: as parcelas somam menos do que o cliente recebe na "
               "contratação.";
    case Cause::CetBeyondRange:
        return "O CET deste contrato passa do maior número que o programa calcula.";
    default:
        return std::string("O CET deste contrato não pôde ser calculado: ") + error.description();
    }
}

std::string points(double difference, const Separators& s) {
    const double shown = std::fabs(difference);
    return number(shown, s) + (shown < 2 ? " ponto percentual" : " pontos percentuais");
}

// One stated rate beside the computed one.
std::string comparison_sentence(std::string_view period, double computed, double stated,
                                const RateComparison& comparison, const Separators& s) {
    const std::string head =
        "O CET " + std::string(period) + " informado no contrato, " + percent(stated, s);
    if (comparison.agrees_to_shown_decimals) {
        return head + ", confere com o calculado.";
    }
    // The difference of the rates as shown, so that it agrees with what the user reads.
    const auto shown = [](double rate) { return std::round(rate * 10'000) / 100; };
    const double difference = shown(stated) - shown(computed);
    return head + (difference < 0 ? ", é menor que o calculado, " : ", é maior que o calculado, ") +
           percent(computed, s) + ": " + points(difference, s) +
           (difference < 0 ? " a menos." : " a mais.");
}

std::string cet_sentence(const Cet& cet, const ContractTerms& terms, const Separators& s) {
    const CetComparison comparison =
        compare_cet(cet, terms.stated_cet_monthly, terms.stated_cet_annual);
    std::string text;
    bool understated = false;
    if (comparison.monthly) {
        text += comparison_sentence("a.m.", cet.monthly, *terms.stated_cet_monthly,
                                    *comparison.monthly, s);
        understated = understated || (!comparison.monthly->agrees_to_shown_decimals &&
                                      comparison.monthly->difference_points < 0);
    }
    if (comparison.annual) {
        text += (text.empty() ? "" : " ") + comparison_sentence("a.a.", cet.annual,
                                                                *terms.stated_cet_annual,
                                                                *comparison.annual, s);
        understated = understated || (!comparison.annual->agrees_to_shown_decimals &&
                                      comparison.annual->difference_points < 0);
    }
    if (text.empty()) {
        return "O CET deste contrato é de " + percent(cet.monthly, s) + " ao mês e " +
               percent(cet.annual, s) +
               " ao ano. Informe o CET que o contrato declara para compará-los.";
    }
    if (understated) {
        text += " Confira se o CET do contrato conta as tarifas, o seguro e o IOF.";
    }
    return text;
}

// --- The plan ---

PlanTable plan_table(const ContractPlan& plan, const ContractTerms& terms,
                     const ContractLocale& locale) {
    const Separators& s = locale.separators;
    PlanTable table;
    table.rows.reserve(plan.rows.size() + 1);
    table.rows.push_back({"0", format_date(terms.contract_date, locale.dates), "", "", "",
                          money(plan.financed_cents, s), ""});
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
    const std::int64_t at_signing =
        plan.paid_at_signing_cents + (entrada ? plan.rows.front().instalment_cents : 0);
    // What the status line said was of the plan copied or saved before.
    w.set_text(C::Situacao, "");
    w.set_text(C::PrimeiraPrestacao, money(plan.first_instalment_cents, s));
    w.set_text(C::UltimaPrestacao, money(plan.last_instalment_cents, s));
    w.set_text(C::ValorFinanciado, money(plan.financed_cents, s));
    w.set_text(C::ValorLiberado, money(plan.released_cents, s));
    w.set_text(C::PagoNoAto, money(at_signing, s));
    w.set_text(C::Recebido, money(plan.released_cents - at_signing, s));
    w.set_text(C::IofTotal, money(plan.iof_cents, s));
    w.set_text(C::TotalPago, money(plan.total_paid_cents, s));
    w.set_text(C::TotalJuros, money(plan.total_interest_cents, s));
}

// --- Fields rewritten on leaving them ---

// A rate rewritten from the digits typed, so that none is lost: at least two decimals, no
// digit groups, no "%"; nothing for a text that holds no rate or one with an exponent.
std::optional<std::string> rate_as_typed(std::string_view text, const Separators& s) {
    if (vantelo::read_percent(text, s).status != ParseStatus::Ok) {
        return std::nullopt;
    }
    std::string_view number = without_blanks_around(text);
    if (number.ends_with('%')) {
        number = without_blanks_around(number.substr(0, number.size() - 1));
    }
    const std::optional<DecimalDigits> digits = read_decimal_digits(number, s);
    if (!digits || digits->end != number.size()) {
        return std::nullopt;
    }
    std::string integer = digits->integer;
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    std::string fraction = digits->fraction;
    fraction.resize(std::max<std::size_t>(fraction.size(), 2), '0');
    const bool zero = (integer + fraction).find_first_not_of('0') == std::string::npos;
    return (digits->negative && !zero ? "-" : "") + (integer.empty() ? "0" : integer) + s.decimal +
           fraction;
}

// The numeric columns, written without group separators for a spreadsheet.
std::string cell_for_spreadsheet(std::size_t column, std::string cell, const Separators& s) {
    if (column == 1 || s.group.empty()) {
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

void contract_load(ContractWindow& window, const ContractLocale& locale,
                   year_month_day today) noexcept {
    trapped(window, [&] {
        const Separators& s = locale.separators;
        window.set_choice(C::TipoValor, choices::valor_liberado);
        window.set_choice(C::Sistema, choices::price);
        window.set_text(C::DataContratacao, format_date(today, locale.dates));
        window.set_text(C::PrimeiraParcela, format_date(add_months(today, 1), locale.dates));
        window.set_text(C::Tarifas, money(0, s));
        window.set_choice(C::PagamentoTarifas, choices::no_ato);
        window.set_text(C::Seguro, money(0, s));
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
        clear_results(window);
        contract_iof_chosen(window);
        window.set_focus(C::TipoValor);
    });
}

void contract_iof_chosen(ContractWindow& window) noexcept {
    trapped(window, [&] {
        const int iof = window.choice(C::Iof);
        window.set_enabled(C::PagamentoIof, iof != choices::sem_iof);
        window.set_enabled(C::ValorIof, iof == choices::iof_informado);
        window.set_enabled(C::AliquotaAdicional, iof == choices::iof_calculado);
        window.set_enabled(C::AliquotaDiaria, iof == choices::iof_calculado);
    });
}

void contract_field_left(ContractWindow& window, const ContractLocale& locale,
                         ContractControl field) noexcept {
    trapped(window, [&] {
        const Separators& s = locale.separators;
        std::optional<std::string> rewritten;
        switch (field) {
        case C::Valor:
        case C::Tarifas:
        case C::Seguro:
        case C::ValorIof: {
            const MoneyRead read = vantelo::read_money(window.text(field), s, max_contract_cents);
            if (read.status == MoneyStatus::Ok) {
                rewritten = money(read.cents, s);
            }
            break;
        }
        case C::Taxa:
        case C::AliquotaAdicional:
        case C::AliquotaDiaria:
        case C::CetInformadoMensal:
        case C::CetInformadoAnual:
            rewritten = rate_as_typed(window.text(field), s);
            break;
        case C::DataContratacao:
        case C::PrimeiraParcela:
            if (const auto date = parse_date(window.text(field), locale.dates)) {
                rewritten = format_date(*date, locale.dates);
            }
            break;
        default:
            return;
        }
        if (rewritten && *rewritten != window.text(field)) {
            window.set_text(field, *rewritten);
        }
    });
}

std::string rate_from_main_window(const MainWindowValues& values, const Separators& separators) {
    const ParseResult amount = parse_number(values.financiamento, separators);
    const ParseResult months = parse_number(values.meses, separators);
    const ParseResult instalment = parse_number(values.prestacao, separators);
    if (amount.status != ParseStatus::Ok || months.status != ParseStatus::Ok ||
        instalment.status != ParseStatus::Ok) {
        return values.juros;
    }
    const int due = values.entrada ? 1 : 0;
    try {
        const double percent = checked(
            rate(months.value, -instalment.value, amount.value, 0, due) * 100, "multiplication");
        const std::string_view shown = without_blanks_around(values.juros);
        if (shown != pictures::plain.format(percent, separators) &&
            shown != pictures::rate.format(percent, separators)) {
            return values.juros;
        }
        // Far more decimals than any instalment needs.
        constexpr int most_decimals = 12;
        const std::int64_t instalment_cents = to_cents(instalment.value);
        for (int decimals = 2; decimals <= most_decimals; ++decimals) {
            const Picture picture("0.00" +
                                  std::string(static_cast<std::size_t>(decimals - 2), '#'));
            const std::string carried = picture.format(percent, separators);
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
    bool complete = false;
    trapped(window, [&] {
        window.set_choice(C::TipoValor, choices::valor_financiado);
        window.set_text(C::Valor, values.financiamento);
        window.set_text(C::Taxa, rate_from_main_window(values, locale.separators));
        window.set_text(C::Parcelas, values.meses);
        if (const auto contract_date = parse_date(window.text(C::DataContratacao), locale.dates)) {
            window.set_text(
                C::PrimeiraParcela,
                format_date(values.entrada ? *contract_date : add_months(*contract_date, 1),
                            locale.dates));
        }
        try {
            read_terms(window, locale);
            complete = true;
        } catch (const FieldProblem& problem) {
            // Nothing to tell yet: the user has still to fill it in.
            window.set_focus(problem.control);
        }
    });
    if (complete) {
        contract_calculate(window, locale);
    }
}

void contract_calculate(ContractWindow& window, const ContractLocale& locale) noexcept {
    trapped(window, [&] {
        const Separators& s = locale.separators;
        ContractTerms terms;
        ContractPlan plan;
        try {
            terms = read_terms(window, locale);
            try {
                plan = plan_contract(terms);
            } catch (const RuntimeError& error) {
                if (auto field_problem = terms_problem(error, window, terms, locale)) {
                    throw std::move(*field_problem);
                }
                throw;
            }
        } catch (const FieldProblem& problem) {
            clear_results(window);
            window.message_box(problem.message, contract_box_title);
            window.set_focus(problem.control);
            return;
        }

        show_results(window, plan, s);
        window.set_plan(plan_table(plan, terms, locale));
        std::optional<Cet> cet;
        std::string sentence;
        try {
            cet = contract_cet(plan);
            sentence = cet_sentence(*cet, terms, s);
        } catch (const RuntimeError& error) {
            sentence = no_cet_sentence(error, plan, s);
        }
        window.set_text(C::CetMensal, cet ? percent(cet->monthly, s) : "não existe");
        window.set_text(C::CetAnual, cet ? percent(cet->annual, s) : "não existe");
        window.set_text(C::Comparacao, sentence);
        // Spoken as the plan takes the focus: the CET first, then what it is compared with.
        window.set_description(C::Plano, cet ? "CET de " + percent(cet->monthly, s) + " ao mês e " +
                                                   percent(cet->annual, s) + " ao ano. " + sentence
                                             : sentence);
        if (!cet) {
            window.message_box(sentence, contract_box_title);
        }
        window.set_focus(C::Plano);
    });
}

void contract_copy_plan(ContractWindow& window, const ContractLocale& locale) noexcept {
    trapped(window, [&] {
        if (window.plan().empty()) {
            window.message_box("Ainda não há plano para copiar: clique em Calcular primeiro.",
                               contract_box_title);
            return;
        }
        const std::string text = plan_as_tsv(window.plan(), locale.separators);
        window.set_clipboard(text);
        window.set_text(
            C::Situacao,
            "Plano copiado: " + std::to_string(std::count(text.begin(), text.end(), '\n')) +
                " linhas, para colar numa planilha.");
    });
}

void contract_save_plan(ContractWindow& window, const ContractLocale& locale) noexcept {
    trapped(window, [&] {
        if (window.plan().empty()) {
            window.message_box("Ainda não há plano para salvar: clique em Calcular primeiro.",
                               contract_box_title);
            return;
        }
        const SaveOutcome outcome = window.save_file("plano-de-pagamento.csv",
                                                     plan_as_csv(window.plan(), locale.separators));
        switch (outcome.status) {
        case SaveOutcome::Status::Saved:
            window.set_text(C::Situacao, "Plano salvo em " + outcome.file + ".");
            break;
        case SaveOutcome::Status::Failed:
            window.message_box("Não foi possível salvar o plano em " + outcome.file + ": " +
                                   outcome.reason,
                               contract_box_title);
            break;
        case SaveOutcome::Status::Cancelled:
            break;
        }
    });
}

namespace {

// The characters of a UTF-8 text: its bytes less the continuation bytes.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A paragraph broken at blanks into lines of at most `width` characters, each ended by a
// lone CR; the lines after the first of an item ("- ...") stand under its text.
std::string wrapped(std::string_view paragraph, std::size_t width = 78) {
    const std::string indent = paragraph.starts_with("- ") ? "  " : "";
    std::string text;
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        const std::size_t blank = std::min(paragraph.find(' ', at), paragraph.size());
        const std::string_view word = paragraph.substr(at, blank - at);
        if (!line.empty() && line != indent && characters(line) + 1 + characters(word) > width) {
            text += line + "\r";
            line = indent;
        } else if (!line.empty() && line != indent) {
            line += ' ';
        }
        line += word;
        at = blank + 1;
    }
    return text + line + "\r";
}

} // namespace

std::string contract_help_text(const ContractLocale& locale) {
    const Separators& s = locale.separators;
    const IofRates& iof = individual_iof_rates;
    std::string text;
    const auto line = [&](const std::string& content) { text += wrapped(content); };
    line("Esta janela confere um contrato de empréstimo ou financiamento: monta o plano de "
         "pagamento e calcula o custo efetivo total (CET), com tarifas, seguro e IOF.");
    line("");
    line("O QUE INFORMAR");
    line("- O valor liberado ao cliente ou o valor financiado (escolha qual), a taxa de juros "
         "mensal, o número de parcelas (1 a " +
         std::to_string(max_contract_instalments) +
         ") e o sistema: Price (prestações iguais) "
         "ou SAC (amortizações iguais).");
    line("- A data da contratação e a da primeira parcela. Uma primeira parcela mais de um mês "
         "depois é uma carência: seus juros se somam ao saldo. Na mesma data da contratação, "
         "ela é uma entrada. As parcelas seguintes vencem no mesmo dia de cada mês, ou no "
         "último dia dos meses mais curtos.");
    line("- Tarifas e seguro, cada um pago no ato ou financiado, e o IOF, pago no ato ou "
         "financiado: calculado pelas alíquotas, informado em reais como o contrato o mostra, "
         "ou nenhum. Os valores podem ser colados do contrato, com R$ e %. As alíquotas "
         "sugeridas são as de pessoa física em vigor desde " +
         format_date(iof.in_force_from, locale.dates) + ": " + rate_field(iof.additional, s) +
         " % do crédito mais " + rate_field(iof.daily, s) +
         " % ao dia sobre a amortização de cada parcela, contados os dias da contratação ao "
         "vencimento, no máximo " +
         std::to_string(iof.max_days) + ".");
    line("- Se quiser, o CET que o contrato informa, ao mês e/ou ao ano, para comparar.");
    line("");
    line("COMO O PROGRAMA CALCULA");
    line("- Valores em centavos: a prestação e os juros de cada parcela são arredondados aos "
         "centavos, e a última parcela fica com a diferença, para o saldo fechar em " +
         money(0, s) + ".");
    line("- Parcelas a um mês uma da outra rendem os juros de um mês. Um primeiro período de "
         "outra duração rende (1 + i)^(dias/30) - 1.");
    line("- IOF financiado incide também sobre si mesmo: é calculado sobre todo o valor "
         "financiado.");
    line("- CET: a taxa anual que iguala o que o cliente recebe na contratação às parcelas nas "
         "suas datas, com expoentes dias/365. O CET mensal é (1 + CET anual)^(1/12) - 1, "
         "nunca o anual dividido por 12.");
    line("");
    line("TECLAS");
    line("- TAB passa de um campo a outro; Enter num campo ou o botão Calcular mostra os "
         "resultados e leva ao plano, e um leitor de tela lê o CET.");
    line("- No plano, as setas percorrem as parcelas; Ctrl+C copia o plano inteiro, em colunas "
         "separadas por tabulação, para colar numa planilha. Ctrl+S ou Salvar CSV grava o "
         "plano num arquivo para planilhas.");
    line("- F1 mostra esta ajuda. Na janela principal, F2 ou o menu de contexto abrem esta "
         "janela com o financiamento, os juros, os meses e a entrada de lá.");
    text.pop_back(); // the last line ends with nothing
    return text;
}

void contract_help(ContractWindow& window, const ContractLocale& locale) noexcept {
    trapped(window, [&] { window.message_box(contract_help_text(locale), contract_box_title); });
}

} // namespace vantelo
