#include "engine/http/http_client.hpp"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

struct HttpClient::Transfer {
    using Instant = std::chrono::steady_clock::time_point;

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string request_body;
    std::size_t max_body = 0;
    std::size_t received = 0;
    bool overflow = false;
    bool write_failed = false;
    std::FILE* file = nullptr;  // the body's file, when it streams to one
    int64_t stall_ms = 0;
    Instant last_byte = std::chrono::steady_clock::now();
    HttpResponse response;
    Done done;

    ~Transfer() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
        close_file();
    }

    // False when the file's last bytes could not be written out.
    bool close_file() {
        if (!file) {
            return true;
        }
        const bool ok = std::fclose(file) == 0;
        file = nullptr;
        return ok;
    }
};

namespace {

std::size_t _on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    const std::size_t n = size * count;
    if (t->received + n > t->max_body) {
        t->overflow = true;
        return 0;  // makes libcurl abort the transfer as a write error
    }
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->write_failed = true;
            return 0;
        }
    } else {
        t->response.body.append(data, n);
    }
    t->received += n;
    t->last_byte = std::chrono::steady_clock::now();
    return n;
}

// libcurl calls this at least about once a second while a transfer lives,
// bytes or not, so a silent peer is noticed without a timer of our own.
int _on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    if (t->stall_ms <= 0) {
        return 0;
    }
    const auto parado = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                              t->last_byte);
    return parado.count() > t->stall_ms ? 1 : 0;  // non-zero aborts the transfer
}

void _global_init() {
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpClient::HttpClient() {
    _global_init();
    _multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& [id, t] : _transfers) {
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), t->easy);
    }
    _transfers.clear();
    if (_multi) {
        curl_multi_cleanup(static_cast<CURLM*>(_multi));
    }
}

uint64_t HttpClient::start(const HttpRequest& request, Done done) {
    // Every request has some end: a whole-request limit, a stall limit or both.
    const bool limitado = request.timeout_ms > 0 || request.stall_ms > 0;
    if (!_multi || (request.method != "GET" && request.method != "POST") || request.timeout_ms < 0 ||
        request.stall_ms < 0 || !limitado || request.max_redirects < 0) {
        return 0;
    }
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) {
        return 0;
    }
    t->max_body = request.max_body;
    t->stall_ms = request.stall_ms;
    t->request_body = request.body;
    if (!request.body_file.empty()) {
        t->file = std::fopen(request.body_file.c_str(), "wb");
        if (!t->file) {
            return 0;
        }
    }
    t->done = std::move(done);
    for (const std::string& h : request.headers) {
        curl_slist* mais = curl_slist_append(t->headers, h.c_str());
        if (!mais) {
            return 0;
        }
        t->headers = mais;
    }
    CURL* e = t->easy;
    bool ok = curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                                request.https_redirects_only ? "https" : "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout_ms)) == CURLE_OK;
    if (request.stall_ms > 0) {
        // A connection that never comes up is a stall too.
        ok = ok && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.stall_ms)) == CURLE_OK;
    }
    ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(request.max_redirects)) == CURLE_OK;
    if (!request.ca_file.empty()) {
        ok = ok && curl_easy_setopt(e, CURLOPT_CAINFO, request.ca_file.c_str()) == CURLE_OK;
    }
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &_on_body) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &_on_progress) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PRIVATE, t.get()) == CURLE_OK;
    if (t->headers) {
        ok = ok && curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers) == CURLE_OK;
    }
    if (request.method == "POST") {
        ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request_body.data()) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                    static_cast<curl_off_t>(t->request_body.size())) == CURLE_OK;
    }
    if (!ok || curl_multi_add_handle(static_cast<CURLM*>(_multi), e) != CURLM_OK) {
        return 0;
    }
    const uint64_t id = ++_next_id;
    _transfers.emplace(id, std::move(t));
    return id;
}

void HttpClient::cancel(uint64_t id) {
    auto it = _transfers.find(id);
    if (it == _transfers.end()) {
        return;
    }
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), it->second->easy);
    _transfers.erase(it);
}

std::optional<HttpProgress> HttpClient::progress(uint64_t id) const {
    auto it = _transfers.find(id);
    if (it == _transfers.end()) {
        return std::nullopt;
    }
    HttpProgress p;
    p.received = static_cast<int64_t>(it->second->received);
    curl_off_t total = -1;
    if (curl_easy_getinfo(it->second->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total) == CURLE_OK && total >= 0) {
        p.total = static_cast<int64_t>(total);
    }
    return p;
}

void HttpClient::poll(int wait_ms) {
    if (!_multi || _transfers.empty()) {
        return;
    }
    CURLM* m = static_cast<CURLM*>(_multi);
    int correndo = 0;
    curl_multi_perform(m, &correndo);
    if (wait_ms > 0 && correndo > 0) {
        curl_multi_poll(m, nullptr, 0, wait_ms, nullptr);
        curl_multi_perform(m, &correndo);
    }
    _collect();
}

void HttpClient::_collect() {
    CURLM* m = static_cast<CURLM*>(_multi);
    // Finished transfers are taken out first, then completed, so a completion
    // may start or cancel requests without disturbing this walk.
    std::vector<std::pair<uint64_t, CURLcode>> prontas;
    int restantes = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &restantes)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        for (auto& [id, t] : _transfers) {
            if (t->easy == msg->easy_handle) {
                prontas.emplace_back(id, msg->data.result);
                break;
            }
        }
    }
    for (const auto& [id, resultado] : prontas) {
        auto it = _transfers.find(id);
        if (it == _transfers.end()) {
            continue;
        }
        std::unique_ptr<Transfer> t = std::move(it->second);
        _transfers.erase(it);
        curl_multi_remove_handle(m, t->easy);
        const bool arquivo_ok = t->close_file();
        t->response.transport_ok = resultado == CURLE_OK && !t->overflow && !t->write_failed && arquivo_ok;
        if (t->response.transport_ok) {
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->response.status);
        } else {
            t->response.body.clear();
        }
        if (t->done) {
            t->done(t->response);
        }
    }
}

}  // namespace engine
