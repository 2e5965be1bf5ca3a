/*
 * Turns an UpdateFetch into an engine HTTP request and reduces the response to a success flag and
 * a body.
 */
#include "src/quorim_updater/http_update_fetcher.hpp"

#include <utility>

uint64_t HttpUpdateFetcher::start(const UpdateFetch& fetch, Done done) {
    if (fetch.url.empty()) {
        return 0;
    }
    engine::HttpRequest pedido;
    pedido.url = fetch.url;
    pedido.timeout_ms = fetch.timeout_ms;
    pedido.stall_ms = fetch.stall_ms;
    pedido.max_body = fetch.max_body;
    pedido.follow_redirects = fetch.max_redirects > 0;
    pedido.max_redirects = fetch.max_redirects;
    pedido.https_redirects_only = true;
    pedido.ca_file = _ca_file;
    pedido.body_file = fetch.body_file;
    return _http.start(pedido, [fim = std::move(done)](const engine::HttpResponse& r) {
        // Any status but 200 is a failure, even when the transport completed, so an error page is
        // not taken for content.
        fim(r.transport_ok && r.status == 200, r.body);
    });
}
