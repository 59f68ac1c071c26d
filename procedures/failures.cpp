#include "procedures/failures.h"
#include "procedures/modes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "calc/annuity.h"
#include "calc/money.h"
#include "calc/picture.h"

namespace vantelo {
namespace {

// Numbers in a sentence: a leading zero, digit groups and two decimals (10.000,00); whole
// months without decimals.
const Picture sentence_number{"#,##0.00"};
const Picture sentence_whole{"#,##0"};

// An amount as the sentence writes it, of any size the fields hold (R$ 1e300 included).
std::string money(double value, const Separators& s) {
    return write_reais(value, s);
}

// A rate in percent with two decimals, or with as many as it was typed with (1,999 %), so
// that the figures a sentence works out from it agree with it as written.
constexpr std::size_t most_rate_decimals = 12;
std::string percent(double typed, const Separators& s) {
    std::array<char, 400> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), typed,
                                            std::chars_format::fixed);
    std::size_t decimals = 2;
    if (error == std::errc()) {
        const std::string_view shortest(digits.data(),
                                        static_cast<std::size_t>(end - digits.data()));
        if (const auto point = shortest.find('.'); point != std::string_view::npos) {
            decimals = std::clamp(shortest.size() - point - 1, decimals, most_rate_decimals);
        }
    }
    return write_percent(typed, PercentUnit::Percent, static_cast<int>(decimals), s);
}

std::string months(double value, const Separators& s) {
    return (std::trunc(value) == value ? sentence_whole : sentence_number).format(value, s);
}

// A number of instalments and its noun: "1 prestação", "24 prestações"; below two the noun is
// singular in Portuguese ("1,50 prestação").
std::string instalments(double count, const Separators& s) {
    return months(count, s) + (std::fabs(count) < 2 ? " prestação" : " prestações");
}

