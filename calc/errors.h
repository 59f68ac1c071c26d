#pragma once

#include <stdexcept>
#include <string>

namespace vantelo {

enum class ErrorKind { TypeMismatch, InvalidArgument, Overflow };

// Why a computation gave no result, as far as the code that found out can tell; the
// window's commands turn it, with the inputs, into the sentence the user reads.
enum class Cause {
    Unspecified,
    Blank,       // a text with nothing but blanks
    NotANumber,  // a text that is no number
    BeyondRange, // a value or a result beyond the largest double
    // The summary line's figures beyond the largest double.
    TotalBeyondRange,
    InterestBeyondRange,
    AnnualRateBeyondRange,
    NoInstalment,   // payment: no instalment repays (no term at all, or instalments that cancel)
    TermNotWhole,   // a rate below −100 % with a term that is not whole
    NeverRepaid,    // periods: the instalments never repay the amount
    NoWholeTerm,    // periods: below −100 %, no whole term fits
    EveryValueFits, // periods or rate: every value fits, so none is the answer
    NoRate,         // rate: no rate above −100 % fits
    // A contract's terms (calc/contract.h), each naming the field at fault.
    ContractAmountNotPositive,     // the valor liberado or financiado is not above 0,00
    ContractRateOutOfRange,        // the monthly rate is not 0 to 100 %
    ContractInstalmentsOutOfRange, // the número de parcelas is not 1 to 600
    ContractDateInvalid,           // the data da contratação is no date of years 1 to 9999
    FirstDueInvalid,               // the data da primeira parcela is no such date
    FirstDueBeforeContract,        // the first instalment falls due before the contract
    FeesNegative,                  // tarifas below 0,00
    InsuranceNegative,             // seguro below 0,00
    IofRatesOutOfRange,            // an IOF rate negative, not finite, or adding up to 50 % or more
    NothingReleased,               // the financed costs use up the valor financiado
    ContractBeyondRange,           // a figure of the contract beyond R$ 10 trilhões
    StatedCetOutOfRange,           // a stated CET not finite or at or below −100 %
    IofNegative,                   // the IOF stated in reais below 0,00
    InstalmentBelowOneCent,        // an instalment (SAC: an amortisation) below R$ 0,01
    PaidOffEarly,        // rounded to cents, the balance paid off before the last instalment
    DueBeyondCalendar,   // the last instalment due after 31/12/9999
    CarenciaBeyondRange, // a carência's interest beyond R$ 10 trilhões
    // The CET.
    CetNothingReceived, // nothing received at the contract date (an Entrada netted off)
    CetNotRepaid,       // the instalments add up to less than what is received
    CetBeyondRange,     // the CET a.a. beyond the largest double
    // A root search (calc/root_search.h) that found no change of sign or did not close in.
    RootNotBracketed,
    RootNotConverged,
};

// Which input of a computation a failed conversion was reading, for the caller to name.
enum class Operand { None, Amount, Rate, Months, Instalment };

// A run-time error of the numeric services or of a window operation. It stops the
// command where it is raised and reaches the command's trap, which shows a description
// to the user. what() carries the numbers for the developer.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(ErrorKind kind, const std::string& detail, Cause cause = Cause::Unspecified,
                 Operand operand = Operand::None);

    ErrorKind kind() const noexcept { return kind_; }
    Cause cause() const noexcept { return cause_; }
    Operand operand() const noexcept { return operand_; }
    // The Portuguese text for the error's kind, where no command says more.
    const char* description() const noexcept;

private:
    ErrorKind kind_;
    Cause cause_;
    Operand operand_;
};

// The Portuguese text for an error kind.
const char* describe(ErrorKind kind) noexcept;

} // namespace vantelo
