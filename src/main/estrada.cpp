#include "src/main/estrada.hpp"

#include <algorithm>

namespace {

bool tem(const std::vector<std::string>& args, std::string_view arg) {
    return std::find(args.begin(), args.end(), arg) != args.end();
}

}  // namespace

Estrada escolher_estrada(const std::vector<std::string>& user_args, bool dev_run) {
    if (tem(user_args, "--servidor")) {
        return Estrada::SERVIDOR;
    }
    if (tem(user_args, "--local-test") || dev_run) {
        return Estrada::SOZINHO;
    }
    return Estrada::CLIENTE;
}

std::string_view nome_da_estrada(Estrada estrada) {
    switch (estrada) {
    case Estrada::SERVIDOR:
        return "servidor";
    case Estrada::CLIENTE:
        return "cliente";
    case Estrada::SOZINHO:
        return "sozinho";
    }
    return "?";
}
