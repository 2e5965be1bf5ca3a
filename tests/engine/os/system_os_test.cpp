/*
 * Runs SystemOs against the real Linux system: its environment, folders and child processes.
 * EnvGuard keeps changes to the environment within a test, which matters because all tests in the
 * process share it. The spawn tests compare what SystemOs counts as running with what the kernel
 * reports, so it matters whether the test or SystemOs collects a child.
 */
#include "engine/os/system_os.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.hpp"

namespace engine {
namespace {

// Sets or unsets environment variables for one test and puts them back.
class EnvGuard {
public:
    // A null value means the variable is to be unset. Each name should be listed once, since the
    // destructor restores in the same order and a second entry would put back the value set by the
    // first.
    EnvGuard(std::initializer_list<std::pair<const char*, const char*>> valores) {
        for (const auto& [nome, valor] : valores) {
            const char* antes = std::getenv(nome);
            // Copied before the change, because the text getenv points to may not survive a
            // setenv. nullopt records that the variable was not set, which is different from being
            // empty.
            _antes.push_back({nome, antes ? std::optional<std::string>(antes) : std::nullopt});
            if (valor) {
                ::setenv(nome, valor, 1);
            } else {
                ::unsetenv(nome);
            }
        }
    }
    // Variables that did not exist before are removed again and not left behind as empty ones.
    ~EnvGuard() {
        for (const auto& [nome, valor] : _antes) {
            if (valor) {
                ::setenv(nome.c_str(), valor->c_str(), 1);
            } else {
                ::unsetenv(nome.c_str());
            }
        }
    }
    // A copy would restore the old values a second time, perhaps over a newer change.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _antes;
};

// Blocks until the child has exited but leaves it for the code under test to
// collect: waitid with WNOWAIT does not reap.
void wait_without_reaping(int64_t pid) {
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
}

// Waits for the child and collects it, so it is gone before SystemOs can do so. Returns -1 if the
// wait fails or the child did not exit normally, for example when a signal ended it.
int exit_status_of(int64_t pid) {
    int estado = 0;
    if (::waitpid(static_cast<pid_t>(pid), &estado, 0) != static_cast<pid_t>(pid) || !WIFEXITED(estado)) {
        return -1;
    }
    return WEXITSTATUS(estado);
}

// There is no null pointer at the end, so the count passed along with it is the only limit. Tests
// that pass 1 give just the program name and no arguments.
const char* const ARGV[] = {"/ignored/quorim", "--verbose", "--", "--servidor"};

TEST(OsSystem, arguments_come_from_argv_after_the_program_name) {
    const SystemOs os(4, ARGV, 1);
    EXPECT_EQ(os.cmdline_args(), (std::vector<std::string>{"--verbose", "--", "--servidor"}));
    EXPECT_EQ(os.user_args(), (std::vector<std::string>{"--servidor"}));
    // The real binary, not whatever argv[0] claims.
    EXPECT_TRUE(std::filesystem::exists(os.executable_path()));
    EXPECT_NE(os.executable_path(), "/ignored/quorim");
    EXPECT_TRUE(SystemOs(0, nullptr, 1).cmdline_args().empty());
}

TEST(OsSystem, platform_answers) {
    const SystemOs os(1, ARGV, 1);
    EXPECT_EQ(os.os_name(), "Linux");
    EXPECT_TRUE(os.has_feature("desktop"));
    EXPECT_TRUE(os.has_feature("linux"));
    EXPECT_FALSE(os.has_feature("mobile"));
    EXPECT_FALSE(os.has_feature("android"));
    EXPECT_FALSE(os.has_feature("no_such_tag"));

    // Set after os was built, so the answers below must come from the environment at the time of
    // the call.
    const EnvGuard env({{"QUORIM_TEST_VALUE", "a=b c"}, {"LC_ALL", "pt_BR.UTF-8"}});
    EXPECT_EQ(os.env("QUORIM_TEST_VALUE"), "a=b c");
    EXPECT_EQ(os.env("QUORIM_NO_SUCH_VARIABLE"), std::nullopt);
    // A name with an equals sign in it, or an empty one, cannot be a variable and must give
    // nullopt, not part of another variable's value.
    EXPECT_EQ(os.env("QUORIM_TEST_VALUE=x"), std::nullopt);
    EXPECT_EQ(os.env(""), std::nullopt);
    EXPECT_EQ(os.locale(), "pt_BR");
}

TEST(OsSystem, user_data_dir_follows_xdg_then_home_and_is_created) {
    const testing::TempFolder temp;
    const SystemOs os(1, ARGV, 1);
    // Named strings, because the table and the guards keep plain pointers into them.
    const std::string xdg = (temp / "xdg").string();
    const std::string home = (temp / "casa").string();
    const struct {
        const char* nome;
        const char* xdg;
        std::filesystem::path esperado;
    } casos[] = {
        {"xdg set", xdg.c_str(), temp / "xdg" / "quorim"},
        {"xdg unset", nullptr, temp / "casa" / ".local" / "share" / "quorim"},
        {"relative xdg is ignored", "relativo", temp / "casa" / ".local" / "share" / "quorim"},
        {"empty xdg is ignored", "", temp / "casa" / ".local" / "share" / "quorim"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // HOME is replaced in every case, so the fallback creates its folders under the temporary
        // one and not in the home of whoever runs the test.
        const EnvGuard env({{"XDG_DATA_HOME", c.xdg}, {"HOME", home.c_str()}});
        EXPECT_EQ(os.user_data_dir(), c.esperado);
        EXPECT_TRUE(std::filesystem::is_directory(c.esperado));
    }
}

TEST(OsSystem, game_data_dir_from_env_else_beside_the_executable) {
    const SystemOs os(1, ARGV, 1);
    {
        // The inner scope ends this guard before the next one saves the variable, so the second
        // guard records its original state.
        const EnvGuard env({{"QUORIM_GAME_DATA", "/srv/quorim/dados"}});
        EXPECT_EQ(os.game_data_dir(), std::filesystem::path("/srv/quorim/dados"));
    }
    const EnvGuard env({{"QUORIM_GAME_DATA", nullptr}});
    EXPECT_EQ(os.game_data_dir(), std::filesystem::path(os.executable_path()).parent_path() / "gamedata");
}

TEST(ProcessSpawn, starts_a_program_and_collects_it) {
    SystemOs os(1, ARGV, 1);
    const int64_t pid = os.spawn("/bin/true", {});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(os.running_children(), 1u);
    // Makes sure the child has exited before the count is checked, so the result does not depend
    // on how fast it runs.
    wait_without_reaping(pid);
    os.reap_children();
    EXPECT_EQ(os.running_children(), 0u);
    // Collected: no zombie is left to wait for.
    EXPECT_EQ(::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// A program that cannot be started must be reported by spawn itself as -1, not later through the
// exit status of a child.
TEST(ProcessSpawn, refusals_start_nothing) {
    SystemOs os(1, ARGV, 1);
    const struct {
        const char* nome;
        // The NUL case is 11 characters long: 9 for /bin/true, the NUL and an x. Cut at the NUL it
        // would start a real program, so the full length has to reach spawn.
        std::string programa;
    } casos[] = {
        {"missing program", "/nonexistent/quorim-tool"},
        {"missing in PATH", "quorim-no-such-tool"},
        {"empty", ""},
        {"embedded NUL", std::string("/bin/true\0x", 11)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(os.spawn(c.programa, {}), -1);
    }
    EXPECT_EQ(os.running_children(), 0u);
}

TEST(ProcessSpawn, arguments_reach_the_child_untouched) {
    SystemOs os(1, ARGV, 1);
    // The child compares its own argument with the expected text; any shell
    // between would have split or expanded it.
    const std::string perigoso = "a b;$(exit 9)`false`|*'\"";
    // After -c and its script, sh takes the next argument as $0, so the two texts arrive as $1 and
    // $2.
    const int64_t pid = os.spawn("/bin/sh", {"-c", "test \"$1\" = \"$2\"", "sh", perigoso, perigoso});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(exit_status_of(pid), 0);
    // The control: with different texts the child must exit with 1, which shows that the
    // comparison can fail.
    const int64_t diferente = os.spawn("/bin/sh", {"-c", "test \"$1\" = \"$2\"", "sh", perigoso, "a b"});
    ASSERT_GT(diferente, 0);
    EXPECT_EQ(exit_status_of(diferente), 1);
    // exit_status_of has already collected both children, so reap_children finds nothing to wait
    // for and must still drop them from its count.
    os.reap_children();
    EXPECT_EQ(os.running_children(), 0u);
}

TEST(ProcessSpawn, child_inherits_no_open_descriptor_beyond_stdio) {
    SystemOs os(1, ARGV, 1);
    const int fd = ::open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
    // Below 3 it would be one of the standard streams, which the child is meant to have.
    ASSERT_GE(fd, 3);
    // /proc/self/fd shows the open descriptors of the process that looks, here the child, so exit
    // status 0 means the number is not open there.
    const std::string teste = "test ! -e /proc/self/fd/" + std::to_string(fd);
    // Spawned while the parent still holds the descriptor, since closing it first would make the
    // test pass without proving anything.
    const int64_t pid = os.spawn("/bin/sh", {"-c", teste});
    ::close(fd);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(exit_status_of(pid), 0);
}

TEST(ProcessSpawn, open_url_refuses_other_schemes_without_starting_anything) {
    SystemOs os(1, ARGV, 1);
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "--help", ""}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(os.open_url(url));
    }
    EXPECT_EQ(os.running_children(), 0u);
}

}  // namespace
}  // namespace engine
