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
            window.message_box(error.description(), contract_box_title, BoxKind::Message);
        } catch (const std::exception&) {
            window.message_box("Erro inesperado: a operação não pôde ser concluída.",
                               contract_box_title, BoxKind::Message);
        }
    } catch (...) {
        // The box itself failed: nothing more can be told to the user.
    }
}

// --- Numbers and dates as the user reads them ---

std::string money(std::int64_t cents, const Separators& s) {
    return write_money(cents, s);
}

// Past a million percent a rate says only that the contract is absurd, and its digits mean
// nothing: they hang on the last cent of the amounts (a client who receives 0,01 in place of
// 0,02 in a year pays a CET twice as large) and, further out, on a double's 16 digits.
constexpr double largest_written_rate = 10'000; // 1.000.000 %

// A picture of a number with digit groups and `decimals` decimals ("#,##0.00").
Picture number_picture(int decimals, bool in_percent = false) {
    return Picture{"#,##0" +
                   (decimals > 0 ? "." + std::string(static_cast<std::size_t>(decimals), '0')
                                 : std::string()) +
                   (in_percent ? "%" : "")};
}

// A rate as a fraction, in percent with `decimals` decimals and a space before the sign
// (3,08 %); past largest_written_rate, "mais de 1.000.000 %".
std::string percent(double rate, const Separators& s, int decimals = 2) {
    if (rate > largest_written_rate) {
        return "mais de " + number_picture(0).format(largest_written_rate * 100, s) + " %";
    }
    std::string text = number_picture(decimals, true).format(rate, s);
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

// The text of a field; nothing for an empty field where one may be left empty.
std::optional<std::string> field_text(const ContractWindow& w, const Field& f, bool optional) {
    std::string text = trimmed(w.text(f.control));
    if (!text.empty()) {
        return text;
    }
    if (optional) {
        return std::nullopt;
    }
    throw problem(f, "está vazio.");
}

// Refuses a field's text that did not read as a number.
void refuse_unless_read(const Field& f, const std::string& text, ParseStatus status) {
    switch (status) {
    case ParseStatus::NotANumber:
        throw problem(f, "não contém um número (\"" + text + "\").");
    case ParseStatus::OutOfRange:
        throw problem(f, "passa do maior número que o programa calcula.");
    case ParseStatus::Ok:
        break;
    }
}

// The number in a field; nothing for an empty field where one may be left empty.
std::optional<double> read_number(const ContractWindow& w, const Field& f, const Separators& s,
                                  bool optional) {
    const std::optional<std::string> text = field_text(w, f, optional);
    if (!text) {
        return std::nullopt;
    }
    const ParseResult parsed = parse_number(*text, s);
    refuse_unless_read(f, *text, parsed.status);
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

// A rate typed in percent, "%" after it or not, with the decimals it was typed with.
std::optional<PercentRead> read_percent_as_typed(const ContractWindow& w, const Field& f,
                                                 const Separators& s, bool optional) {
    const std::optional<std::string> text = field_text(w, f, optional);
    if (!text) {
        return std::nullopt;
    }
    const PercentRead read = vantelo::read_percent(*text, s);
    refuse_unless_read(f, *text, read.status);
    return read;
}

// A rate typed in percent, "%" after it or not, as a fraction.
std::optional<double> read_percent(const ContractWindow& w, const Field& f, const Separators& s,
                                   bool optional) {
    const std::optional<PercentRead> read = read_percent_as_typed(w, f, s, optional);
    return read ? std::optional<double>(read->percent / 100) : std::nullopt;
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
        const std::optional<PercentRead> read = read_percent_as_typed(w, f, s, true);
        if (read && read->percent / 100 <= -1) {
            throw FieldProblem{f.control, "O campo " + f.caption + " precisa ser maior que " +
                                              number(-100, s) + " %."};
        }
        (stated == C::CetInformadoMensal ? terms.stated_cet_monthly : terms.stated_cet_annual) =
            read ? std::optional<StatedRate>({read->percent / 100, read->decimals}) : std::nullopt;
    }
    return terms;
}

// A list read out: "a", "a e b", "a, b e c".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == items.size() ? " e " : ", ") + items[k];
    }
    return text;
}

