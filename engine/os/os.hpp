#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/os/clock.hpp"
#include "engine/os/rng.hpp"

namespace engine {

// The platform as the game sees it: arguments, environment, feature tags,
// folders, clocks, randomness, starting processes and opening web addresses.
// The game holds an Os& and never asks the system directly, so every test can
// hand it a FakeOs. Nothing here throws; failures are -1, false or empty.
class Os {
public:
    virtual ~Os() = default;
    Os(const Os&) = delete;
    Os& operator=(const Os&) = delete;

    // Every argument after the program name, as given.
    virtual const std::vector<std::string>& cmdline_args() const = 0;
    // The arguments meant for the game: those after "--" when present, else all.
    std::vector<std::string> user_args() const;
    bool has_user_arg(std::string_view arg) const;
    // For "--entrar=host": the rest of the first user argument starting with
    // `prefix`; empty text when the argument is just the prefix.
    std::optional<std::string> user_arg_value(std::string_view prefix) const;

    virtual std::optional<std::string> env(std::string_view name) const = 0;
    // "desktop", "mobile", "linux", "android", "dev_run".
    virtual bool has_feature(std::string_view tag) const = 0;
    virtual std::string os_name() const = 0;
    // The system language as "pt_BR", "en", "es_ES"; "en" when unknown.
    virtual std::string locale() const = 0;

    virtual std::string executable_path() const = 0;
    // Created on first use; an empty path when it could not be made.
    virtual std::filesystem::path user_data_dir() const = 0;
    virtual std::filesystem::path game_data_dir() const = 0;

    // Starts `program` with `args` (argv[1..]) directly, no shell between; the
    // child's id, or -1.
    virtual int64_t spawn(const std::string& program, const std::vector<std::string>& args) = 0;
    // Only http:// and https:// addresses are opened; anything else is refused.
    virtual bool open_url(const std::string& url) = 0;
    // Collects the exit status of finished children so none lingers as a
    // zombie; a long-running loop calls it now and then.
    virtual void reap_children() {}

    virtual Clock& clock() = 0;
    virtual Rng& rng() = 0;

    // An address the browser may be handed: http:// or https:// (any case),
    // a host, and no spaces or control characters. Everything else (file:,
    // javascript:, an argument-looking "-x") is refused.
    static bool is_web_address(std::string_view url);
    // "pt_BR.UTF-8" -> "pt_BR", "es_ES@euro" -> "es_ES", "pt-BR" -> "pt_BR";
    // "C", "POSIX", empty or malformed -> "en".
    static std::string normalize_locale(std::string_view raw);
    // The locale from LC_ALL, LC_MESSAGES and LANG through env(), the first
    // one set and not empty.
    std::string locale_from_environment() const;

protected:
    Os() = default;
};

}  // namespace engine
