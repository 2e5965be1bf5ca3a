#pragma once

#include <string>
#include <string_view>
#include <vector>

// Which of the three roads the program takes at start, read from the user
// arguments: the dedicated server, the client that signs in, or the solo game.
enum class Estrada { SERVIDOR, CLIENTE, SOZINHO };

// The user arguments the start-up reads.
namespace Argumentos {
constexpr std::string_view SERVIDOR = "--servidor";
constexpr std::string_view LOCAL_TEST = "--local-test";
constexpr std::string_view PULAR_ATUALIZACAO = "--skip-update-check";
constexpr std::string_view ATUALIZADO = "--atualizado";
constexpr std::string_view OLHAR = "--olhar";
}  // namespace Argumentos

// "--servidor" wins over everything; "--local-test", a development run or a
// class already chosen is the solo game; anything else is the client.
Estrada escolher_estrada(const std::vector<std::string>& user_args, bool dev_run, bool classe_escolhida = false);

std::string_view nome_da_estrada(Estrada estrada);

// What the client road knows of this process's update check when the main
// scene becomes ready (again, after a return to the character list).
struct EstadoDaAtualizacao {
    bool checked_this_process = false;
    bool pronto = false;  // the last outcome was READY
    bool user_bypassed_check = false;
};

// The client road's first screen: the login screen straight away when the
// check is skipped by argument, already passed in this process or bypassed
// by the player; otherwise the update screen.
enum class TelaDoCliente { ENTRADA, ATUALIZACAO };
TelaDoCliente primeira_tela(const std::vector<std::string>& user_args, const EstadoDaAtualizacao& estado);

// After an installed update: a desktop build that has not restarted yet
// restarts, at most once per run ("--atualizado" marks the new process).
bool deve_reiniciar(const std::vector<std::string>& user_args, bool desktop);
// The new process's argument vector (argv[1..]): the program's own arguments,
// then "--", the user arguments and "--atualizado". Never a shell string.
std::vector<std::string> argumentos_do_reinicio(const std::vector<std::string>& cmdline_args);
// Only an https:// address (any case) is handed to the browser.
bool endereco_de_download_valido(std::string_view url);
