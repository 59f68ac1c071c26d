#include "procedures/failures.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include "calc/picture.h"

namespace vantelo {
namespace {

// Numbers in a sentence: a leading zero, digit groups and two decimals (10.000,00); whole
// months without decimals.
const Picture sentence_number{"#,##0.00"};
const Picture sentence_whole{"#,##0"};

std::string money(double value, const Separators& s) {
    return sentence_number.format(value, s);
}

std::string percent(double rate, const Separators& s) {
    return sentence_number.format(rate * 100, s) + " %";
}

std::string months(double value, const Separators& s) {
    return (std::trunc(value) == value ? sentence_whole : sentence_number).format(value, s);
}

const std::string beyond = " passa do maior número que o programa calcula.";

// A field and its text.
struct Field {
    std::string_view name;
    std::string text;
};

// The first of the fields, in the order they are converted, whose text is no number.
std::optional<std::string> field_failure(std::initializer_list<Field> fields,
                                         const Separators& separators) {
    for (const Field& field : fields) {
        const std::string name(field.name);
        switch (parse_number(field.text, separators).status) {
        case ParseStatus::OutOfRange:
            return "O campo " + name + beyond;
        case ParseStatus::NotANumber:
            return field.text.find_first_not_of(" \t") == std::string::npos
                       ? "O campo " + name + " está vazio."
                       : "O campo " + name + " não contém um número.";
        case ParseStatus::Ok:
            break;
        }
    }
    return std::nullopt;
}

std::string never_repaid(const Solve& v, const Separators& s) {
    const double a = v.amount, r = v.rate, p = v.instalment;
    if (p == 0) {
        return "Sem prestação, a dívida de " + money(a, s) + " nunca termina.";
    }
    if (a > 0 && p > 0 && r > 0) {
        if (v.due == 0) {
            const std::string interest = money(a * r, s);
            return "Os juros do primeiro mês sobre " + money(a, s) + " a " + percent(r, s) +
                   " são " + interest + ": uma prestação de " + money(p, s) +
                   " não passa deles, e a dívida nunca termina. Uma prestação acima de " +
                   interest + " a quita.";
        }
        // With Entrada the first instalment is paid at once; the balance earns interest.
        return "Com entrada, o saldo após a primeira prestação, " + money(a - p, s) + ", rende " +
               money((a - p) * r, s) + " de juros no mês: uma prestação de " + money(p, s) +
               " não passa deles, e a dívida nunca termina. Uma prestação acima de " +
               money(a * r / (1 + r), s) + " a quita.";
    }
    return "Nenhum número de meses quita " + money(a, s) + " a " + percent(r, s) +
           " ao mês com prestações de " + money(p, s) + ".";
}

std::string no_rate(const Solve& v, const Separators& s) {
    const double a = v.amount, n = v.months, p = v.instalment;
    if (n == 0) {
        return "Com 0 meses não há prestações para dar uma taxa de juros. Informe um prazo de "
               "pelo menos 1 mês.";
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
    if (v.due != 0 && n > 0 && std::fabs(p) >= std::fabs(a)) {
        return "Com entrada, a primeira prestação, " + money(p, s) + ", já paga os " + money(a, s) +
               " financiados: não sobra saldo para render juros. Uma prestação "
               "menor que " +
               money(a, s) + " dá uma taxa.";
    }
    return "Nenhuma taxa de juros faz " + months(n, s) + " prestações de " + money(p, s) +
           " pagarem " + money(a, s) + ".";
}

std::string no_instalment(double amount, double rate, double term, const Separators& s) {
    if (term == 0) {
        return "Com 0 meses não há prestação que pague " + money(amount, s) +
               ". Informe um prazo de pelo menos 1 mês.";
    }
    if (rate == -1) {
        // Due at the start, every instalment then counts for nothing.
        return "Com juros de " + percent(rate, s) +
               " ao mês e entrada, qualquer prestação serve: não há um só resultado.";
    }
    return "Com juros de " + percent(rate, s) + " ao mês, as prestações de " + months(term, s) +
           " meses se anulam: nenhuma prestação paga " + money(amount, s) + ".";
}

std::string term_not_whole(const Solve& v, const Separators& s) {
    return "Com juros abaixo de -100 % ao mês (" + percent(v.rate, s) +
           "), o prazo precisa ser um número inteiro de meses, e " + months(v.months, s) +
           " não é.";
}

// What the mode solves for, as the sentence names it.
std::string solved_quantity(Control mode) {
    switch (mode) {
    case Control::Option1:
        return "O financiamento";
    case Control::Option2:
        return "A taxa de juros";
    case Control::Option3:
        return "O número de meses";
    default:
        return "A prestação";
    }
}

} // namespace

std::string describe_solve_failure(const RuntimeError& error, const Solve& v, const Separators& s) {
    switch (error.cause()) {
    case Cause::BeyondRange:
        return solved_quantity(v.mode) + beyond;
    case Cause::NoInstalment:
        return no_instalment(v.amount, v.rate, v.months, s);
    case Cause::TermNotWhole:
        return term_not_whole(v, s);
    case Cause::NeverRepaid:
        return never_repaid(v, s);
    case Cause::NoWholeTerm:
        return "Com juros abaixo de -100 % ao mês (" + percent(v.rate, s) +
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

std::string describe_summary_failure(const RuntimeError& error, const Window& window,
                                     const Separators& separators) {
    switch (error.cause()) {
    case Cause::NotANumber:
    case Cause::BeyondRange: {
        const auto field = [&window](Control control) {
            return Field{control_name(control), window.text(control)};
        };
        return field_failure({field(Control::Meses), field(Control::Prestação),
                              field(Control::Financiamento), field(Control::Juros)},
                             separators)
            .value_or(error.description());
    }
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

std::string describe_table_failure(const RuntimeError& error, std::string_view amount_text,
                                   std::string_view rate_text, const Separators& separators) {
    if (const auto field = field_failure(
            {{"Juros", std::string(rate_text)}, {"Financiamento", std::string(amount_text)}},
            separators)) {
        return *field;
    }
    switch (error.cause()) {
    case Cause::NoInstalment:
        // The first term whose instalments cancel: 2 months at −200 %.
        return no_instalment(to_number(amount_text, separators),
                             to_number(rate_text, separators) / 100, 2, separators);
    case Cause::BeyondRange:
        return "As prestações da tabela passam do maior número que o programa calcula.";
    default:
        return error.description();
    }
}

} // namespace vantelo
