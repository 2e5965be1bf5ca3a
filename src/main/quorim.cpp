#include <string>

#include "engine/core/log.hpp"
#include "engine/os/system_os.hpp"
#include "src/main/estrada.hpp"

int main(int argc, char** argv) {
    engine::SystemOs os(argc, argv);
    const Estrada estrada = escolher_estrada(os.user_args(), os.has_feature("dev_run"));
    engine::Log::info("Main: papel " + std::string(nome_da_estrada(estrada)));
    return 0;
}