std::string days_text(int days, const Separators& s) {
    return number_picture(0).format(days, s) + (days == 1 ? " dia" : " dias");
}

FieldProblem carencia_problem(const ContractTerms& terms, const ContractLocale& locale) {
    const int days =
        static_cast<int>((sys_days{terms.first_due} - sys_days{terms.contract_date}).count());
    return {C::PrimeiraParcela,
            "Com a primeira parcela em " + format_date(terms.first_due, locale.dates) + ", " +
                days_text(days, locale.separators) +
                " depois da contratação, os juros da carência passariam de " +
                money(max_contract_cents, locale.separators) +
                ", o maior valor que o programa calcula. Confira a data da primeira parcela."};
}

// The field whose value takes a figure of the plan beyond max_contract_cents. The plan is
// tried again without each suspect in turn (the carência, the rate on a modest amount, each
// cost), so that the field named is one whose value does it.
FieldProblem beyond_range_problem(const ContractTerms& terms, const ContractLocale& locale) {
    const Separators& s = locale.separators;
    const auto fits = [](const ContractTerms& t) {
        try {
            (void)plan_contract(t);
            return true;
        } catch (const RuntimeError&) {
            return false;
        }
    };
    const std::string largest = money(max_contract_cents, s);
    const std::string instalments = std::to_string(terms.instalments) + " parcelas";
    const year_month_day a_month_later = add_months(terms.contract_date, 1);
    if (sys_days{terms.first_due} > sys_days{a_month_later}) {
        ContractTerms without_carencia = terms;
        without_carencia.first_due = a_month_later;
        if (fits(without_carencia)) {
            return carencia_problem(terms, locale);
        }
    }
    struct Cost {
        ContractControl control;
        std::string named; // with its article, the amount to follow
        std::int64_t cents;
        void (*remove)(ContractTerms&);
    };
    const Cost costs[] = {
        {C::Tarifas, "as tarifas de ", terms.fees.cents, [](ContractTerms& t) { t.fees = {}; }},
        {C::Seguro, "o seguro de ", terms.insurance.cents,
         [](ContractTerms& t) { t.insurance = {}; }},
        {C::ValorIof, "o IOF de ", terms.iof.mode == IofMode::Stated ? terms.iof.stated_cents : 0,
         [](ContractTerms& t) { t.iof.mode = IofMode::None; }},
    };
    for (const Cost& cost : costs) {
        ContractTerms without = terms;
        cost.remove(without);
        if (cost.cents > 0 && fits(without)) {
            return {cost.control,
                    "Com " + cost.named + money(cost.cents, s) +
                        ", um valor do contrato (o valor financiado, uma prestação, os juros ou "
                        "o saldo) passaria de " +
                        largest + ", o maior que o programa calcula. Confira o campo " +
                        field(cost.control, locale).caption + "."};
        }
    }
    const bool financed = terms.amount_kind == AmountKind::Financed;
    return {C::Valor,
            std::string(financed ? "Com o valor financiado de " : "Com o valor liberado de ") +
                money(terms.amount_cents, s) + " à taxa de " + percent(terms.monthly_rate, s) +
                " ao mês em " + instalments +
                ", um valor do contrato (uma prestação, os juros ou o saldo) passaria de " +
                largest + ", o maior que o programa calcula. Confira o valor e a taxa de juros."};
}

// The IOF's rates refused: a negative one, or the two adding up to half the credit or more,
// the greater part named.
FieldProblem iof_rates_problem(const ContractTerms& terms, const ContractLocale& locale) {
    const Separators& s = locale.separators;
    const IofRates& r = terms.iof.rates;
    const auto negative = [&](ContractControl control) {
        return FieldProblem{control, "O campo " + field(control, locale).caption +
                                         " não pode ser negativo."};
    };
    if (!(r.additional >= 0)) {
        return negative(C::AliquotaAdicional);
    }
    if (!(r.daily >= 0)) {
        return negative(C::AliquotaDiaria);
    }
    const double daily_part = r.daily * r.max_days;
    const ContractControl at_fault =
        daily_part >= r.additional ? C::AliquotaDiaria : C::AliquotaAdicional;
    return {at_fault, "As alíquotas do IOF, " + rate_field(r.additional, s) +
                          " % do crédito mais " + rate_field(r.daily, s) + " % ao dia por até " +
                          days_text(r.max_days, s) + ", somam " +
                          percent(r.additional + daily_part, s) +
                          " do valor financiado: o IOF precisa ficar abaixo da metade dele. "
                          "Confira o campo " +
                          field(at_fault, locale).caption + "."};
}

