/*
 * Checks the parts of Os that work on plain text: splitting the command line, choosing and
 * normalizing a locale, and deciding which addresses count as web addresses. FakeOs supplies the
 * arguments and the environment, so the results do not depend on the machine that runs the tests.
 */
#include "engine/os/os.hpp"

#include <gtest/gtest.h>

#include "engine/os/fake_os.hpp"

namespace engine {
namespace {

using Args = std::vector<std::string>;

// Without a "--" all arguments belong to the user. With one, those before it are dropped, and any
// later "--" is passed on as an ordinary argument.
TEST(OsArgs, user_args_are_those_after_the_separator) {
    const struct {
        const char* nome;
        Args cmdline;
        Args esperado;
    } casos[] = {
        {"no arguments", {}, {}},
        {"no separator: all", {"--servidor", "--local-test"}, {"--servidor", "--local-test"}},
        {"after separator", {"--verbose", "--", "--servidor"}, {"--servidor"}},
        {"separator last", {"--verbose", "--"}, {}},
        {"only the first separator counts", {"a", "--", "b", "--", "c"}, {"b", "--", "c"}},
        {"separator first", {"--", "--entrar=h"}, {"--entrar=h"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const FakeOs os(c.cmdline);
        EXPECT_EQ(os.user_args(), c.esperado);
    }
}

TEST(OsArgs, has_user_arg_looks_only_at_user_args) {
    const FakeOs os(Args{"--olhar", "--", "--servidor"});
    EXPECT_TRUE(os.has_user_arg("--servidor"));
    EXPECT_FALSE(os.has_user_arg("--olhar"));
    EXPECT_FALSE(os.has_user_arg("--servid"));  // whole arguments only
}

// The prefix includes the equals sign, and the value is what follows it unchanged: --entrar=a=b
// gives a=b. An empty value comes back as an empty string, so callers can tell it from an absent
// argument, which is nullopt.
TEST(OsArgs, user_arg_value_takes_the_rest_after_the_prefix) {
    const struct {
        const char* nome;
        Args cmdline;
        std::optional<std::string> esperado;
    } casos[] = {
        {"present", {"--entrar=quorim.example:8412"}, "quorim.example:8412"},
        {"first one wins", {"--entrar=a", "--entrar=b"}, "a"},
        {"empty value", {"--entrar="}, ""},
        {"absent", {"--servidor"}, std::nullopt},
        {"before the separator is not a user arg", {"--entrar=x", "--", "--local-test"}, std::nullopt},
        {"value keeps further equals signs", {"--entrar=a=b"}, "a=b"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const FakeOs os(c.cmdline);
        EXPECT_EQ(os.user_arg_value("--entrar="), c.esperado);
    }
}

// The encoding after a dot and the modifier after an @ are dropped, a hyphen becomes an
// underscore, and case is set to lower for the language and upper for the region. A region of the
// wrong shape is dropped while the language stays, as fr_CA_extra gives fr. A language that cannot
// be used gives en.
TEST(OsLocale, normalizes_system_locale_names) {
    const struct {
        const char* raw;
        const char* esperado;
    } casos[] = {
        {"pt_BR.UTF-8", "pt_BR"}, {"es_ES@euro", "es_ES"}, {"es_ES.ISO-8859-15@euro", "es_ES"},
        {"en", "en"},            {"en_US", "en_US"},      {"pt-BR", "pt_BR"},
        {"PT_br", "pt_BR"},      {"C", "en"},             {"C.UTF-8", "en"},
        {"POSIX", "en"},         {"", "en"},              {"es_419", "es_419"},
        {"x", "en"},             {"../../etc", "en"},     {"de_", "de"},
        {"fr_CA_extra", "fr"},   {"ast_ES", "ast_ES"},    {"1234", "en"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(Os::normalize_locale(c.raw), c.esperado);
    }
}

// The first variable that is not empty decides, even when its value is C. That case gives en and
// does not go on to LANG, while an empty LC_ALL counts as unset.
TEST(OsLocale, takes_lc_all_then_lc_messages_then_lang) {
    const struct {
        const char* nome;
        std::map<std::string, std::string, std::less<>> env;
        const char* esperado;
    } casos[] = {
        {"nothing set", {}, "en"},
        {"lang only", {{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
        {"lc_messages over lang", {{"LANG", "pt_BR.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, "es_ES"},
        {"lc_all over everything", {{"LANG", "pt_BR"}, {"LC_MESSAGES", "es_ES"}, {"LC_ALL", "en_GB"}}, "en_GB"},
        {"empty lc_all is skipped", {{"LANG", "pt_BR"}, {"LC_ALL", ""}}, "pt_BR"},
        {"C in lc_all wins and means english", {{"LANG", "pt_BR"}, {"LC_ALL", "C"}}, "en"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        FakeOs os;
        os.env_vars = c.env;
        EXPECT_EQ(os.locale_from_environment(), c.esperado);
    }
}

// The scheme may be in any case but must start the text and be followed by // and a host that is
// not empty. Spaces, line breaks and backslashes are refused wherever the table puts them,
// including after a valid host.
TEST(OsWebAddress, only_http_and_https_pass) {
    const struct {
        const char* url;
        bool aceito;
    } casos[] = {
        {"https://quorim.example/pt-br/app-login/?c=abc", true},
        {"http://127.0.0.1:50158/callback", true},
        {"HTTPS://accounts.example.com", true},
        {"https://host", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"data:text/html,<script>", false},
        {"ftp://host/file", false},
        {"https://", false},
        {"https:///path", false},
        {"https:host", false},
        {"-https://host", false},
        {"--help", false},
        {"https://host/a b", false},
        {"https://host/\n", false},
        {"https://host\\evil", false},
        {"", false},
        {" https://host", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Os::is_web_address(c.url), c.aceito);
    }
}

}  // namespace
}  // namespace engine
