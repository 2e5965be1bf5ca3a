#include <cstdio>
#include <string>
#include <vector>

#include "src/main/estrada.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
#ifdef QUORIM_DEV_RUN
    constexpr bool dev_run = true;
#else
    constexpr bool dev_run = false;
#endif
    const Estrada estrada = escolher_estrada(args, dev_run);
    std::printf("Quorim: papel %.*s\n", static_cast<int>(nome_da_estrada(estrada).size()),
                nome_da_estrada(estrada).data());
    return 0;
}
