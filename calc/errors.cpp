#include "calc/errors.h"

namespace vantelo {

RuntimeError::RuntimeError(ErrorKind kind, const std::string& detail, Cause cause, Operand operand)
    : std::runtime_error(detail), kind_(kind), cause_(cause), operand_(operand) {}

const char* RuntimeError::description() const noexcept {
    return describe(kind_);
}

const char* describe(ErrorKind kind) noexcept {
    switch (kind) {
    case ErrorKind::TypeMismatch:
        return "Tipos incompatíveis: um dos campos não contém um número.";
    case ErrorKind::InvalidArgument:
        return "Argumento inválido: não existe resultado para estes valores.";
    case ErrorKind::Overflow:
        return "Estouro: um valor passa do limite que o programa calcula.";
    }
    return "Erro desconhecido.";
}

} // namespace vantelo
