#include "procedures/contract_window.h"

namespace vantelo {

std::string_view contract_control_name(ContractControl control) noexcept {
    switch (control) {
    case ContractControl::TipoValor:
        return "tipoValor";
    case ContractControl::Valor:
        return "valor";
    case ContractControl::Taxa:
        return "taxa";
    case ContractControl::Parcelas:
        return "parcelas";
    case ContractControl::Sistema:
        return "sistema";
    case ContractControl::DataContratacao:
        return "dataContratacao";
    case ContractControl::PrimeiraParcela:
        return "primeiraParcela";
    case ContractControl::Tarifas:
        return "tarifas";
    case ContractControl::PagamentoTarifas:
        return "pagamentoTarifas";
    case ContractControl::Seguro:
        return "seguro";
    case ContractControl::PagamentoSeguro:
        return "pagamentoSeguro";
    case ContractControl::Iof:
        return "iof";
    case ContractControl::PagamentoIof:
        return "pagamentoIof";
    case ContractControl::ValorIof:
        return "valorIof";
    case ContractControl::AliquotaAdicional:
        return "aliquotaAdicional";
    case ContractControl::AliquotaDiaria:
        return "aliquotaDiaria";
    case ContractControl::CetInformadoMensal:
        return "cetInformadoMensal";
    case ContractControl::CetInformadoAnual:
        return "cetInformadoAnual";
    case ContractControl::PrimeiraPrestacao:
        return "primeiraPrestacao";
    case ContractControl::UltimaPrestacao:
        return "ultimaPrestacao";
    case ContractControl::ValorFinanciado:
        return "valorFinanciado";
    case ContractControl::ValorLiberado:
        return "valorLiberado";
    case ContractControl::PagoNoAto:
        return "pagoNoAto";
    case ContractControl::Recebido:
        return "recebido";
    case ContractControl::IofTotal:
        return "iofTotal";
    case ContractControl::TotalPago:
        return "totalPago";
    case ContractControl::TotalJuros:
        return "totalJuros";
    case ContractControl::CetMensal:
        return "cetMensal";
    case ContractControl::CetAnual:
        return "cetAnual";
    case ContractControl::Comparacao:
        return "comparacao";
    case ContractControl::Plano:
        return "plano";
    case ContractControl::Situacao:
        return "situacao";
    case ContractControl::Calcular:
        return "calcular";
    case ContractControl::CopiarPlano:
        return "copiarPlano";
    case ContractControl::SalvarPlano:
        return "salvarPlano";
    case ContractControl::Ajuda:
        return "ajuda";
    case ContractControl::Fechar:
        return "fechar";
    case ContractControl::VigenciaIof:
        return "vigenciaIof";
    }
    return "";
}

} // namespace vantelo