// Whether a solve gives a result: advice is offered only where following it does.
template <class Attempt>
bool gives_result(Attempt&& attempt) {
    try {
        attempt();
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

// A value as the window reads it back after the sentence wrote it in cents.
double as_written(double value, const Separators& s) {
    return to_number(money(value, s), s);
}

// The smallest instalment in cents that repays the amount in some number of months, found
// from the estimate (the interest that it must pass) and checked by the term's own solve.
std::optional<double> smallest_repaying(const Solve& v, double estimate, const Separators& s) {
    const auto repays = [&](double instalment) {
        return gives_result([&] { periods(v.rate, -instalment, v.amount, 0, v.due); });
    };
    // A few cents either side of the estimate's: rounding moves the edge by one at most.
    constexpr int reach = 3;
    const double cents = std::ceil(estimate * 100);
    std::optional<double> smallest;
    for (int step = reach; step >= -reach; --step) {
        const double instalment = as_written((cents + step) / 100, s);
        if (instalment > 0 && repays(instalment)) {
            smallest = instalment;
        } else if (smallest) {
            break;
        }
    }
    return smallest;
}

const std::string beyond = " passa do maior número que o programa calcula.";

// The window's name for the field a conversion read.
std::string_view field_name(Operand operand) {
    switch (operand) {
    case Operand::Amount:
        return control_name(Control::Financiamento);
    case Operand::Rate:
        return control_name(Control::Juros);
    case Operand::Months:
        return control_name(Control::Meses);
    case Operand::Instalment:
        return control_name(Control::Prestação);
    case Operand::None:
        break;
    }
    return {};
}

std::string never_repaid(const Solve& v, const Separators& s) {
    const double a = v.amount, r = v.rate, p = v.instalment;
    if (p == 0) {
        return "Sem prestação, a dívida de " + money(a, s) + " nunca termina.";
    }
    if (a > 0 && p > 0 && r > 0) {
        std::string why;
        double interest = 0;
        if (v.due == 0) {
            interest = a * r;
            why = "Os juros do primeiro mês sobre " + money(a, s) + " a " + percent(v.percent, s) +
                  " são " + money(interest, s) + ": uma prestação de " + money(p, s) +
                  " não passa deles, e a dívida nunca termina.";
        } else {
            // With Entrada the first instalment is paid at once; the balance earns interest.
            interest = a * r / (1 + r);
            why = "Com entrada, o saldo após a primeira prestação, " + money(a - p, s) +
                  ", rende " + money((a - p) * r, s) + " de juros no mês: uma prestação de " +
                  money(p, s) + " não passa deles, e a dívida nunca termina.";
        }
        if (const auto enough = smallest_repaying(v, interest, s)) {
            why += " Uma prestação de pelo menos " + money(*enough, s) + " a quita.";
        }
        return why;
    }
    return "Nenhum número de meses quita " + money(a, s) + " a " + percent(v.percent, s) +
           " ao mês com prestações de " + money(p, s) + ".";
}

std::string no_rate(const Solve& v, const Separators& s) {
    const double a = v.amount, n = v.months, p = v.instalment;
    const auto has_rate = [&v](double months, double instalment) {
        return gives_result([&] { rate(months, -instalment, v.amount, 0, v.due); });
    };
    if (n == 0) {
        std::string why = "Com 0 meses não há prestações para dar uma taxa de juros.";
        if (has_rate(1, p)) {
            why += " Informe um prazo de pelo menos 1 mês.";
        }
        return why;
    }
    if (a == 0 && p == 0) {
        return "Com financiamento e prestação zero, qualquer taxa de juros serve: não há um só "
               "resultado.";
    }
    if (v.due != 0 && n == 1 && a == p) {
        return "Com uma só prestação, paga na entrada e igual ao financiamento, qualquer taxa de "
               "juros serve: não há um só resultado.";
    }
    if (p == 0) {
        return "Sem prestação, nenhuma taxa de juros paga " + money(a, s) + ".";
    }
    if (a == 0) {
        return "Sem financiamento, nenhuma taxa de juros dá prestações de " + money(p, s) + ".";
    }
    if ((a > 0) != (p > 0)) {
        return "Financiamento (" + money(a, s) + ") e prestação (" + money(p, s) +
               ") têm sinais opostos: nenhuma taxa de juros os liga.";
    }
    if (v.due != 0 && n == 1) {
        // Paid at once, the one instalment earns no interest: it is the amount or nothing.
        std::string why = "Com uma só prestação, paga na entrada, não sobra saldo para render "
                          "juros, e nenhuma taxa de juros faz " +
                          money(p, s) + " pagar " + money(a, s) + ".";
        if (has_rate(2, p)) {
            why += " Com 2 meses, prestações de " + money(p, s) + " dão uma taxa.";
        }
        return why;
    }
    if (v.due != 0 && n > 0 && std::fabs(p) >= std::fabs(a)) {
        std::string why = "Com entrada, a primeira prestação, " + money(p, s) + ", já paga os " +
                          money(a, s) + " financiados: não sobra saldo para render juros.";
        // Below the amount every instalment of the same sign has a rate; the cent below
        // stands for them.
        const double below = as_written(a - std::copysign(0.01, a), s);
        if ((below > 0) == (a > 0) && has_rate(n, below)) {
            why += " Uma prestação menor que " + money(a, s) + " dá uma taxa.";
        }
        return why;
    }
    const bool one = std::fabs(n) < 2;
    return "Nenhuma taxa de juros faz " + instalments(n, s) + " de " + money(p, s) +
           (one ? " pagar " : " pagarem ") + money(a, s) + ".";
}

std::string no_instalment(double amount, double percent_typed, double rate, double term, int due,
                          const Separators& s) {
    if (term == 0) {
        std::string why = "Com 0 meses não há prestação que pague " + money(amount, s) + ".";
        if (gives_result([&] { payment(rate, 1, -amount, 0, due); })) {
            why += " Informe um prazo de pelo menos 1 mês.";
        }
        return why;
    }
    if (rate == -1) {
        // Due at the start, every instalment then counts for nothing.
        return "Com juros de " + percent(percent_typed, s) +
               " ao mês e entrada, qualquer prestação serve: não há um só resultado.";
    }
    const std::string cancel = "Com juros de " + percent(percent_typed, s) +
                               " ao mês, as prestações de " + months(term, s) + " meses se anulam";
    if (amount == 0) {
        return cancel + ": qualquer prestação paga " + money(amount, s) +
               ", e não há um só resultado.";
    }
    return cancel + ": nenhuma prestação paga " + money(amount, s) + ".";
}

std::string term_not_whole(const Solve& v, const Separators& s) {
    return "Com juros abaixo de -100 % ao mês (" + percent(v.percent, s) +
           "), o prazo precisa ser um número inteiro de meses, e " + months(v.months, s) +
           " não é.";
}

} // namespace

std::string describe_solve_failure(const RuntimeError& error, const Solve& v, const Separators& s) {
    switch (error.cause()) {
    case Cause::BeyondRange:
        return mode_of(v.mode).quantity + beyond;
    case Cause::NoInstalment:
        return no_instalment(v.amount, v.percent, v.rate, v.months, v.due, s);
    case Cause::TermNotWhole:
        return term_not_whole(v, s);
    case Cause::NeverRepaid:
        return never_repaid(v, s);
    case Cause::NoWholeTerm:
        return "Com juros abaixo de -100 % ao mês (" + percent(v.percent, s) +
               "), nenhum número inteiro de meses quita " + money(v.amount, s) +
               " com prestações de " + money(v.instalment, s) + ".";
    case Cause::EveryValueFits:
        if (v.mode == Control::Option3) {
            return "Com financiamento e prestação zero, qualquer número de meses serve: não há "
                   "um só resultado.";
        }
        return no_rate(v, s);
    case Cause::NoRate:
        return no_rate(v, s);
    default:
        return error.description();
    }
}

std::string describe_conversion_failure(const RuntimeError& error) {
    const std::string name(field_name(error.operand()));
    if (name.empty()) {
        return error.description();
    }
    switch (error.cause()) {
    case Cause::Blank:
        return "O campo " + name + " está vazio.";
    case Cause::NotANumber:
        return "O campo " + name + " não contém um número.";
    case Cause::BeyondRange:
        return "O campo " + name + beyond;
    default:
        return error.description();
    }
}

std::string describe_summary_failure(const RuntimeError& error) {
    if (error.operand() != Operand::None) {
        return describe_conversion_failure(error);
    }
    switch (error.cause()) {
    case Cause::TotalBeyondRange:
        return "O total (Meses vezes Prestação)" + beyond;
    case Cause::InterestBeyondRange:
        return "Os juros do resumo (o total menos o financiamento) passam do maior número que o "
               "programa calcula.";
    case Cause::AnnualRateBeyondRange:
        return "A taxa anual" + beyond;
    default:
        return error.description();
    }
}

std::string describe_table_failure(const RuntimeError& error, const TableTerms& terms, int due,
                                   const Separators& separators) {
    switch (error.cause()) {
    case Cause::NoInstalment:
        // The first term whose instalments cancel: 2 months at −200 %.
        return no_instalment(terms.amount, terms.percent, terms.percent / 100, 2, due, separators);
    case Cause::BeyondRange:
        return "As prestações da tabela passam do maior número que o programa calcula.";
    default:
        return error.description();
    }
}

} // namespace vantelo
