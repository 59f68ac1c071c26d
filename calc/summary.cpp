#include "calc/summary.h"

#include <cmath>

#include "calc/picture.h"

namespace vantelo {

std::string summary_line(std::string_view amount, std::string_view rate, std::string_view months,
                         std::string_view instalment, const Separators& separators) {
    // Every figure rests on the texts as shown: the total is the instalment as shown
    // times the months as shown, and the interest that total, rounded to cents, minus
    // the amount.
    const double months_number = to_number(months, separators, Operand::Months);
    const double total =
        checked(months_number * to_number(instalment, separators, Operand::Instalment),
                "multiplication", Cause::TotalBeyondRange);
    const std::string total_text = pictures::amount.format(total, separators);

    const double shown_total = to_number(total_text, separators);
    const double interest = checked(shown_total - to_number(amount, separators, Operand::Amount),
                                    "subtraction", Cause::InterestBeyondRange);
    const std::string interest_text = pictures::amount.format(interest, separators);

    // The percent divided by the integer 100, as the summary has always computed it; the
    // calculation multiplies it by 0.01 instead, which for some rates gives another double
    // (see percent_to_fraction in Calcular_Click).
    const double monthly = to_number(rate, separators, Operand::Rate) / 100;
    const double annual =
        checked(std::pow(monthly + 1, 12) - 1, "power", Cause::AnnualRateBeyondRange);
    const std::string annual_text = pictures::percent.format(annual, separators);

    return "Total=" + total_text + "****" + "Juros=" + interest_text + "****" +
           "Taxa Anual=" + annual_text;
}

} // namespace vantelo