FieldProblem nothing_released_problem(const ContractTerms& terms, const Separators& s) {
    std::vector<std::string> financed;
    bool feminine_only = true;
    if (terms.fees.payment == CostPayment::Financed && terms.fees.cents > 0) {
        financed.push_back("as tarifas");
    }
    if (terms.insurance.payment == CostPayment::Financed && terms.insurance.cents > 0) {
        financed.push_back("o seguro");
        feminine_only = false;
    }
    if (terms.iof.payment == CostPayment::Financed &&
        (terms.iof.mode == IofMode::Computed ||
         (terms.iof.mode == IofMode::Stated && terms.iof.stated_cents > 0))) {
        financed.push_back("o IOF");
        feminine_only = false;
    }
    if (financed.empty()) { // not reached: only financed costs use up the amount
        financed.push_back("os custos");
        feminine_only = false;
    }
    const std::string participle = feminine_only          ? "financiadas"
                                   : financed.size() == 1 ? "financiado"
                                                          : "financiados";
    return {C::Valor, "O valor financiado, " + money(terms.amount_cents, s) + ", não cobre " +
                          listed(financed) + " " + participle +
                          ": nada sobraria para liberar ao cliente."};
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
        return named(C::Taxa, "precisa ser de 0 a 100 % ao mês.");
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
                ", a última data que o programa conhece. Confira a data da primeira parcela e o "
                "número de parcelas."};
    case Cause::CarenciaBeyondRange:
        return carencia_problem(terms, locale);
    case Cause::InstalmentBelowOneCent:
        return FieldProblem{
            C::Parcelas, "Com " + money(terms.amount_cents, s) + " em " +
                             std::to_string(terms.instalments) + " parcelas, cada " +
                             (terms.system == AmortisationSystem::Sac ? "amortização" : "parcela") +
                             " seria menor que " + money(1, s) +
                             ", o menor valor em reais. Confira o número de parcelas e o valor."};
    case Cause::PaidOffEarly:
        return FieldProblem{C::Taxa, "Com estes dados, o saldo ficaria abaixo de " + money(1, s) +
                                         " antes da última parcela, e as seguintes seriam de " +
                                         money(0, s) +
                                         ": os centavos não bastam para este plano. Confira "
                                         "a taxa de juros, o valor e o número de parcelas."};
    case Cause::IofNegative:
        return named(C::ValorIof, "não pode ser negativo.");
    case Cause::FeesNegative:
        return named(C::Tarifas, "não pode ser negativo.");
    case Cause::InsuranceNegative:
        return named(C::Seguro, "não pode ser negativo.");
    case Cause::IofRatesOutOfRange:
        return iof_rates_problem(terms, locale);
    case Cause::NothingReleased:
        return nothing_released_problem(terms, s);
    case Cause::ContractBeyondRange:
        return beyond_range_problem(terms, locale);
    case Cause::StatedCetOutOfRange: {
        const auto refused = [](const std::optional<StatedRate>& stated) {
            return stated && !(std::isfinite(stated->rate) && stated->rate > -1);
        };
        return named(refused(terms.stated_cet_monthly) ? C::CetInformadoMensal
                                                       : C::CetInformadoAnual,
                     "precisa ser maior que " + number(-100, s) + " %.");
    }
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
        // What leaves the valor liberado on the contract date.
        std::vector<std::string> paid;
        if (plan.paid_at_signing_cents != 0) {
            paid.push_back(money(plan.paid_at_signing_cents, s) + " pagos no ato");
        }
        if (entrada) {
            paid.push_back(plan.rows.size() == 1
                               ? "a parcela única, " + money(entrada_cents, s) +
                                     ", que vence nesse dia"
                               : "a parcela de entrada, " + money(entrada_cents, s));
        }
        return std::string("Este contrato não tem CET: ") +
               (left < 0 ? "na data da contratação, o cliente paga mais do que recebe."
                         : "o cliente não recebe nada na data da contratação.") +
               " Do valor liberado, " + money(plan.released_cents, s) +
               (paid.size() == 1 && entrada ? ", sai " : ", saem ") + listed(paid) +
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

