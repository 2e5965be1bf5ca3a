#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What came back from one request. `transport_ok` is false when no complete
// answer arrived: the connection failed, a time-out or the stall limit
// passed, the body grew past the request's cap (a longer answer is never cut
// and handed on), or the body file could not be written. A body streamed into
// a file is not repeated here: `body` stays empty and the file holds it.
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
    // The whole request, connection included; 0 leaves it to `stall_ms`.
    int64_t timeout_ms = 10000;
    // No byte received for this long fails the transfer (0: no such limit).
    // A large download on a slow line keeps going as long as bytes come.
    int64_t stall_ms = 0;
    std::size_t max_body = 1 << 20;
    bool follow_redirects = false;
    int max_redirects = 5;
    // A redirect may lead only to https, never down to plain http.
    bool https_redirects_only = false;
    // The certificates trusted for https, in place of the system's (PEM).
    // Verification of the peer and its name is always on.
    std::filesystem::path ca_file;
    // When set, the body is written here (created or truncated when the
    // answer starts) instead of being held in memory.
    std::filesystem::path body_file;
};

// How far a body has come: bytes received and the size the server announced
// (-1 while it has announced none).
struct HttpProgress {
    int64_t received = 0;
    int64_t total = -1;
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
    // The progress of a request under way; empty once it finished or for an unknown id.
    std::optional<HttpProgress> progress(uint64_t id) const;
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
