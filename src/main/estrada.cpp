/*
 * Decides how the program starts from its arguments and a few flags, keeping no state between
 * calls. The choice of road, the client's first screen and the restart after an update match whole
 * arguments exactly, so `--servidor=1` does not select the server.
 */
#include "src/main/estrada.hpp"

#include <algorithm>
#include <cctype>

#include "engine/os/os.hpp"

namespace {

bool tem(const std::vector<std::string>& args, std::string_view arg) {
    return std::find(args.begin(), args.end(), arg) != args.end();
}

}  // namespace

Estrada escolher_estrada(const std::vector<std::string>& user_args, bool dev_run, bool classe_escolhida) {
    if (tem(user_args, Argumentos::SERVIDOR)) {
        return Estrada::SERVIDOR;
    }
    if (tem(user_args, Argumentos::LOCAL_TEST) || dev_run || classe_escolhida) {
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

TelaDoCliente primeira_tela(const std::vector<std::string>& user_args, const EstadoDaAtualizacao& estado) {
    // A check made in this process counts only if its outcome was also ready; otherwise the update
    // screen comes up again.
    if (tem(user_args, Argumentos::PULAR_ATUALIZACAO) || (estado.checked_this_process && estado.pronto) ||
        estado.user_bypassed_check) {
        return TelaDoCliente::ENTRADA;
    }
    return TelaDoCliente::ATUALIZACAO;
}

bool deve_reiniciar(const std::vector<std::string>& user_args, bool desktop) {
    return desktop && !tem(user_args, Argumentos::ATUALIZADO);
}

std::vector<std::string> argumentos_do_reinicio(const std::vector<std::string>& cmdline_args) {
    // Without "--" every argument is a user argument and the program has none of its own.
    const auto separador = std::find(cmdline_args.begin(), cmdline_args.end(), "--");
    const bool com_separador = separador != cmdline_args.end();
    // `a -- b` becomes `a -- b --atualizado`; a plain `b` leaves this first range empty and
    // becomes `-- b --atualizado`.
    std::vector<std::string> saida(cmdline_args.begin(), com_separador ? separador : cmdline_args.begin());
    saida.emplace_back("--");
    saida.insert(saida.end(), com_separador ? separador + 1 : cmdline_args.begin(), cmdline_args.end());
    // A process that already carries the mark never restarts again.
    saida.emplace_back(Argumentos::ATUALIZADO);
    return saida;
}

bool endereco_de_download_valido(std::string_view url) {
    constexpr std::string_view HTTPS = "https://";
    if (url.size() <= HTTPS.size() || !engine::Os::is_web_address(url)) {
        return false;
    }
    for (std::size_t i = 0; i < HTTPS.size(); ++i) {
        // The cast matters because `tolower` is undefined for negative values, which a signed
        // `char` above 127 would give.
        if (std::tolower(static_cast<unsigned char>(url[i])) != HTTPS[i]) {
            return false;
        }
    }
    return true;
}