std::string points(double difference, const Separators& s, int decimals) {
    const double shown = std::fabs(difference);
    return number_picture(decimals).format(shown, s) +
           (shown < 2 ? " ponto percentual" : " pontos percentuais");
}

// What the window shows of the CET beside the one stated, and what a screen reader hears
// as the plan takes the focus: the computed CET first, then the comparison without it, so
// that each figure is said once.
struct CetWords {
    std::string shown;
    std::string spoken;
};

// One stated CET beside the computed ones.
struct StatedCet {
    bool monthly = true;
    StatedRate stated;
    double computed = 0;       // the computed CET of the stated one's period
    double other_period = 0;   // and of the other period, for a figure typed in the wrong box
    RateComparison comparison; // with `computed`
    bool other_periods_cet = false;
};

std::string period_abbreviation(bool monthly) {
    return monthly ? "a.m." : "a.a.";
}

std::string period_in_words(bool monthly) {
    return monthly ? "ao mês" : "ao ano";
}

// The sentence on one stated CET.
CetWords comparison_words(const StatedCet& c, const Separators& s) {
    const int decimals = c.comparison.decimals;
    const std::string head = "O CET " + period_abbreviation(c.monthly) + " informado no contrato";
    const std::string stated = percent(c.stated.rate, s, decimals);
    if (c.comparison.agrees) {
        return {head + ", " + stated + ", confere com o calculado.",
                head + " confere com o calculado."};
    }
    if (c.other_periods_cet) {
        const std::string tail = ": parece o CET " + period_in_words(!c.monthly) +
                                 " digitado no campo do CET " + period_in_words(c.monthly) + ".";
        return {head + ", " + stated + ", confere com o CET " + period_in_words(!c.monthly) +
                    " calculado, não com o " + period_in_words(c.monthly) + ", " +
                    percent(c.computed, s, decimals) + tail,
                head + " confere com o CET " + period_in_words(!c.monthly) + ", não com o " +
                    period_in_words(c.monthly) + tail};
    }
    const bool stated_written = c.stated.rate <= largest_written_rate;
    const bool computed_written = c.computed <= largest_written_rate;
    if (!stated_written && !computed_written) {
        const std::string both = " e o calculado passam ambos de " +
                                 number_picture(0).format(largest_written_rate * 100, s) + " %.";
        return {head + both, head + both};
    }
    const bool lower = c.stated.rate < c.computed;
    const std::string compared = lower ? ", é menor que o calculado" : ", é maior que o calculado";
    const std::string difference = stated_written && computed_written
                                       ? ": " +
                                             points(c.comparison.difference_points, s, decimals) +
                                             (lower ? " a menos." : " a mais.")
                                       : ".";
    return {head + ", " + stated + compared + ", " + percent(c.computed, s, decimals) + difference,
            head + ", " + stated + compared + difference};
}

// The contract's charges by name, as its CET should count them.
std::vector<std::string> charges(const ContractPlan& plan) {
    std::vector<std::string> names;
    if (plan.fees_cents > 0) {
        names.push_back("as tarifas");
    }
    if (plan.insurance_cents > 0) {
        names.push_back("o seguro");
    }
    if (plan.iof_cents > 0) {
        names.push_back("o IOF");
    }
    return names;
}

