#include "src/rede/segredo.hpp"

#include <sys/stat.h>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include "engine/net/dtls_options.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "tests/support/data_folder.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

struct Pastas {
    Pastas() {
        os.user_data = raiz / "usuario";
        os.game_data = raiz / "jogo";
        engine::files::make_dirs(os.game_data);
        fs.add_base(os.game_data);
    }
    engine::testing::TempFolder raiz;
    engine::FakeOs os;
    engine::GameFs fs;
};

std::string assunto_de(const std::string& pem, int& dias_restantes) {
    BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    if (!x) {
        return {};
    }
    BIO* out = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(out, X509_get_subject_name(x), 0, XN_FLAG_RFC2253);
    char* dados = nullptr;
    const long n = BIO_get_mem_data(out, &dados);
    std::string texto(dados, static_cast<std::size_t>(n));
    int segundos = 0;
    ASN1_TIME_diff(&dias_restantes, &segundos, nullptr, X509_get0_notAfter(x));
    BIO_free(out);
    X509_free(x);
    return texto;
}

TEST(Segredo, gerar_writes_a_private_key_and_a_long_lived_certificate) {
    Pastas p;
    EXPECT_FALSE(Segredo::chave(p.os));
    EXPECT_FALSE(Segredo::opcoes_do_servidor(p.os, p.fs));
    EXPECT_FALSE(Segredo::opcoes_do_cliente(p.os, p.fs));
    ASSERT_TRUE(Segredo::gerar(p.os));

    struct stat st {};
    ASSERT_EQ(::stat((p.os.user_data / Segredo::CHAVE).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((p.os.user_data / "tls").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // the key's folder is its owner's alone
    EXPECT_FALSE(engine::files::exists(p.os.user_data / "tls/servidor.key.tmp"));

    const std::optional<std::string> cert = Segredo::certificado(p.os, p.fs);
    ASSERT_TRUE(cert);
    int dias = 0;
    EXPECT_EQ(assunto_de(*cert, dias), "CN=quorim,O=Quorim,C=BR");
    EXPECT_EQ(Segredo::assunto(), "CN=quorim,O=Quorim,C=BR");
    EXPECT_GT(dias, 19 * 365);
    EXPECT_EQ(engine::files::read(p.os.game_data / Segredo::CERTIFICADO), cert);
    EXPECT_TRUE(Segredo::chave(p.os));
    EXPECT_TRUE(Segredo::opcoes_do_servidor(p.os, p.fs));
    EXPECT_TRUE(Segredo::opcoes_do_cliente(p.os, p.fs));
}

TEST(Segredo, the_shipped_certificate_comes_first_and_the_user_copy_is_the_fallback) {
    Pastas p;
    ASSERT_TRUE(Segredo::gerar(p.os));
    const std::optional<std::string> do_usuario = engine::files::read(p.os.user_data / Segredo::CERTIFICADO_DO_USUARIO);
    ASSERT_TRUE(engine::files::write(p.os.game_data / Segredo::CERTIFICADO, "nao e um certificado"));
    EXPECT_EQ(Segredo::certificado(p.os, p.fs), do_usuario);
    ASSERT_TRUE(engine::files::write(p.os.user_data / Segredo::CERTIFICADO_DO_USUARIO, "nem este"));
    EXPECT_FALSE(Segredo::certificado(p.os, p.fs));
    EXPECT_FALSE(Segredo::opcoes_do_cliente(p.os, p.fs));
}

// A server presents the certificate of its own key wherever it lies: the
// game data may hold another server's (a client build's, or one that another
// account's `gerar` wrote into a shared build tree). A client still trusts
// the shipped one first.
TEST(Segredo, the_server_presents_the_certificate_that_belongs_to_its_key) {
    Pastas p;
    ASSERT_TRUE(Segredo::gerar(p.os));
    Pastas outra;
    ASSERT_TRUE(Segredo::gerar(outra.os));
    const std::filesystem::path do_usuario = p.os.user_data / Segredo::CERTIFICADO_DO_USUARIO;
    const std::filesystem::path no_jogo = p.os.game_data / Segredo::CERTIFICADO;
    const std::optional<std::string> meu = engine::files::read(do_usuario);
    const std::optional<std::string> alheio = engine::files::read(outra.os.user_data / Segredo::CERTIFICADO_DO_USUARIO);
    ASSERT_TRUE(meu && alheio && meu != alheio);
    const std::optional<std::string> ruim = "nao e um certificado";
    const std::optional<std::string> nada;

    struct Caso {
        const char* nome;
        std::optional<std::string> do_usuario;
        std::optional<std::string> no_jogo;
        std::optional<std::string> esperado;
    };
    const Caso CASOS[] = {
        {"another server's in the game data", meu, alheio, meu},
        {"its own in both", meu, meu, meu},
        {"only the game data's", nada, meu, meu},
        {"the user copy damaged", ruim, meu, meu},
        {"the user copy another's", alheio, meu, meu},
        {"neither is its own", alheio, alheio, nada},
        {"none loads", ruim, nada, nada},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        for (const auto& [arquivo, pem] : {std::pair{do_usuario, c.do_usuario}, std::pair{no_jogo, c.no_jogo}}) {
            std::filesystem::remove(arquivo);
            if (pem) {
                ASSERT_TRUE(engine::files::write(arquivo, *pem));
            }
        }
        engine::testing::LogCapture log;
        EXPECT_EQ(Segredo::certificado_do_servidor(p.os, p.fs, *Segredo::chave(p.os)), c.esperado);
        EXPECT_EQ(static_cast<bool>(Segredo::opcoes_do_servidor(p.os, p.fs)), c.esperado.has_value());
        // Told which key found no certificate of its own, when some loaded.
        EXPECT_EQ(log.said({(p.os.user_data / Segredo::CHAVE).string()}), !c.esperado && c.no_jogo.has_value());
        if (c.no_jogo) {
            EXPECT_EQ(Segredo::certificado(p.os, p.fs), c.no_jogo) << "a client trusts the shipped one";
        }
    }
}

// A key others can read was used in silence; it is still used, so the
// server keeps running, but the operator is told which file and its mode.
TEST(Segredo, a_key_others_can_read_is_used_with_a_warning_naming_the_file_and_mode) {
    Pastas p;
    ASSERT_TRUE(Segredo::gerar(p.os));
    const std::filesystem::path arquivo = p.os.user_data / Segredo::CHAVE;
    engine::testing::LogCapture log;
    EXPECT_TRUE(Segredo::chave(p.os));
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(::chmod(arquivo.c_str(), 0644), 0);
    EXPECT_TRUE(Segredo::chave(p.os));
    EXPECT_TRUE(log.said({arquivo.string(), "0644"}));
}

TEST(Segredo, a_key_that_does_not_load_or_belong_fails_the_server) {
    Pastas p;
    ASSERT_TRUE(Segredo::gerar(p.os));
    const std::optional<std::string> cert = Segredo::certificado(p.os, p.fs);
    Pastas outra;
    ASSERT_TRUE(Segredo::gerar(outra.os));
    EXPECT_FALSE(Segredo::opcoes_do_servidor(p.os, p.fs, Segredo::chave(outra.os), cert));
    ASSERT_TRUE(engine::files::write(p.os.user_data / Segredo::CHAVE, "-----BEGIN PRIVATE KEY-----\nxx\n"));
    EXPECT_FALSE(Segredo::chave(p.os));
    EXPECT_FALSE(Segredo::opcoes_do_servidor(p.os, p.fs));
}

TEST(Segredo, garantir_makes_the_pair_once_and_then_only_brings_the_game_copy_up_to_date) {
    Pastas p;
    const auto ler = [&](const std::filesystem::path& arquivo) { return engine::files::read(arquivo).value_or(""); };
    const std::filesystem::path chave = p.os.user_data / Segredo::CHAVE;
    const std::filesystem::path meu = p.os.user_data / Segredo::CERTIFICADO_DO_USUARIO;
    const std::filesystem::path no_jogo = p.os.game_data / Segredo::CERTIFICADO;

    ASSERT_TRUE(Segredo::garantir(p.os)) << "a fresh machine gets its pair";
    const std::string k = ler(chave);
    const std::string c = ler(meu);
    ASSERT_FALSE(k.empty());
    EXPECT_EQ(ler(no_jogo), c);
    EXPECT_TRUE(Segredo::opcoes_do_servidor(p.os, p.fs));

    // A new build's game data has no copy, or an old one: the same pair serves it.
    for (const char* copia : {"", "-----BEGIN CERTIFICATE-----\nvelho\n-----END CERTIFICATE-----\n"}) {
        SCOPED_TRACE(copia);
        std::filesystem::remove(no_jogo);
        if (*copia) {
            ASSERT_TRUE(engine::files::write(no_jogo, copia));
        }
        ASSERT_TRUE(Segredo::garantir(p.os));
        EXPECT_EQ(ler(chave), k) << "the key is never replaced";
        EXPECT_EQ(ler(meu), c);
        EXPECT_EQ(ler(no_jogo), c);
    }

    // A key whose certificate is gone is refused, and still not replaced.
    std::filesystem::remove(meu);
    engine::testing::LogCapture log;
    EXPECT_FALSE(Segredo::garantir(p.os));
    EXPECT_EQ(ler(chave), k);
    EXPECT_TRUE(log.said({"gerar_certificado"}));
}

}  // namespace
