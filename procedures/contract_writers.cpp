#include "procedures/contract_writers.h"

#include "calc/money.h"

namespace vantelo::contract_writers {

Picture number_picture(int decimals) {
    std::string pattern = "#,##0";
    if (decimals > 0) { // appended, as calc's write_percent does, for GCC's -Wrestrict
        pattern += '.';
        pattern.append(static_cast<std::size_t>(decimals), '0');
    }
    return Picture{pattern};
}

std::string percent(double rate, const Separators& s, int decimals) {
    if (rate > largest_written_rate) {
        return "mais de " + write_percent(largest_written_rate, PercentUnit::Fraction, 0, s);
    }
    return write_percent(rate, PercentUnit::Fraction, decimals, s);
}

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

std::string days_text(int days, const Separators& s) {
    return number_picture(0).format(days, s) + (days == 1 ? " dia" : " dias");
}

std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == items.size() ? " e " : ", ") + items[k];
    }
    return text;
}

} // namespace vantelo::contract_writers