// What may explain a stated CET that differs from the computed one, computed from the plan:
// the CET counted another way that the stated figure agrees with (equal months, without the
// charges, or both), or else how much more or less the client would pay at signing for the
// stated figure to be right, unless the two are within the stated figure's last decimal (a
// figure cut rather than rounded). Nothing where either is past what is written.
std::string advice(const std::vector<StatedCet>& differing, const ContractPlan& plan,
                   const Separators& s) {
    const std::vector<std::string> charged = charges(plan);
    const auto agrees_with = [&](const StatedCet& c, CetReceived received, CetTime time) {
        try {
            const Cet other = contract_cet_as(plan, received, time);
            return compare_rate(c.monthly ? other.monthly : other.annual, c.stated).agrees;
        } catch (const RuntimeError&) {
            return false; // no CET counted that way: nothing it explains
        }
    };
    bool day_count = false;
    bool leaves_out_charges = false;
    bool interest_only = false;
    std::string implied;
    for (const StatedCet& c : differing) {
        if (c.stated.rate > largest_written_rate || c.computed > largest_written_rate) {
            continue;
        }
        if (agrees_with(c, CetReceived::AfterCharges, CetTime::EqualMonths)) {
            day_count = true;
        } else if (!charged.empty() &&
                   agrees_with(c, CetReceived::WholeAmountFinanced, CetTime::CalendarDays)) {
            leaves_out_charges = true;
        } else if (!charged.empty() &&
                   agrees_with(c, CetReceived::WholeAmountFinanced, CetTime::EqualMonths)) {
            interest_only = true;
        } else if (!c.comparison.within_last_decimal) {
            const double annual =
                c.monthly ? std::expm1(12 * std::log1p(c.stated.rate)) : c.stated.rate;
            const double present_value = present_value_of_instalments(plan, annual);
            const double more_costs = static_cast<double>(plan.received_cents) - present_value;
            if (std::isfinite(more_costs) &&
                std::fabs(more_costs) <= static_cast<double>(max_contract_cents) &&
                std::llround(more_costs) != 0) {
                implied += " O CET " + period_abbreviation(c.monthly) +
                           " informado corresponderia a R$ " +
                           money(std::llround(std::fabs(more_costs)), s) +
                           (more_costs > 0 ? " a mais" : " a menos") + " de custos no ato.";
            }
        }
    }
    std::string text;
    if (day_count) {
        text += " A diferença vem da contagem dos dias, não de um custo: contado cada mês como "
                "1/12 do ano, como alguns credores fazem, o CET calculado é o que o contrato "
                "informa.";
    }
    if (leaves_out_charges) {
        const std::string them = charged.size() > 1 ? "eles" : plan.fees_cents > 0 ? "elas" : "ele";
        text += " O CET do contrato parece não contar " + listed(charged) + ": sem " + them +
                ", o CET calculado é o que o contrato informa.";
    }
    if (interest_only) {
        text += " O CET do contrato parece ser só a taxa de juros: sem " + listed(charged) +
                ", e contado cada mês como 1/12 do ano, o CET calculado é o que o contrato "
                "informa.";
    }
    return text + implied;
}

CetWords cet_words(const Cet& cet, const ContractTerms& terms, const ContractPlan& plan,
                   const Separators& s) {
    const std::string computed =
        percent(cet.monthly, s) + " ao mês e " + percent(cet.annual, s) + " ao ano";
    const CetComparison comparison =
        compare_cet(cet, terms.stated_cet_monthly, terms.stated_cet_annual);
    if (!comparison.monthly && !comparison.annual) {
        const std::string ask = " Informe o CET que o contrato declara para compará-los.";
        return {"O CET deste contrato é de " + computed + "." + ask,
                "CET de " + computed + "." + ask};
    }
    std::vector<StatedCet> stated;
    if (comparison.monthly) {
        stated.push_back(
            {true, *terms.stated_cet_monthly, cet.monthly, cet.annual, *comparison.monthly, false});
    }
    if (comparison.annual) {
        stated.push_back(
            {false, *terms.stated_cet_annual, cet.annual, cet.monthly, *comparison.annual, false});
    }
    CetWords words{"", "CET de " + computed + "."};
    std::vector<StatedCet> differing;
    for (StatedCet& c : stated) {
        c.other_periods_cet = !c.comparison.agrees && compare_rate(c.other_period, c.stated).agrees;
        const CetWords sentence = comparison_words(c, s);
        words.shown += (words.shown.empty() ? "" : " ") + sentence.shown;
        words.spoken += " " + sentence.spoken;
        if (!c.comparison.agrees && !c.other_periods_cet) {
            differing.push_back(c);
        }
    }
    const std::string explained = advice(differing, plan, s);
    words.shown += explained;
    words.spoken += explained;
    return words;
}

