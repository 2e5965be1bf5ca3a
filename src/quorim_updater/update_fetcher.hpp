#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/http/http_client.hpp"

// One GET the updater needs: its address, the limits on it, and whether the
// body goes to a file. A fetch succeeds only with status 200 and the whole
// body within its cap.
struct UpdateFetch {
    std::string url;
    std::size_t max_body = 0;
    int64_t timeout_ms = 0;  // the whole request; 0: none
    int64_t stall_ms = 0;    // no byte for this long; 0: none
    int max_redirects = 3;
    std::filesystem::path body_file;  // empty: the body comes back in memory
};

// The updater's transfers, behind one seam so the check's every row can be
// driven without a network. Completions come on the thread that polls.
class UpdateFetcher {
public:
    using Done = std::function<void(bool ok, const std::string& body)>;

    UpdateFetcher() = default;
    virtual ~UpdateFetcher() = default;
    UpdateFetcher(const UpdateFetcher&) = delete;
    UpdateFetcher& operator=(const UpdateFetcher&) = delete;

    // The fetch's id, or 0 when it could not start (`done` is then never called).
    virtual uint64_t start(const UpdateFetch& fetch, Done done) = 0;
    virtual void cancel(uint64_t id) = 0;
    // Bytes so far and the announced size (-1 while none); empty once finished.
    virtual std::optional<engine::HttpProgress> progress(uint64_t id) const = 0;
    virtual void poll() = 0;
};
