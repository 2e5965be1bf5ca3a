#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What came back from one request. `transport_ok` is false when no complete
// answer arrived: the connection failed, the time-out passed, or the body
// grew past the request's cap (a longer answer is never cut and handed on).
struct HttpResponse {
    bool transport_ok = false;
    long status = 0;
    std::string body;
};

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    int64_t timeout_ms = 10000;
    std::size_t max_body = 1 << 20;
    bool follow_redirects = false;
};

// An HTTP client on libcurl's multi interface, driven by `poll` from the main
// loop: transfers run without blocking the frame and every completion is
// called on the thread that polls, never on one of libcurl's. Only http and
// https are spoken, and no proxy is used for loopback addresses, so a local
// call never leaves the machine. Destroying the client drops every request
// without calling it.
class HttpClient final {
public:
    using Done = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The request's id, or 0 when it could not start (then `done` is never called).
    uint64_t start(const HttpRequest& request, Done done);
    // Forgets a request: its completion is never called.
    void cancel(uint64_t id);
    // Moves every transfer on, waiting at most `wait_ms` for activity, and
    // calls the completions of those that finished.
    void poll(int wait_ms = 0);
    std::size_t pending() const { return _transfers.size(); }

    struct Transfer;  // one request under way; internal

private:

    void _collect();

    void* _multi = nullptr;
    uint64_t _next_id = 0;
    std::map<uint64_t, std::unique_ptr<Transfer>> _transfers;
};

}  // namespace engine
