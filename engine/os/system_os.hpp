#pragma once

#include <sys/types.h>

#include "engine/os/os.hpp"
#include "engine/os/rng.hpp"
#include "engine/os/system_clock.hpp"

namespace engine {

// The real platform, built once in main from argc/argv. Processes are started
// with posix_spawn (no shell: arguments reach the child exactly as given, with
// its standard streams inherited and no other open descriptor); finished
// children are collected by reap_children(), which spawn also runs.
class SystemOs final : public Os {
public:
    // The generator is seeded from the system's entropy.
    SystemOs(int argc, const char* const* argv);
    SystemOs(int argc, const char* const* argv, uint64_t seed);

    const std::vector<std::string>& cmdline_args() const override { return _args; }
    std::optional<std::string> env(std::string_view name) const override;
    bool has_feature(std::string_view tag) const override;
    std::string os_name() const override;
    std::string locale() const override { return locale_from_environment(); }
    std::string executable_path() const override { return _executavel; }
    std::filesystem::path user_data_dir() const override;
    std::filesystem::path game_data_dir() const override;

    int64_t spawn(const std::string& program, const std::vector<std::string>& args) override;
    bool open_url(const std::string& url) override;
    void reap_children() override;
    // Children started and not yet collected.
    std::size_t running_children() const { return _filhos.size(); }

    Clock& clock() override { return _relogio; }
    Rng& rng() override { return _rng; }

private:
    int64_t _spawn(const std::string& program, const std::vector<std::string>& args, bool search_path);

    std::vector<std::string> _args;
    std::string _executavel;
    std::vector<pid_t> _filhos;
    SystemClock _relogio;
    Rng _rng;
};

}  // namespace engine
