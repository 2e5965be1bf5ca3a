/*
 * Answers questions about the machine (arguments, environment, folders) and starts child
 * processes. The executable's path and the arguments are worked out once at construction, while
 * environment variables are looked up again at each call. Both ways of starting a program end in
 * _spawn, which records the child's pid; reap_children later collects the finished ones from that
 * list. Failures come back as an empty path, nullopt, false or -1.
 */
#include "engine/os/system_os.hpp"

#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

// POSIX leaves this declaration to the program. _spawn passes the array on, so children get this
// process's environment.
extern char** environ;

namespace engine {

namespace {

constexpr std::string_view NOME_DA_PASTA = "quorim";
constexpr std::string_view PASTA_DE_DADOS = "gamedata";

// In the fallback the pid fills the upper 32 bits, so two processes running in the same second
// still get different seeds.
uint64_t entropy_seed() {
    uint64_t semente = 0;
    if (getentropy(&semente, sizeof semente) == 0) {
        return semente;
    }
    // No entropy source: the time and pid still differ between runs.
    return static_cast<uint64_t>(::time(nullptr)) ^ (static_cast<uint64_t>(::getpid()) << 32);
}

// The kernel's link to the running binary comes first because argv[0] is whatever the parent
// process chose to pass. The result is empty only when both sources fail.
std::string find_executable(const char* argv0) {
    std::array<char, 4096> caminho{};
    const ssize_t n = ::readlink("/proc/self/exe", caminho.data(), caminho.size() - 1);
    if (n > 0) {
        // readlink writes no terminating zero, so the length comes from its return value.
        return std::string(caminho.data(), static_cast<std::size_t>(n));
    }
    if (argv0 == nullptr) {
        return {};
    }
    std::error_code ec;
    const std::filesystem::path absoluto = std::filesystem::absolute(argv0, ec);
    return ec ? std::string(argv0) : absoluto.string();
}

// HOME wins over the password database, so a user can redirect it; an empty HOME counts as unset.
std::optional<std::filesystem::path> home_dir(const Os& os) {
    if (const std::optional<std::string> home = os.env("HOME"); home && !home->empty()) {
        return std::filesystem::path(*home);
    }
    std::array<char, 4096> buffer{};
    passwd entrada{};
    passwd* achado = nullptr;
    // getpwuid_r also returns 0 when the user has no entry and reports that through a null result,
    // so both are tested. pw_dir points into the local buffer and is copied into the path before
    // returning.
    if (getpwuid_r(::getuid(), &entrada, buffer.data(), buffer.size(), &achado) == 0 && achado != nullptr &&
        achado->pw_dir != nullptr) {
        return std::filesystem::path(achado->pw_dir);
    }
    return std::nullopt;
}

// Holds the spawn attributes and releases them on every way out.
class SpawnSetup {
public:
    SpawnSetup() {
        _ok = posix_spawnattr_init(&_attr) == 0;
        // The call stands before "&& _ok" so that it runs even when the first one failed: the
        // destructor destroys the file actions in either case.
        _ok = posix_spawn_file_actions_init(&_acoes) == 0 && _ok;
        if (!_ok) {
            return;
        }
        // Signals this process ignores (SIGPIPE, for the sockets) would stay
        // ignored in the child; give it the defaults and an empty mask.
        sigset_t padrao;
        sigemptyset(&padrao);
        for (const int sinal : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
            sigaddset(&padrao, sinal);
        }
        sigset_t mascara;
        sigemptyset(&mascara);
        posix_spawnattr_setsigdefault(&_attr, &padrao);
        posix_spawnattr_setsigmask(&_attr, &mascara);
        // Without these flags posix_spawn ignores the two signal sets stored above.
        posix_spawnattr_setflags(&_attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // A restarted game must not inherit our sockets and files (a bound
        // port would stay taken by the child); libraries may have opened some
        // without close-on-exec, so close everything past the standard streams.
        posix_spawn_file_actions_addclosefrom_np(&_acoes, 3);
#endif
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&_acoes);
        posix_spawnattr_destroy(&_attr);
    }
    // A copy would make two destructors release the same attributes.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool ok() const { return _ok; }
    const posix_spawnattr_t* attr() const { return &_attr; }
    const posix_spawn_file_actions_t* acoes() const { return &_acoes; }

private:
    posix_spawnattr_t _attr{};
    posix_spawn_file_actions_t _acoes{};
    bool _ok = false;
};

}  // namespace

SystemOs::SystemOs(int argc, const char* const* argv) : SystemOs(argc, argv, entropy_seed()) {}

SystemOs::SystemOs(int argc, const char* const* argv, uint64_t seed)
    : _executavel(find_executable(argc > 0 && argv != nullptr ? argv[0] : nullptr)), _rng(seed) {
    // argv[0] is the program itself and is left out, so get the first real argument at index 0 of
    // _args.
    for (int i = 1; i < argc && argv != nullptr; ++i) {
        if (argv[i] != nullptr) {
            _args.emplace_back(argv[i]);
        }
    }
}

// Returns nullopt for an unset variable but an empty string for one set to nothing; callers here
// test for both. A name with a zero byte is refused because c_str() would cut it short: "HOME\0X"
// would read HOME.
std::optional<std::string> SystemOs::env(std::string_view name) const {
    if (name.empty() || name.find('\0') != std::string_view::npos || name.find('=') != std::string_view::npos) {
        return std::nullopt;
    }
    const char* valor = std::getenv(std::string(name).c_str());
    if (valor == nullptr) {
        return std::nullopt;
    }
    return std::string(valor);
}

// The answers are fixed when the program is built, and an unknown tag is simply false.
bool SystemOs::has_feature(std::string_view tag) const {
#if defined(__ANDROID__)
    constexpr bool android = true;
#else
    constexpr bool android = false;
#endif
#if defined(QUORIM_DEV_RUN)
    constexpr bool dev_run = true;
#else
    constexpr bool dev_run = false;
#endif
    if (tag == "android" || tag == "mobile") {
        return android;
    }
    if (tag == "linux" || tag == "desktop") {
        return !android;
    }
    if (tag == "dev_run") {
        return dev_run;
    }
    return false;
}

std::string SystemOs::os_name() const {
#if defined(__ANDROID__)
    return "Android";
#else
    return "Linux";
#endif
}

// Creates the folder on first use, so a non-empty result existed as a directory when it was
// checked. Callers must test for the empty path, which means no base was found or the folder could
// not be made.
std::filesystem::path SystemOs::user_data_dir() const {
    std::filesystem::path base;
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
    if (const std::optional<std::string> xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
        base = *xdg;
    } else if (const std::optional<std::filesystem::path> home = home_dir(*this)) {
        base = *home / ".local" / "share";
    } else {
        return {};
    }
    std::filesystem::path pasta = base / NOME_DA_PASTA;
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    // create_directories returns false when the folder is already there, so success is judged by
    // the error code and a second look.
    if (ec || !std::filesystem::is_directory(pasta, ec)) {
        return {};
    }
    return pasta;
}

// The environment override comes first, then the folder beside the executable: /opt/jogo/quorim
// gives /opt/jogo/gamedata. Nothing here checks that the folder exists.
std::filesystem::path SystemOs::game_data_dir() const {
    if (const std::optional<std::string> pasta = env("QUORIM_GAME_DATA"); pasta && !pasta->empty()) {
        return std::filesystem::path(*pasta);
    }
    if (_executavel.empty()) {
        // With no known executable the path is relative to the current directory.
        return std::filesystem::path(PASTA_DE_DADOS);
    }
    return std::filesystem::path(_executavel).parent_path() / PASTA_DE_DADOS;
}

int64_t SystemOs::spawn(const std::string& program, const std::vector<std::string>& args) {
    // A bare name is looked up in PATH; anything with a slash is taken as a path.
    return _spawn(program, args, program.find('/') == std::string::npos);
}

// True means only that xdg-open was started, not that a page was shown.
bool SystemOs::open_url(const std::string& url) {
    if (!is_web_address(url)) {
        return false;
    }
    return _spawn("xdg-open", {url}, true) >= 0;
}

// Waits on the recorded pids one by one, never on "any child", so children started by other code
// are not collected here. A child still running makes waitpid return 0 and stays listed.
void SystemOs::reap_children() {
    std::erase_if(_filhos, [](pid_t filho) {
        int estado = 0;
        const pid_t r = ::waitpid(filho, &estado, WNOHANG);
        // Collected, or no longer ours to wait for (ECHILD): either way done.
        return r == filho || (r < 0 && errno == ECHILD);
    });
}

int64_t SystemOs::_spawn(const std::string& program, const std::vector<std::string>& args, bool search_path) {
    reap_children();
    if (program.empty() || program.find('\0') != std::string::npos) {
        return -1;
    }
    std::vector<char*> argv;
    // Room for the program name and the closing null pointer besides the arguments. The pointers
    // borrow from program and args, which outlive the call.
    argv.reserve(args.size() + 2);
    // posix_spawn takes char* const[] but does not write through it.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    const SpawnSetup setup;
    if (!setup.ok()) {
        return -1;
    }
    pid_t filho = -1;
    const int erro = search_path
                         ? posix_spawnp(&filho, program.c_str(), setup.acoes(), setup.attr(), argv.data(), environ)
                         : posix_spawn(&filho, program.c_str(), setup.acoes(), setup.attr(), argv.data(), environ);
    // posix_spawn returns the error number itself and does not report through errno.
    if (erro != 0) {
        return -1;
    }
    // A pid missing from this list would never be waited for, and the finished child would stay a
    // zombie.
    _filhos.push_back(filho);
    return filho;
}

}  // namespace engine
