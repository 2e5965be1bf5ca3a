#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/os/system_os.hpp"
#include "src/main/estrada.hpp"
#include "src/rede/rede.hpp"

namespace {

constexpr int SAIDA_ARGUMENTOS_RUINS = 2;

}  // namespace

int main(int argc, char** argv) {
    engine::SystemOs os(argc, argv);
    const Estrada estrada = escolher_estrada(os.user_args(), os.has_feature("dev_run"));
    engine::Log::info("Main: papel " + std::string(nome_da_estrada(estrada)));
    if (estrada == Estrada::SERVIDOR) {
        const std::optional<int> porta = Rede::porta_pedida(os);
        if (!porta) {
            engine::Log::error(std::string("Main: porta invalida em ") + Rede::ARGUMENTO_PORTA +
                               " (de 1 a 65535)");
            return SAIDA_ARGUMENTOS_RUINS;
        }
        engine::Log::info("Main: porta " + std::to_string(*porta));
    }
    return 0;
}
