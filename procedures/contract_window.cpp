#include "procedures/contract_window.h"

#include "procedures/contract_controls.h"

namespace vantelo {

std::string_view contract_control_name(ContractControl control) noexcept {
    return contract_control_words(control).name;
}

} // namespace vantelo
