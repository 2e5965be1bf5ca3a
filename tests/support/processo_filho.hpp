#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/os/files.hpp"

namespace engine::testing {

// One of our programs run as a child process with extra environment
// variables, its output (standard output and errors both) in a log file the
// test reads and leaves behind. A child still running when the object goes
// is killed, so a failed test never leaves a server behind.
class ProcessoFilho {
public:
    // Waits far above what any run needs, for shared and noisy machines.
    static constexpr std::chrono::seconds PRAZO{60};

    ProcessoFilho(const std::string& programa, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& ambiente, std::filesystem::path log)
        : _log(std::move(log)) {
        engine::files::make_dirs(_log.parent_path());
        std::vector<std::string> textos{programa};
        textos.insert(textos.end(), args.begin(), args.end());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string linha = *e;
            if (!ambiente.contains(linha.substr(0, linha.find('=')))) {
                env.push_back(linha);
            }
        }
        for (const auto& [nome, valor] : ambiente) {
            env.push_back(nome + "=" + valor);
        }
        std::vector<char*> argv;
        std::vector<char*> envp;
        for (std::string& t : textos) {
            argv.push_back(t.data());
        }
        argv.push_back(nullptr);
        for (std::string& t : env) {
            envp.push_back(t.data());
        }
        envp.push_back(nullptr);
        _pid = ::fork();
        if (_pid == 0) {
            const int fd = ::open(_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::execve(programa.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~ProcessoFilho() {
        if (rodando()) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    ProcessoFilho(const ProcessoFilho&) = delete;
    ProcessoFilho& operator=(const ProcessoFilho&) = delete;

    bool comecou() const { return _pid > 0; }
    // The child's process id, for reading what the system says of it.
    pid_t pid() const { return _pid; }
    bool rodando() const { return _pid > 0 && !_codigo && !_terminou_por_sinal; }
    bool sinalizar(int sinal) const { return rodando() && ::kill(_pid, sinal) == 0; }

    // The exit code; none when it did not end by itself within `PRAZO` or
    // was ended by a signal.
    std::optional<int> esperar() {
        const auto fim = std::chrono::steady_clock::now() + PRAZO;
        while (rodando() && std::chrono::steady_clock::now() < fim) {
            _colher();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return _codigo;
    }

    std::string saida() const { return engine::files::read(_log).value_or(""); }
    // Waits until the output holds `texto`, the child ends or `PRAZO` passes.
    bool esperar_na_saida(const std::string& texto) {
        const auto fim = std::chrono::steady_clock::now() + PRAZO;
        while (std::chrono::steady_clock::now() < fim) {
            if (saida().find(texto) != std::string::npos) {
                return true;
            }
            _colher();
            if (!rodando()) {
                return saida().find(texto) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    void _colher() {
        int estado = 0;
        if (_pid > 0 && !_codigo && !_terminou_por_sinal && ::waitpid(_pid, &estado, WNOHANG) == _pid) {
            if (WIFEXITED(estado)) {
                _codigo = WEXITSTATUS(estado);
            } else {
                _terminou_por_sinal = true;
            }
        }
    }

    std::filesystem::path _log;
    pid_t _pid = -1;
    std::optional<int> _codigo;
    bool _terminou_por_sinal = false;
};

}  // namespace engine::testing
