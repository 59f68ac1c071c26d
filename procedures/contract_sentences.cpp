/*
 * Writes the Portuguese sentences the contract window shows and speaks about the CET. cet_words
 * sets the computed CET beside any figures the contract states. For each stated period it fills a
 * StatedCet and notes whether the figure matches the other period's CET instead, as if typed in
 * the wrong box. It writes that figure's sentence with comparison_words and passes the figures
 * still unexplained to advice, which recomputes the CET under other conventions to account for the
 * gap. no_cet_sentence explains from the error's cause why a plan has no CET. Each CetWords pairs
 * a shown text with a spoken one that starts from the computed CET and leaves out its repeated
 * figures.
 */
#include "procedures/contract_sentences.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "calc/money.h"
#include "procedures/contract_writers.h"

namespace vantelo {

namespace {

using namespace contract_writers;

// The sign is dropped because the caller says "a menos" or "a mais"; below 2 the unit is singular,
// so 1,5 reads "ponto percentual" and 2 reads "pontos percentuais".
std::string points(double difference, const Separators& s, int decimals) {
    const double shown = std::fabs(difference);
    return number_picture(decimals).format(shown, s) +
           (shown < 2 ? " ponto percentual" : " pontos percentuais");
}

// One stated CET beside the computed ones.
struct StatedCet {
    // True for the figure stated per month, false for the one stated per year.
    bool monthly = true;
    StatedRate stated;
    double computed = 0;       // the computed CET of the stated one's period
    double other_period = 0;   // and of the other period, for a figure typed in the wrong box
    RateComparison comparison; // with `computed`
    // Set by cet_words only when the figure disagrees with its own period's CET but agrees with
    // the other period's.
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
    // The decimal places come from the comparison, so every figure in the sentence is written to
    // the places the contract's figure uses.
    const int decimals = c.comparison.decimals;
    const std::string head = "O CET " + period_abbreviation(c.monthly) + " informado no contrato";
    const std::string stated = percent(c.stated.rate, s, decimals);
    if (c.comparison.agrees) {
        return {head + ", " + stated + ", confere com o calculado.",
                head + " confere com o calculado."};
    }
    // The wrong-box case is checked before any size test, so its sentence gives no difference in
    // points.
    if (c.other_periods_cet) {
        const std::string tail = ": parece o CET " + period_in_words(!c.monthly) +
                                 " digitado no campo do CET " + period_in_words(c.monthly) + ".";
        return {head + ", " + stated + ", confere com o CET " + period_in_words(!c.monthly) +
                    " calculado, não com o " + period_in_words(c.monthly) + ", " +
                    percent(c.computed, s, decimals) + tail,
                head + " confere com o CET " + period_in_words(!c.monthly) + ", não com o " +
                    period_in_words(c.monthly) + tail};
    }
    // Figures above largest_written_rate are never written out. If both are above it, the sentence
    // says only that both exceed it; if just one is, the difference in points is left out and the
    // sentence ends with a plain period.
    const bool stated_written = c.stated.rate <= largest_written_rate;
    const bool computed_written = c.computed <= largest_written_rate;
    if (!stated_written && !computed_written) {
        const std::string both = " e o calculado passam ambos de " +
                                 write_percent(largest_written_rate, PercentUnit::Fraction, 0, s) +
                                 ".";
        return {head + both, head + both};
    }
    const bool lower = c.stated.rate < c.computed;
    const std::string compared = lower ? ", é menor que o calculado" : ", é maior que o calculado";
    const std::string difference = stated_written && computed_written
                                       ? ": " +
                                             points(c.comparison.difference_points, s, decimals) +
                                             (lower ? " a menos." : " a mais.")
                                       : ".";
    // The spoken form omits the computed figure, which the spoken text of cet_words already gives
    // at its start.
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
    // This recomputes the CET under another convention and tests the stated figure of the same
    // period against it; a convention under which no CET exists explains nothing.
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
    // Each figure is tried against the conventions in order: equal months with charges, then
    // calendar days without charges, then both, and the first match wins. One figure thus adds at
    // most one explanation, though the monthly and annual figures may each set a different flag.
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
            // A monthly figure is turned into its annual equivalent, (1 + m)^12 - 1, through expm1
            // and log1p: 1 % a.m. gives about 12,68 % a.a.
            const double annual =
                c.monthly ? std::expm1(12 * std::log1p(c.stated.rate)) : c.stated.rate;
            const double present_value = present_value_of_instalments(plan, annual);
            // This is the amount received minus the instalments discounted at the stated rate. A
            // positive value means the client would have to pay that much more at signing for the
            // stated CET to be right, and a negative value that much less.
            const double more_costs = static_cast<double>(plan.received_cents) - present_value;
            // The figure is given only when it is finite, no larger than a contract amount can be,
            // and not zero once rounded to cents.
            if (std::isfinite(more_costs) &&
                std::fabs(more_costs) <= static_cast<double>(max_contract_cents) &&
                std::llround(more_costs) != 0) {
                implied += " O CET " + period_abbreviation(c.monthly) +
                           " informado corresponderia a R$ " +
                           write_money(std::llround(std::fabs(more_costs)), s) +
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
        // Here charged is not empty. More than one charge takes "eles"; the fees alone take "elas"
        // to agree with "as tarifas"; the insurance or the IOF alone takes "ele".
        const std::string them = charged.size() > 1 ? "eles" : plan.fees_cents > 0 ? "elas" : "ele";
        text += " O CET do contrato parece não contar " + listed(charged) + ": sem " + them +
                ", o CET calculado é o que o contrato informa.";
    }
    if (interest_only) {
        text += " O CET do contrato parece ser só a taxa de juros: sem " + listed(charged) +
                ", e contado cada mês como 1/12 do ano, o CET calculado é o que o contrato "
                "informa.";
    }
    // Every sentence built here begins with a blank, so the caller can append the text directly;
    // the implied-costs sentences come last.
    return text + implied;
}

} // namespace

std::string no_cet_sentence(const RuntimeError& error, const ContractPlan& plan,
                            const Separators& s) {
    // The cast yields the exact figures when the error carries them; otherwise the sentence is
    // built from the plan alone.
    const auto* no_cet = dynamic_cast<const NoCetError*>(&error);
    const auto reais = [&](double cents) { return write_money(std::llround(cents), s); };
    switch (error.cause()) {
    case Cause::CetNothingReceived: {
        // A first row with zero days falls on the contract date, so it is an entrada paid from
        // what is released.
        const bool entrada = !plan.rows.empty() && plan.rows.front().days == 0;
        const std::int64_t entrada_cents = entrada ? plan.rows.front().instalment_cents : 0;
        // Without the error's figure, what is left is taken as the amount received less the
        // entrada.
        const double left = no_cet != nullptr
                                ? no_cet->received()
                                : static_cast<double>(plan.received_cents - entrada_cents);
        // What leaves the valor liberado on the contract date.
        std::vector<std::string> paid;
        if (plan.paid_at_signing_cents != 0) {
            paid.push_back(write_money(plan.paid_at_signing_cents, s) + " pagos no ato");
        }
        if (entrada) {
            paid.push_back(plan.rows.size() == 1
                               ? "a parcela única, " + write_money(entrada_cents, s) +
                                     ", que vence nesse dia"
                               : "a parcela de entrada, " + write_money(entrada_cents, s));
        }
        // The verb is singular ("sai") only when the entrada is the one thing listed.
        return std::string("Este contrato não tem CET: ") +
               (left < 0 ? "na data da contratação, o cliente paga mais do que recebe."
                         : "o cliente não recebe nada na data da contratação.") +
               " Do valor liberado, " + write_money(plan.released_cents, s) +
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
    // Any other cause gets the error's own description after a fixed opening.
    default:
        return std::string("O CET deste contrato não pôde ser calculado: ") + error.description();
    }
}

CetWords cet_words(const Cet& cet, const ContractTerms& terms, const ContractPlan& plan,
                   const Separators& s) {
    const std::string computed =
        percent(cet.monthly, s) + " ao mês e " + percent(cet.annual, s) + " ao ano";
    const CetComparison comparison =
        compare_cet(cet, terms.stated_cet_monthly, terms.stated_cet_annual);
    // With no stated figure to compare, both texts give the computed CET and ask for the
    // contract's.
    if (!comparison.monthly && !comparison.annual) {
        const std::string ask = " Informe o CET que o contrato declara para compará-los.";
        return {"O CET deste contrato é de " + computed + "." + ask,
                "CET de " + computed + "." + ask};
    }
    std::vector<StatedCet> stated;
    // The monthly figure comes first. For each figure, computed and other_period are the two
    // computed CETs in opposite order.
    if (comparison.monthly) {
        stated.push_back(
            {true, *terms.stated_cet_monthly, cet.monthly, cet.annual, *comparison.monthly, false});
    }
    if (comparison.annual) {
        stated.push_back(
            {false, *terms.stated_cet_annual, cet.annual, cet.monthly, *comparison.annual, false});
    }
    // The shown text starts empty and collects only the comparison sentences, while the spoken
    // text starts with the computed CET.
    CetWords words{"", "CET de " + computed + "."};
    std::vector<StatedCet> differing;
    for (StatedCet& c : stated) {
        c.other_periods_cet = !c.comparison.agrees && compare_rate(c.other_period, c.stated).agrees;
        const CetWords sentence = comparison_words(c, s);
        // The shown sentences are joined by single blanks. The spoken ones always get a leading
        // blank because the spoken text never starts empty.
        words.shown += (words.shown.empty() ? "" : " ") + sentence.shown;
        words.spoken += " " + sentence.spoken;
        // A figure explained as the other period's CET is not passed to advice, so it gets no
        // second explanation.
        if (!c.comparison.agrees && !c.other_periods_cet) {
            differing.push_back(c);
        }
    }
    // The same explanation goes to both texts, since each of its sentences starts with a blank.
    const std::string explained = advice(differing, plan, s);
    words.shown += explained;
    words.spoken += explained;
    return words;
}

} // namespace vantelo
