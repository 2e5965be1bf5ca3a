#pragma once

#include <filesystem>

#include "engine/http/http_client.hpp"
#include "src/quorim_updater/update_fetcher.hpp"

// The updater's transfers over the engine's HTTP client: TLS always
// verified (against `ca_file` when one is given), redirects only to https.
class HttpUpdateFetcher final : public UpdateFetcher {
public:
    explicit HttpUpdateFetcher(std::filesystem::path ca_file = {}) : _ca_file(std::move(ca_file)) {}

    uint64_t start(const UpdateFetch& fetch, Done done) override;
    void cancel(uint64_t id) override { _http.cancel(id); }
    std::optional<engine::HttpProgress> progress(uint64_t id) const override { return _http.progress(id); }
    void poll() override { _http.poll(); }

private:
    engine::HttpClient _http;
    std::filesystem::path _ca_file;
};
