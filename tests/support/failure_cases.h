#pragma once

#include <optional>

#include "procedures/window.h"

namespace vantelo::test_support {

// Every failure that Calcular can reach, with the sentence its box shows in each convention
// (one sentence where it writes no number). Inputs written in en_US form; `follow`, where
// the sentence gives advice, is the field set to the number the sentence writes (or, for
// "less than", the cent below it), which must then give a result.
struct Follow {
    Control field;
    const char* en_us;
    bool quoted = true;
};

struct FailureCase {
    std::optional<Control> mode;
    const char *financiamento, *juros, *meses, *prestação;
    int entrada;
    std::optional<Follow> follow;
    const char* pt_br;
    const char* en_us = nullptr;

    const char* sentence(bool brazilian) const { return brazilian || !en_us ? pt_br : en_us; }
};

inline const FailureCase calcular_failures[] = {
    {Control::Option3, "10,000.00", "2.00", "", "150.00", 0, Follow{Control::Prestação, "200.01"},
     "Os juros do primeiro mês sobre 10.000,00 a 2,00 % são 200,00: uma prestação de 150,00 "
     "não passa deles, e a dívida nunca termina. Uma prestação de pelo menos 200,01 a quita.",
     "Os juros do primeiro mês sobre 10,000.00 a 2.00 % são 200.00: uma prestação de 150.00 "
     "não passa deles, e a dívida nunca termina. Uma prestação de pelo menos 200.01 a quita."},
    // The smallest instalment in cents that repays, not the interest rounded: 185,19.
    {Control::Option3, "12,345.67", "1.5", "", "185.18", 0, Follow{Control::Prestação, "185.19"},
     "Os juros do primeiro mês sobre 12.345,67 a 1,50 % são 185,19: uma prestação de 185,18 "
     "não passa deles, e a dívida nunca termina. Uma prestação de pelo menos 185,19 a quita.",
     "Os juros do primeiro mês sobre 12,345.67 a 1.50 % são 185.19: uma prestação de 185.18 "
     "não passa deles, e a dívida nunca termina. Uma prestação de pelo menos 185.19 a quita."},
    // The rate as typed, so that it and the interest agree as written.
    {Control::Option3, "10,000.00", "1.999", "", "150.00", 0, Follow{Control::Prestação, "199.91"},
     "Os juros do primeiro mês sobre 10.000,00 a 1,999 % são 199,90: uma prestação de 150,00 "
     "não passa deles, e a dívida nunca termina. Uma prestação de pelo menos 199,91 a quita.",
     "Os juros do primeiro mês sobre 10,000.00 a 1.999 % são 199.90: uma prestação de 150.00 "
     "não passa deles, e a dívida nunca termina. Uma prestação de pelo menos 199.91 a quita."},
    {Control::Option3, "10,000.00", "2.00", "", "196.00", 1, Follow{Control::Prestação, "196.08"},
     "Com entrada, o saldo após a primeira prestação, 9.804,00, rende 196,08 de juros no mês: "
     "uma prestação de 196,00 não passa deles, e a dívida nunca termina. Uma prestação de "
     "pelo menos 196,08 a quita.",
     "Com entrada, o saldo após a primeira prestação, 9,804.00, rende 196.08 de juros no mês: "
     "uma prestação de 196.00 não passa deles, e a dívida nunca termina. Uma prestação de "
     "pelo menos 196.08 a quita."},
    {Control::Option3, "10,000.00", "0", "", "0", 0, std::nullopt,
     "Sem prestação, a dívida de 10.000,00 nunca termina.",
     "Sem prestação, a dívida de 10,000.00 nunca termina."},
    {Control::Option3, "0", "2", "", "0", 0, std::nullopt,
     "Com financiamento e prestação zero, qualquer número de meses serve: não há um só "
     "resultado."},
    {Control::Option3, "10,000.00", "-2", "", "-100", 0, std::nullopt,
     "Nenhum número de meses quita 10.000,00 a -2,00 % ao mês com prestações de -100,00.",
     "Nenhum número de meses quita 10,000.00 a -2.00 % ao mês com prestações de -100.00."},
    {Control::Option3, "10,000.00", "-150", "", "500", 0, std::nullopt,
     "Com juros abaixo de -100 % ao mês (-150,00 %), nenhum número inteiro de meses quita "
     "10.000,00 com prestações de 500,00.",
     "Com juros abaixo de -100 % ao mês (-150.00 %), nenhum número inteiro de meses quita "
     "10,000.00 com prestações de 500.00."},
    {Control::Option4, "10,000.00", "2.00", "0", "", 0, Follow{Control::Meses, "1"},
     "Com 0 meses não há prestação que pague 10.000,00. Informe um prazo de pelo menos 1 mês.",
     "Com 0 meses não há prestação que pague 10,000.00. Informe um prazo de pelo menos 1 mês."},
    // At −100 % with Entrada no term gives one instalment: no advice.
    {Control::Option4, "10,000.00", "-100", "0", "", 1, std::nullopt,
     "Com 0 meses não há prestação que pague 10.000,00.",
     "Com 0 meses não há prestação que pague 10,000.00."},
    {Control::Option4, "10,000.00", "-200", "24", "", 0, std::nullopt,
     "Com juros de -200,00 % ao mês, as prestações de 24 meses se anulam: nenhuma prestação "
     "paga 10.000,00.",
     "Com juros de -200.00 % ao mês, as prestações de 24 meses se anulam: nenhuma prestação "
     "paga 10,000.00."},
    {Control::Option4, "0", "-200", "24", "", 0, std::nullopt,
     "Com juros de -200,00 % ao mês, as prestações de 24 meses se anulam: qualquer prestação "
     "paga 0,00, e não há um só resultado.",
     "Com juros de -200.00 % ao mês, as prestações de 24 meses se anulam: qualquer prestação "
     "paga 0.00, e não há um só resultado."},
    {Control::Option4, "10,000.00", "-100", "24", "", 1, std::nullopt,
     "Com juros de -100,00 % ao mês e entrada, qualquer prestação serve: não há um só "
     "resultado.",
     "Com juros de -100.00 % ao mês e entrada, qualquer prestação serve: não há um só "
     "resultado."},
    {Control::Option4, "10,000.00", "-150", "12.5", "", 0, std::nullopt,
     "Com juros abaixo de -100 % ao mês (-150,00 %), o prazo precisa ser um número inteiro de "
     "meses, e 12,50 não é.",
     "Com juros abaixo de -100 % ao mês (-150.00 %), o prazo precisa ser um número inteiro de "
     "meses, e 12.50 não é."},
    {Control::Option1, "", "-150", "12.5", "500", 0, std::nullopt,
     "Com juros abaixo de -100 % ao mês (-150,00 %), o prazo precisa ser um número inteiro de "
     "meses, e 12,50 não é.",
     "Com juros abaixo de -100 % ao mês (-150.00 %), o prazo precisa ser um número inteiro de "
     "meses, e 12.50 não é."},
    {Control::Option4, "1e308", "1e10", "12", "", 0, std::nullopt,
     "A prestação passa do maior número que o programa calcula."},
    {Control::Option1, "", "-99.9999", "1000", "1e300", 0, std::nullopt,
     "O financiamento passa do maior número que o programa calcula."},
    {Control::Option2, "1e-300", "", "1", "1e300", 0, std::nullopt,
     "A taxa de juros passa do maior número que o programa calcula."},
    {Control::Option2, "10,000.00", "", "0", "500", 0, Follow{Control::Meses, "1"},
     "Com 0 meses não há prestações para dar uma taxa de juros. Informe um prazo de pelo "
     "menos 1 mês."},
    {Control::Option2, "10,000.00", "", "24", "0", 0, std::nullopt,
     "Sem prestação, nenhuma taxa de juros paga 10.000,00.",
     "Sem prestação, nenhuma taxa de juros paga 10,000.00."},
    {Control::Option2, "0", "", "24", "500", 0, std::nullopt,
     "Sem financiamento, nenhuma taxa de juros dá prestações de 500,00.",
     "Sem financiamento, nenhuma taxa de juros dá prestações de 500.00."},
    {Control::Option2, "0", "", "24", "0", 0, std::nullopt,
     "Com financiamento e prestação zero, qualquer taxa de juros serve: não há um só "
     "resultado."},
    {Control::Option2, "10,000.00", "", "24", "-500", 0, std::nullopt,
     "Financiamento (10.000,00) e prestação (-500,00) têm sinais opostos: nenhuma taxa de "
     "juros os liga.",
     "Financiamento (10,000.00) e prestação (-500.00) têm sinais opostos: nenhuma taxa de "
     "juros os liga."},
    {Control::Option2, "10,000.00", "", "24", "10,000.00", 1,
     Follow{Control::Prestação, "9,999.99", false},
     "Com entrada, a primeira prestação, 10.000,00, já paga os 10.000,00 financiados: não "
     "sobra saldo para render juros. Uma prestação menor que 10.000,00 dá uma taxa.",
     "Com entrada, a primeira prestação, 10,000.00, já paga os 10,000.00 financiados: não "
     "sobra saldo para render juros. Uma prestação menor que 10,000.00 dá uma taxa."},
    // One instalment paid at once is the amount or nothing; two months of it have a rate
    // only below the amount.
    {Control::Option2, "10,000.00", "", "1", "12,000.00", 1, std::nullopt,
     "Com uma só prestação, paga na entrada, não sobra saldo para render juros, e nenhuma "
     "taxa de juros faz 12.000,00 pagar 10.000,00.",
     "Com uma só prestação, paga na entrada, não sobra saldo para render juros, e nenhuma "
     "taxa de juros faz 12,000.00 pagar 10,000.00."},
    {Control::Option2, "10,000.00", "", "1", "9,000.00", 1, Follow{Control::Meses, "2"},
     "Com uma só prestação, paga na entrada, não sobra saldo para render juros, e nenhuma "
     "taxa de juros faz 9.000,00 pagar 10.000,00. Com 2 meses, prestações de 9.000,00 dão "
     "uma taxa.",
     "Com uma só prestação, paga na entrada, não sobra saldo para render juros, e nenhuma "
     "taxa de juros faz 9,000.00 pagar 10,000.00. Com 2 meses, prestações de 9,000.00 dão "
     "uma taxa."},
    {Control::Option2, "10,000.00", "", "1", "10,000.00", 1, std::nullopt,
     "Com uma só prestação, paga na entrada e igual ao financiamento, qualquer taxa de juros "
     "serve: não há um só resultado."},
    {Control::Option2, "10,000.00", "", "-24", "500", 0, std::nullopt,
     "Nenhuma taxa de juros faz -24 prestações de 500,00 pagarem 10.000,00.",
     "Nenhuma taxa de juros faz -24 prestações de 500.00 pagarem 10,000.00."},
    // The summary: a field that is no number, by name; a figure beyond the doubles.
    {std::nullopt, "", "", "", "", 0, std::nullopt, "O campo Meses está vazio."},
    {std::nullopt, "1", "2", "3", "abc", 0, std::nullopt,
     "O campo Prestação não contém um número."},
    {std::nullopt, "1", "2", "1e999", "3", 0, std::nullopt,
     "O campo Meses passa do maior número que o programa calcula."},
    {std::nullopt, "-1e308", "2", "1", "1e308", 0, std::nullopt,
     "Os juros do resumo (o total menos o financiamento) passam do maior número que o "
     "programa calcula."},
    {std::nullopt, "1", "1e300", "1", "1", 0, std::nullopt,
     "A taxa anual passa do maior número que o programa calcula."},
};

} // namespace vantelo::test_support
