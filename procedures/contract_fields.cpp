/*
 * Reads the contract window's fields into ContractTerms and words the problems found in them. Each
 * reader trims the text, parses it with the locale's separators and, on failure, throws a
 * ContractFieldError through refuse. The error carries a Portuguese sentence that names the field
 * by its caption and adds a typing hint built from the controls table. contract_terms_problem maps
 * a RuntimeError raised by the arithmetic back to a sentence about one field; for an out-of-range
 * contract, it finds that field by running plan_contract again on altered terms.
 * rewritten_field_text gives the normalised text of a money, rate or date field for when the user
 * leaves it.
 */
#include "procedures/contract_fields.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "calc/money.h"
#include "procedures/contract_controls.h"
#include "procedures/contract_writers.h"

namespace vantelo {

namespace {

using namespace std::chrono;
using namespace contract_writers;
using C = ContractControl;

// This is the fixed example date in the date hints, written by format_date in the locale's form,
// such as "05/03/2026".
const year_month_day example_date{year{2026}, March, day{5}};

// Only spaces and tabs are trimmed. A field holding nothing else counts as empty.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// A field as messages name it, and what to type in it.
struct Field {
    ContractControl control;
    std::string caption;
    std::string hint;
};

// For Money the value is whole cents. With pt_BR separators, Valor's 1'000'000 gives "10.000,00"
// and Tarifas' 15'000 gives "150,00".
std::string typing_hint(const TypingHint& hint, const ContractLocale& locale) {
    using enum TypingHint::Example;
    const Separators& s = locale.separators;
    std::string example;
    switch (hint.example) {
    case None:
        break;
    case Money:
        example = write_money(std::llround(hint.value), s);
        break;
    case Number:
        example = number(hint.value, s);
        break;
    case IofAdditionalRate:
        example = rate_field(individual_iof_rates.additional, s);
        break;
    case IofDailyRate:
        example = rate_field(individual_iof_rates.daily, s);
        break;
    case DateInForm:
        example = date_pattern(locale.dates) + ", como " + format_date(example_date, locale.dates);
        break;
    case MostInstalments:
        example = std::to_string(max_contract_instalments);
        break;
    }
    return std::string(hint.before) + example + std::string(hint.after);
}

// in_messages is used when it is set, otherwise the caption, so AliquotaAdicional is named
// "Alíquota adicional do IOF".
Field field(ContractControl control, const ContractLocale& locale) {
    const ContractControlWords& words = contract_control_words(control);
    return {control, std::string(words.in_messages.empty() ? words.caption : words.in_messages),
            typing_hint(words.hint, locale)};
}

// The amount field, named by the kind of amount chosen.
Field amount_field(const ContractWindow& w, const ContractLocale& locale) {
    // The caption follows TipoValor, so a message names the field "Valor financiado" when that
    // kind of amount is chosen.
    Field f = field(C::Valor, locale);
    f.caption = amount_caption(w.choice(C::TipoValor));
    return f;
}

// Throws the problem as the error of its field.
[[noreturn]] void refuse(const ContractFieldProblem& problem) {
    // The RuntimeError carries the ASCII control name with the message. The user's sentence and
    // the control are passed separately, so the window can show the sentence and move the focus to
    // that field.
    throw ContractFieldError(RuntimeError(ErrorKind::InvalidArgument,
                                          "contract field " +
                                              std::string(contract_control_name(problem.control)) +
                                              ": " + problem.message),
                             problem.message, problem.control);
}

ContractFieldProblem problem(const Field& f, const std::string& what) {
    // For example, an empty Taxa gives "O campo Taxa de juros mensal está vazio. Digite a taxa em
    // por cento ao mês, como 1,99." The hint is added only where the table gives one.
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
    // refuse does not return, so this function returns only text or nothing.
    refuse(problem(f, "está vazio."));
}

// Refuses a field's text that did not read as a number.
void refuse_unless_read(const Field& f, const std::string& text, ParseStatus status) {
    // Every refuse call throws, so no case falls into the next one.
    switch (status) {
    case ParseStatus::NotANumber:
        refuse(problem(f, "não contém um número (\"" + text + "\")."));
    case ParseStatus::OutOfRange:
        refuse(problem(f, "passa do maior número que o programa calcula."));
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
    // Emptiness is judged by the money reader's own Empty status rather than by field_text, and
    // the cents limit is passed so that an amount that is too large comes back as OutOfRange.
    const std::string text = trimmed(w.text(f.control));
    const MoneyRead read = vantelo::read_money(text, s, max_contract_cents);
    switch (read.status) {
    case MoneyStatus::Ok:
        return read.cents;
    case MoneyStatus::Empty:
        if (optional) {
            return std::nullopt;
        }
        refuse(problem(f, "está vazio."));
    case MoneyStatus::NotANumber:
        refuse(problem(f, "não contém um número (\"" + text + "\")."));
    case MoneyStatus::TooManyDecimals:
        refuse(problem(f, "tem mais de duas casas decimais: os valores são em reais e centavos."));
    case MoneyStatus::OutOfRange:
        // OutOfRange leaves the switch and reaches the refusal after it, which quotes the largest
        // amount.
        break;
    }
    refuse(problem(f, "passa de " + write_money(max_contract_cents, s) +
                          ", o maior valor que o programa calcula."));
}

// A rate typed in percent, "%" after it or not, with the decimals it was typed with.
std::optional<PercentRead> read_percent_as_typed(const ContractWindow& w, const Field& f,
                                                 const Separators& s, bool optional) {
    const std::optional<std::string> text = field_text(w, f, optional);
    if (!text) {
        return std::nullopt;
    }
    // PercentRead keeps the percent as typed and its number of decimals. The stated CETs keep
    // those decimals.
    const PercentRead read = vantelo::read_percent(*text, s);
    refuse_unless_read(f, *text, read.status);
    return read;
}

// A rate typed in percent, "%" after it or not, as a fraction.
std::optional<double> read_percent(const ContractWindow& w, const Field& f, const Separators& s,
                                   bool optional) {
    const std::optional<PercentRead> read = read_percent_as_typed(w, f, s, optional);
    // The percent is divided into a fraction, so "1,99" becomes 0.0199.
    return read ? std::optional<double>(read->percent / 100) : std::nullopt;
}

int read_instalments(const ContractWindow& w, const ContractLocale& locale) {
    const Field f = field(C::Parcelas, locale);
    const double value = *read_number(w, f, locale.separators, false);
    // The value must be a whole number from 1 to the maximum. For example, "12,5" or "0" is
    // refused, and the message quotes the trimmed text as typed.
    if (value != std::trunc(value) || value < 1 || value > max_contract_instalments) {
        refuse({f.control, "O campo " + f.caption + " precisa ser um número inteiro de 1 a " +
                               std::to_string(max_contract_instalments) + ", e " +
                               trimmed(w.text(f.control)) + " não é."});
    }
    return static_cast<int>(value);
}

// Both dates are always required. A text that parse_date cannot read in the locale's form is
// refused and quoted.
year_month_day read_date(const ContractWindow& w, const Field& f, const DateForm& form) {
    const std::string text = trimmed(w.text(f.control));
    if (text.empty()) {
        refuse(problem(f, "está vazio."));
    }
    const std::optional<year_month_day> date = parse_date(text, form);
    if (!date) {
        refuse(problem(f, "não contém uma data válida (\"" + text + "\")."));
    }
    return *date;
}

// Any choice other than choices::financiado counts as paid at signing.
CostPayment payment(int choice) {
    return choice == choices::financiado ? CostPayment::Financed : CostPayment::AtSigning;
}

} // namespace

// Fields are read in a fixed order, so the first invalid field in that order is the one refused
// and focused. TipoValor is read before the amount so the amount's caption matches the chosen
// kind.
ContractTerms read_terms(const ContractWindow& w, const ContractLocale& locale) {
    const Separators& s = locale.separators;
    ContractTerms terms;
    terms.amount_kind = w.choice(C::TipoValor) == choices::valor_financiado ? AmountKind::Financed
                                                                            : AmountKind::Released;
    terms.amount_cents = *read_money(w, amount_field(w, locale), s, false);
    terms.monthly_rate = *read_percent(w, field(C::Taxa, locale), s, false);
    terms.instalments = read_instalments(w, locale);
    terms.system =
        w.choice(C::Sistema) == choices::sac ? AmortisationSystem::Sac : AmortisationSystem::Price;
    terms.contract_date = read_date(w, field(C::DataContratacao, locale), locale.dates);
    terms.first_due = read_date(w, field(C::PrimeiraParcela, locale), locale.dates);
    // An empty fees or insurance field gives 0 cents, and its payment choice is still read.
    terms.fees = {read_money(w, field(C::Tarifas, locale), s, true).value_or(0),
                  payment(w.choice(C::PagamentoTarifas))};
    terms.insurance = {read_money(w, field(C::Seguro, locale), s, true).value_or(0),
                       payment(w.choice(C::PagamentoSeguro))};
    const int iof = w.choice(C::Iof);
    // Any choice other than sem_iof and iof_informado is taken as Computed.
    terms.iof.mode = iof == choices::sem_iof         ? IofMode::None
                     : iof == choices::iof_informado ? IofMode::Stated
                                                     : IofMode::Computed;
    terms.iof.payment = payment(w.choice(C::PagamentoIof));
    // Only the fields of the chosen mode are read, the rates for Computed and the amount for
    // Stated. With no IOF, neither is read, so whatever they hold is ignored.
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
        // A stated CET at or below −100 % is refused here. For example, "-100" gives −1. A valid
        // one is stored as a fraction together with its typed decimals.
        if (read && read->percent / 100 <= -1) {
            refuse({f.control,
                    "O campo " + f.caption + " precisa ser maior que " + number(-100, s) + " %."});
        }
        (stated == C::CetInformadoMensal ? terms.stated_cet_monthly : terms.stated_cet_annual) =
            read ? std::optional<StatedRate>({read->percent / 100, read->decimals}) : std::nullopt;
    }
    return terms;
}

namespace {

ContractFieldProblem carencia_problem(const ContractTerms& terms, const ContractLocale& locale) {
    // The day count is the difference in sys_days. From 05/03/2026 to 05/09/2026 it is 26 + 30 +
    // 31 + 30 + 31 + 31 + 5 = 184 days.
    const int days =
        static_cast<int>((sys_days{terms.first_due} - sys_days{terms.contract_date}).count());
    return {C::PrimeiraParcela,
            "Com a primeira parcela em " + format_date(terms.first_due, locale.dates) + ", " +
                days_text(days, locale.separators) +
                " depois da contratação, os juros da carência passariam de " +
                write_money(max_contract_cents, locale.separators) +
                ", o maior valor que o programa calcula. Confira a data da primeira parcela."};
}

// The field whose value takes a figure of the plan beyond max_contract_cents. The plan is
// tried again without each suspect in turn (the carência, the rate on a modest amount, each
// cost), so that the field named is one whose value does it.
ContractFieldProblem beyond_range_problem(const ContractTerms& terms,
                                          const ContractLocale& locale) {
    const Separators& s = locale.separators;
    // The check treats any RuntimeError as a failure to fit, not only range errors.
    const auto fits = [](const ContractTerms& t) {
        try {
            (void)plan_contract(t);
            return true;
        } catch (const RuntimeError&) {
            return false;
        }
    };
    const std::string largest = write_money(max_contract_cents, s);
    const std::string instalments = std::to_string(terms.instalments) + " parcelas";
    const year_month_day a_month_later = add_months(terms.contract_date, 1);
    // The carência is suspected only when the first due date is more than a month after the
    // contract. It is tested by moving the first due date to exactly a month after the contract
    // date, and the carência is blamed if the plan then fits.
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
    // The costs are tried in this order. A computed IOF enters with 0 cents, so it is never blamed
    // here. Removing a stated IOF sets its mode to None.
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
        // The first cost with a positive amount whose removal lets the plan fit is the one named.
        if (cost.cents > 0 && fits(without)) {
            return {cost.control,
                    "Com " + cost.named + write_money(cost.cents, s) +
                        ", um valor do contrato (o valor financiado, uma prestação, os juros ou "
                        "o saldo) passaria de " +
                        largest + ", o maior que o programa calcula. Confira o campo " +
                        field(cost.control, locale).caption + "."};
        }
    }
    // When neither the carência nor a cost explains the overflow, the amount field is named. The
    // sentence follows the kind of amount chosen and quotes the rate and the number of
    // instalments.
    const bool financed = terms.amount_kind == AmountKind::Financed;
    return {C::Valor,
            std::string(financed ? "Com o valor financiado de " : "Com o valor liberado de ") +
                write_money(terms.amount_cents, s) + " à taxa de " +
                percent(terms.monthly_rate, s) + " ao mês em " + instalments +
                ", um valor do contrato (uma prestação, os juros ou o saldo) passaria de " +
                largest + ", o maior que o programa calcula. Confira o valor e a taxa de juros."};
}

// The IOF's rates refused: a negative one, or the two adding up to half the credit or more,
// the greater part named.
ContractFieldProblem iof_rates_problem(const ContractTerms& terms, const ContractLocale& locale) {
    const Separators& s = locale.separators;
    const IofRates& r = terms.iof.rates;
    const auto negative = [&](ContractControl control) {
        return ContractFieldProblem{control, "O campo " + field(control, locale).caption +
                                                 " não pode ser negativo."};
    };
    // Writing the test as !(>= 0) also refuses a rate that is NaN.
    if (!(r.additional >= 0)) {
        return negative(C::AliquotaAdicional);
    }
    if (!(r.daily >= 0)) {
        return negative(C::AliquotaDiaria);
    }
    // The daily part is the daily rate times max_days, and the greater of the two parts is named,
    // with a tie going to the daily rate. For example, an additional rate of 0.2 and a daily part
    // of 0.3 name the daily rate.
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

// Only financed costs are listed, and a computed IOF is listed whatever its amount. The participle
// agrees with the list: "as tarifas" alone gives "financiadas", one masculine cost gives
// "financiado", and tarifas with seguro gives "financiados".
ContractFieldProblem nothing_released_problem(const ContractTerms& terms, const Separators& s) {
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
    return {C::Valor, "O valor financiado, " + write_money(terms.amount_cents, s) + ", não cobre " +
                          listed(financed) + " " + participle +
                          ": nada sobraria para liberar ao cliente."};
}

// The sentence for terms that the arithmetic refused, naming the field at fault; nothing for
// an error that no field explains.
std::optional<ContractFieldProblem> terms_problem(const RuntimeError& error,
                                                  const ContractWindow& w,
                                                  const ContractTerms& terms,
                                                  const ContractLocale& locale) {
    const Separators& s = locale.separators;
    // Unlike problem, this adds no typing hint. The amount field is named by the chosen kind of
    // amount.
    auto named = [&](ContractControl control, const std::string& what) {
        Field f = control == C::Valor ? amount_field(w, locale) : field(control, locale);
        return ContractFieldProblem{control, "O campo " + f.caption + " " + what};
    };
    // Each cause raised by the arithmetic is mapped to the field that can change it. Causes with
    // no matching field give nothing.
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
        return ContractFieldProblem{C::PrimeiraParcela,
                                    "A data da primeira parcela, " +
                                        format_date(terms.first_due, locale.dates) +
                                        ", é anterior à data da contratação, " +
                                        format_date(terms.contract_date, locale.dates) +
                                        ". A primeira parcela vence na data da contratação (uma "
                                        "entrada) ou depois dela."};
    // 31/12/9999 is quoted in the locale's date form as the last due date allowed.
    case Cause::DueBeyondCalendar:
        return ContractFieldProblem{
            C::PrimeiraParcela,
            "Com a primeira parcela em " + format_date(terms.first_due, locale.dates) + " e " +
                std::to_string(terms.instalments) + " parcelas, a última venceria depois de " +
                format_date(year_month_day{year{9999}, December, day{31}}, locale.dates) +
                ", a última data que o programa conhece. Confira a data da primeira parcela e o "
                "número de parcelas."};
    case Cause::CarenciaBeyondRange:
        return carencia_problem(terms, locale);
    // The message speaks of the amortisation under SAC and of the instalment under Price.
    case Cause::InstalmentBelowOneCent:
        return ContractFieldProblem{
            C::Parcelas, "Com " + write_money(terms.amount_cents, s) + " em " +
                             std::to_string(terms.instalments) + " parcelas, cada " +
                             (terms.system == AmortisationSystem::Sac ? "amortização" : "parcela") +
                             " seria menor que " + write_money(1, s) +
                             ", o menor valor em reais. Confira o número de parcelas e o valor."};
    case Cause::PaidOffEarly:
        return ContractFieldProblem{
            C::Taxa, "Com estes dados, o saldo ficaria abaixo de " + write_money(1, s) +
                         " antes da última parcela, e as seguintes seriam de " + write_money(0, s) +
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
        // A stated CET is refused when it is present and is either not finite or at or below −1.
        // The monthly field is checked first, and the annual field is blamed only when the monthly
        // one passes.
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

// --- Fields rewritten on leaving them ---

// A rate rewritten from the digits typed, so that none is lost: at least two decimals, no
// digit groups, no "%"; nothing for a text that holds no rate or one with an exponent.
std::optional<std::string> rate_as_typed(std::string_view text, const Separators& s) {
    // The percent reader checks the text first. The digits are then read again so that every typed
    // decimal is kept, and trailing text after the number gives nothing.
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
    // Leading zeros are dropped and the fraction is padded to two digits. So "007,5" gives "7,50",
    // "0,9489 %" gives "0,9489", and "-0" gives "0,00" without its sign.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    std::string fraction = digits->fraction;
    fraction.resize(std::max<std::size_t>(fraction.size(), 2), '0');
    const bool zero = (integer + fraction).find_first_not_of('0') == std::string::npos;
    // Appended piece by piece: GCC 12 at -O3 takes "-" + a temporary string for an
    // overlapping copy (-Wrestrict), which the Windows build treats as an error.
    std::string written = digits->negative && !zero ? "-" : "";
    written += integer.empty() ? "0" : integer;
    written += s.decimal;
    written += fraction;
    return written;
}

} // namespace

// This public entry point only forwards to terms_problem.
std::optional<ContractFieldProblem> contract_terms_problem(const RuntimeError& error,
                                                           const ContractWindow& window,
                                                           const ContractTerms& terms,
                                                           const ContractLocale& locale) {
    return terms_problem(error, window, terms, locale);
}

// Money fields are rewritten from their cents with digit groups, rates through rate_as_typed, and
// dates in the locale's form. Any other control, or any text that does not read, gives nothing and
// keeps its text.
std::optional<std::string> rewritten_field_text(const ContractWindow& window, ContractControl field,
                                                const ContractLocale& locale) {
    const Separators& s = locale.separators;
    switch (field) {
    case C::Valor:
    case C::Tarifas:
    case C::Seguro:
    case C::ValorIof: {
        const MoneyRead read = vantelo::read_money(window.text(field), s, max_contract_cents);
        if (read.status != MoneyStatus::Ok) {
            return std::nullopt;
        }
        return write_money(read.cents, s);
    }
    case C::Taxa:
    case C::AliquotaAdicional:
    case C::AliquotaDiaria:
    case C::CetInformadoMensal:
    case C::CetInformadoAnual:
        return rate_as_typed(window.text(field), s);
    case C::DataContratacao:
    case C::PrimeiraParcela:
        if (const auto date = parse_date(window.text(field), locale.dates)) {
            return format_date(*date, locale.dates);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace vantelo
