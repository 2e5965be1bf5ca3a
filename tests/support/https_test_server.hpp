#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::testing {

// A small HTTPS file server of the tests' own on 127.0.0.1, on a port the
// system picks, serving one connection at a time on a thread of its own. Its
// certificate is made at start for the address 127.0.0.1 (an IP
// subjectAltName) and written as the CA file a client trusts, so TLS is
// verified for real. Every answer closes its connection. `stop` (and the
// destructor) end the thread within about 20 ms, a stalled answer included.
class HttpsTestServer final {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::string> headers;  // "Name: value", beside Content-Length
        // Sends the head and the first `stall_after` bytes of the body, then
        // nothing more until the client gives up or the server stops.
        bool stall = false;
        std::size_t stall_after = 0;
    };
    // Called on the server's thread with the request's path ("/updates/x").
    using Handler = std::function<Reply(const std::string& path)>;

    HttpsTestServer() = default;
    ~HttpsTestServer() { stop(); }
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // Makes the key, certificate and CA file in `folder` and starts serving.
    bool start(const std::filesystem::path& folder, Handler handler);
    void stop();

    uint16_t port() const { return _port; }
    std::string url(const std::string& path) const;
    const std::filesystem::path& ca_file() const { return _ca_file; }
    // The paths asked for so far, in order.
    std::vector<std::string> requests() const;

private:
    void _run();
    void _serve(int conexao);

    int _socket = -1;
    uint16_t _port = 0;
    std::filesystem::path _ca_file;
    void* _ctx = nullptr;  // SSL_CTX
    Handler _handler;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    mutable std::mutex _trava;
    std::vector<std::string> _pedidos;
};

}  // namespace engine::testing
