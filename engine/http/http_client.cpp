#include "engine/http/http_client.hpp"

#include <curl/curl.h>

#include <mutex>
#include <utility>

namespace engine {

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string request_body;
    std::size_t max_body = 0;
    bool overflow = false;
    HttpResponse response;
    Done done;

    ~Transfer() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
};

namespace {

std::size_t _on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    const std::size_t n = size * count;
    if (t->response.body.size() + n > t->max_body) {
        t->overflow = true;
        return 0;  // makes libcurl abort the transfer as a write error
    }
    t->response.body.append(data, n);
    return n;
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
    if (!_multi || (request.method != "GET" && request.method != "POST") || request.timeout_ms <= 0) {
        return 0;
    }
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) {
        return 0;
    }
    t->max_body = request.max_body;
    t->request_body = request.body;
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
    ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout_ms)) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &_on_body) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()) == CURLE_OK;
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
        t->response.transport_ok = resultado == CURLE_OK && !t->overflow;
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
