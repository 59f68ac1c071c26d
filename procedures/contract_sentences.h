#pragma once

#include <string>

#include "calc/contract.h"
#include "calc/errors.h"
#include "calc/numbers.h"

namespace vantelo {

// What the window shows of the CET beside the one stated, and what a screen reader hears
// as the plan takes the focus: the computed CET first, then the comparison without it, so
// that each figure is said once.
struct CetWords {
    std::string shown;
    std::string spoken;
};

// The computed CET in words and, where the contract states one or both, whether each agrees
// with it in the decimals the contract uses and, where not, what the figures explain.
CetWords cet_words(const Cet& cet, const ContractTerms& terms, const ContractPlan& plan,
                   const Separators& s);

// Why a contract has no CET, with its numbers in reais.
std::string no_cet_sentence(const RuntimeError& error, const ContractPlan& plan,
                            const Separators& s);

} // namespace vantelo