// --- The plan ---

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
            window.message_box(problem.message, contract_box_title, BoxKind::Message);
            window.set_focus(problem.control);
            return;
        }

        show_results(window, plan, s);
        window.set_plan(plan_table(plan, terms, locale));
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

std::optional<ContractFieldProblem> contract_terms_problem(const RuntimeError& error,
                                                           const ContractWindow& window,
                                                           const ContractTerms& terms,
                                                           const ContractLocale& locale) {
    std::optional<FieldProblem> problem = terms_problem(error, window, terms, locale);
    if (!problem) {
        return std::nullopt;
    }
    return ContractFieldProblem{problem->control, std::move(problem->message)};
}

void contract_copy_plan(ContractWindow& window, const ContractLocale& locale) noexcept {
    trapped(window, [&] {
        if (window.plan().empty()) {
            window.message_box("Ainda não há plano para copiar: clique em Calcular primeiro.",
                               contract_box_title, BoxKind::Message);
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
                               contract_box_title, BoxKind::Message);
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
                               contract_box_title, BoxKind::Message);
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
    line("- Ao sair de um campo, o valor é reescrito no formato do seu idioma (10000 vira " +
         money(1'000'000, s) + "); um texto que não é um valor fica como foi digitado.");
    line("");
    line("O QUE O PROGRAMA MOSTRA");
    line("- Pago no ato: as tarifas, o seguro e o IOF pagos no ato e, se a primeira parcela "
         "vence na data da contratação, essa parcela. Recebido pelo cliente: o valor liberado "
         "menos o pago no ato. Total pago: as parcelas mais o pago no ato.");
    line("- Com o CET do contrato, uma frase diz se ele confere com o calculado, nas casas "
         "decimais que o contrato usa, e, se não confere, o que os números explicam: a "
         "contagem dos dias (cada mês como 1/12 do ano), tarifas, seguro ou IOF deixados fora "
         "do CET, ou quanto de custos no ato o CET informado corresponderia.");
    line("");
    line("COMO O PROGRAMA CALCULA");
    line("- Valores em centavos: a prestação e os juros de cada parcela são arredondados aos "
         "centavos, e a última parcela fica com a diferença, para o saldo fechar em " +
         money(0, s) +
         ". No Price a prestação é a mesma todo mês; num prazo longo, em que o "
         "arredondamento cresceria com os juros, ela é refeita sobre o saldo e as parcelas que "
         "faltam (muda um centavo) sempre que a última ficaria a mais de " +
         money(50, s) + " das outras.");
    line("- Parcelas a um mês uma da outra rendem os juros de um mês. O primeiro período conta "
         "os meses inteiros desde a contratação mais os dias que sobram em trinta avos de mês, "
         "e (de 15/02 a 16/03, e = 1 + 1/30): rende (1 + i)^e - 1, de modo que uma primeira "
         "parcela mais tarde nunca rende menos.");
    line("- Numa carência (primeira parcela a mais de um mês), os juros de todos os meses menos "
         "o último se somam ao saldo um mês antes da primeira parcela: o plano os mostra numa "
         "linha sem número, com a amortização negativa, e os totais do plano são os "
         "resultados.");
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
         "plano num arquivo para planilhas. O botão direito do mouse (ou a tecla de menu) no "
         "plano oferece os dois; uma linha ao lado dos botões diz o que foi copiado ou salvo.");
    line("- F1 mostra esta ajuda. Na janela principal, F2 ou o menu de contexto abrem esta "
         "janela com o financiamento, os juros (com as casas decimais que dão a mesma "
         "prestação), os meses e a entrada de lá.");
    text.pop_back(); // the last line ends with nothing
    return text;
}

void contract_help(ContractWindow& window, const ContractLocale& locale) noexcept {
    trapped(window, [&] {
        window.message_box(contract_help_text(locale), contract_box_title, BoxKind::Help);
    });
}

} // namespace vantelo
