#include "engine/http/loopback_listener.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <charconv>

namespace engine {

namespace {

constexpr int IDLE_SLEEP_MS = 20;  // no connection waiting
constexpr int READ_SLEEP_MS = 10;  // a connection that has not finished its request

int64_t _agora_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool _nao_bloqueante(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

char _minuscula(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool _igual_sem_caixa(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (_minuscula(a[i]) != _minuscula(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view _aparado(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

bool LoopbackListener::listen(uint16_t port) {
    stop();
    if (_socket >= 0) {
        ::close(_socket);
        _socket = -1;
        _port = 0;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(port);
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A connection this listener closed leaves the port in TIME_WAIT for a
    // minute, and without SO_REUSEADDR a sign-in tried again in that minute
    // could not listen. On Linux the option still refuses a port that
    // another socket listens on, so a port another program holds stays refused.
    const int sim = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || ::listen(fd, 8) != 0 ||
        !_nao_bloqueante(fd)) {
        ::close(fd);
        return false;
    }
    socklen_t tamanho = sizeof endereco;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
        ::close(fd);
        return false;
    }
    _socket = fd;
    _port = ntohs(endereco.sin_port);
    return true;
}

bool LoopbackListener::start(Options options, Handler handler) {
    if (_socket < 0 || _thread.joinable() || !handler) {
        return false;
    }
    _options = std::move(options);
    _handler = std::move(handler);
    _stop = false;
    _ended = false;
    _thread = std::thread([this] { _run(); });
    return true;
}

void LoopbackListener::stop() {
    _stop = true;
    if (_thread.joinable()) {
        _thread.join();
    }
    _handler = {};
    _options = {};
    if (_socket >= 0) {
        ::close(_socket);
        _socket = -1;
        _port = 0;
    }
}

std::string LoopbackListener::header_value(std::string_view request, std::string_view name) {
    const std::size_t fim = request.find("\r\n\r\n");
    std::string_view cabeca = request.substr(0, fim);
    std::size_t inicio = cabeca.find("\r\n");
    while (inicio != std::string_view::npos) {
        inicio += 2;
        const std::size_t proxima = cabeca.find("\r\n", inicio);
        std::string_view linha = cabeca.substr(inicio, proxima == std::string_view::npos ? cabeca.npos : proxima - inicio);
        const std::size_t dois_pontos = linha.find(':');
        if (dois_pontos != std::string_view::npos && _igual_sem_caixa(_aparado(linha.substr(0, dois_pontos)), name)) {
            return std::string(_aparado(linha.substr(dois_pontos + 1)));
        }
        inicio = proxima;
    }
    return {};
}

bool LoopbackListener::_complete(std::string_view buffer) {
    const std::size_t fim = buffer.find("\r\n\r\n");
    if (fim == std::string_view::npos) {
        return false;
    }
    const std::string tamanho = header_value(buffer, "Content-Length");
    if (tamanho.empty()) {
        return true;
    }
    std::size_t n = 0;
    const auto [p, ec] = std::from_chars(tamanho.data(), tamanho.data() + tamanho.size(), n);
    if (ec != std::errc() || p != tamanho.data() + tamanho.size()) {
        return true;  // a malformed length is the handler's to refuse
    }
    return buffer.size() - (fim + 4) >= n;
}

void LoopbackListener::_trace(Event e) const {
    if (_options.trace) {
        _options.trace(e);
    }
}

bool LoopbackListener::_send(int conexao, std::string_view bytes, int64_t until_ms) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(conexao, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && !_stop &&
            _agora_ms() < until_ms) {
            pollfd p{conexao, POLLOUT, 0};
            ::poll(&p, 1, READ_SLEEP_MS);
            continue;
        }
        return false;
    }
    return true;
}

void LoopbackListener::_run() {
    _trace(Event::STARTED);
    int conexao = -1;
    int64_t ate = 0;
    std::string buffer;
    auto fechar = [&conexao, &buffer] {
        if (conexao >= 0) {
            ::close(conexao);
            conexao = -1;
        }
        buffer.clear();
    };
    auto responder = [&](std::string_view bytes) {
        const bool ok = _send(conexao, bytes, ate);
        _trace(ok ? Event::REPLIED_OK : Event::REPLIED_FAILED);
        fechar();
    };
    while (!_stop) {
        if (conexao < 0) {
            const int nova = ::accept4(_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (nova < 0) {
                pollfd p{_socket, POLLIN, 0};
                ::poll(&p, 1, IDLE_SLEEP_MS);
                continue;
            }
            conexao = nova;
            ate = _agora_ms() + _options.connection_ms;
            buffer.clear();
            _trace(Event::ACCEPTED);
        }
        if (_agora_ms() >= ate) {
            fechar();
            continue;
        }
        char bloco[4096];
        const ssize_t n = ::recv(conexao, bloco, sizeof bloco, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            fechar();  // the peer went away before finishing its request
            continue;
        }
        if (n > 0) {
            if (buffer.size() + static_cast<std::size_t>(n) > _options.max_request_bytes) {
                responder(_options.overflow_reply);
                continue;
            }
            buffer.append(bloco, static_cast<std::size_t>(n));
        }
        if (_complete(buffer)) {
            _trace(Event::REQUEST_COMPLETE);
            const Reply resposta = _handler(buffer);
            responder(resposta.bytes);
            if (resposta.finished) {
                break;
            }
            continue;
        }
        if (n < 0) {
            pollfd p{conexao, POLLIN, 0};
            ::poll(&p, 1, READ_SLEEP_MS);
        }
    }
    fechar();
    _ended = true;
}

}  // namespace engine
