/*
 * Runs whole update checks over real HTTPS against a local server, from the manifest to the
 * installed pack. A test publishes a signed manifest and pack, builds an updater pointed at the
 * server, starts the check and steps frames until a result arrives. Faults are chosen by path: the
 * manifest's route goes into the options and the pack's route into the published manifest, so one
 * handler serves good and broken replies alike. The publication is shared between the test and the
 * handler and is guarded by a mutex.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "src/quorim_updater/http_update_fetcher.hpp"
#include "src/quorim_updater/quorim_updater.hpp"
#include "tests/src/quorim_updater/updater_fixture.hpp"
#include "tests/support/https_test_server.hpp"

namespace quorim_updater_teste {
namespace {

using Outcome = QuorimUpdater::Outcome;
using Reply = engine::testing::HttpsTestServer::Reply;

// The real transfers against the loopback HTTPS service: a signed manifest
// and a pack that changes one data file, and the service's fault routes.
class QuorimUpdaterHttps : public UpdaterFixture {
public:
    void SetUp() override {
        UpdaterFixture::SetUp();
        ASSERT_TRUE(_https.start(_temp / "tls", [this](const std::string& caminho) { return _rota(caminho); }));
    }
    // Stops the server before the members are destroyed: _trava and _pub, which the handler uses,
    // are declared after _https and so would be gone before it.
    void TearDown() override { _https.stop(); }

    // A publication whose pack is served under `rota_do_pacote`.
    void publicar(const std::string& versao, const std::string& conteudo, const std::string& rota_do_pacote) {
        // The handler reads _pub under the same lock, so a request sees either the old publication
        // or the new one, not a mix of manifest, signature and pack.
        const std::lock_guard trava(_trava);
        _pub = Publicacao::de(_temp.path(), versao, conteudo, _https.url(rota_do_pacote));
    }
    // Reads _rota_do_manifesto when called, so a test that wants another manifest route must set
    // it first. The default limits of 30 seconds lie below the 60 seconds that esperar_resultado
    // waits, which leaves a slow transfer time to end with its own result.
    QuorimUpdater& conectado(int64_t prazo_ms = 30000, int64_t parada_ms = 30000) {
        QuorimUpdater::Options o = opcoes();
        o.manifest_url = _https.url(_rota_do_manifesto);
        o.signature_url = _https.url("/updates/manifest.sig");
        o.allowed_download_prefixes = {_https.url("/")};
        o.ca_file = _https.ca_file();
        o.timeout_ms = prazo_ms;
        o.stall_ms = parada_ms;
        return novo_com_rede(o);
    }
    // Steps frames until the check ends, polling with a deadline far above
    // what a loaded machine needs.
    void esperar_resultado() {
        const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Running out of time is not reported here; the callers notice it because they assert that
        // exactly one result arrived.
        while (resultados.empty() && std::chrono::steady_clock::now() < fim) {
            tree().step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    QuorimUpdater& novo_com_rede(QuorimUpdater::Options o) {
        // The certificate path is read before o is moved into novo.
        auto rede = std::make_unique<HttpUpdateFetcher>(o.ca_file);
        return novo(std::move(o), nullptr, std::move(rede));
    }

    std::string _rota_do_manifesto = "/updates/manifest.json";

private:
    Reply _rota(const std::string& caminho) {
        const std::lock_guard trava(_trava);
        const std::string porta = std::to_string(_https.port());
        if (caminho == "/updates/manifest.json") {
            return {200, _pub.bytes, {}, false, 0};
        }
        if (caminho == "/updates/manifest.sig") {
            return {200, _pub.assinatura, {}, false, 0};
        }
        // This must be tested before the general /r branch, because /r1 is where a chain of
        // redirects ends and delivers the pack.
        if (caminho == "/packs/bom.pck" || caminho == "/r1") {
            return {200, _pub.pacote, {}, false, 0};
        }
        if (caminho == "/packs/tamanho.pck") {
            // One byte longer than the published pack, so its size no longer agrees with the
            // manifest.
            return {200, _pub.pacote + "x", {}, false, 0};
        }
        if (caminho == "/packs/digest.pck") {
            std::string outro = _pub.pacote;
            // Flipping one bit of the last byte keeps the length, so the size check passes and the
            // digest has to catch the change. The pack must not be empty, or back() has no byte to
            // return.
            outro.back() = static_cast<char>(outro.back() ^ 1);
            return {200, outro, {}, false, 0};
        }
        if (caminho == "/falha/404") {
            return {404, "", {}, false, 0};
        }
        if (caminho == "/falha/500") {
            return {500, "", {}, false, 0};
        }
        if (caminho == "/falha/parado") {
            return {200, _pub.pacote, {}, true, 8};
        }
        if (caminho == "/falha/grande") {
            // One byte above the limit, the smallest body that has to be refused for its size.
            return {200, std::string(QuorimUpdater::MAX_MANIFEST_BYTES + 1, ' '), {}, false, 0};
        }
        if (caminho == "/falha/para-http") {
            // The target is the route of the good pack, but under plain http.
            return {302, "", {"Location: http://127.0.0.1:" + porta + "/packs/bom.pck"}, false, 0};
        }
        if (caminho.rfind("/r", 0) == 0 && caminho.size() > 2) {
            // Counts down to /r1: a request for /r5 is sent on to /r4, /r3, /r2 and /r1, which
            // makes four redirects before the pack is served.
            const int n = std::stoi(caminho.substr(2));
            return {302, "", {"Location: /r" + std::to_string(n - 1)}, false, 0};
        }
        return {404, "", {}, false, 0};
    }

    engine::testing::HttpsTestServer _https;
    std::mutex _trava;
    Publicacao _pub;
};

TEST_F(QuorimUpdaterHttps, a_signed_pack_is_downloaded_installed_and_mounted_by_the_next_process) {
    publicar("0.1.28", "do pacote", "/packs/bom.pck");
    conectado();
    EXPECT_EQ(x(), "base");
    updater->start_check();
    esperar_resultado();
    ASSERT_EQ(resultados.size(), 1u);
    EXPECT_EQ(resultados[0].outcome, Outcome::READY);
    EXPECT_EQ(resultados[0].key, "UPDATER_UPDATE_COMPLETE");
    // The pack is already readable in the process that downloaded it, before any restart.
    EXPECT_EQ(x(), "do pacote");
    ASSERT_FALSE(estados.empty());
    // A result of 0 from rfind means that the last state text begins with this key; what follows
    // it is left open.
    EXPECT_EQ(estados.back().rfind("UPDATER_VERIFYING", 0), 0u);

    // A second updater over the same folder plays the next process: it has started no check, so
    // the content can come only from the stored files.
    conectado();
    EXPECT_EQ(x(), "do pacote");
    EXPECT_EQ(updater->active_content_version(), "0.1.28");
    EXPECT_EQ(arquivos(), (std::vector<std::string>{"content-0.1.28.pck", "manifest.json", "manifest.sig"}));
}

TEST_F(QuorimUpdaterHttps, each_fault_route_ends_with_its_outcome_and_changes_nothing) {
    struct Caso {
        const char* nome;
        const char* manifesto;  // the manifest's route
        const char* pacote;     // the pack's route
        Outcome outcome;
        const char* key;
    };
    // Failed transfers end as RETRYABLE, since another attempt may succeed. A pack that arrives
    // complete but disagrees with the signed manifest ends as BLOCKED.
    const Caso casos[] = {
        {"manifest 404", "/falha/404", "/packs/bom.pck", Outcome::RETRYABLE, "UPDATER_CHECK_UNAVAILABLE"},
        {"manifest 500", "/falha/500", "/packs/bom.pck", Outcome::RETRYABLE, "UPDATER_CHECK_UNAVAILABLE"},
        {"manifest stalled", "/falha/parado", "/packs/bom.pck", Outcome::RETRYABLE, "UPDATER_CHECK_UNAVAILABLE"},
        {"manifest oversize", "/falha/grande", "/packs/bom.pck", Outcome::RETRYABLE, "UPDATER_CHECK_UNAVAILABLE"},
        {"manifest after four redirects", "/r5", "/packs/bom.pck", Outcome::RETRYABLE, "UPDATER_CHECK_UNAVAILABLE"},
        {"pack 404", "/updates/manifest.json", "/falha/404", Outcome::RETRYABLE, "UPDATER_DOWNLOAD_FAILED"},
        {"pack 500", "/updates/manifest.json", "/falha/500", Outcome::RETRYABLE, "UPDATER_DOWNLOAD_FAILED"},
        {"pack stalled", "/updates/manifest.json", "/falha/parado", Outcome::RETRYABLE, "UPDATER_DOWNLOAD_FAILED"},
        {"pack redirected to http", "/updates/manifest.json", "/falha/para-http", Outcome::RETRYABLE,
         "UPDATER_DOWNLOAD_FAILED"},
        {"pack after four redirects", "/updates/manifest.json", "/r5", Outcome::RETRYABLE,
         "UPDATER_DOWNLOAD_FAILED"},
        {"pack of a wrong size", "/updates/manifest.json", "/packs/tamanho.pck", Outcome::BLOCKED,
         "UPDATER_FILE_INVALID"},
        {"pack of a wrong digest", "/updates/manifest.json", "/packs/digest.pck", Outcome::BLOCKED,
         "UPDATER_FILE_INVALID"},
    };
    // An earlier install that must survive every fault.
    const Publicacao velha = Publicacao::de(_temp.path(), "0.1.28", "velho");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from a folder holding just the old install, so what one fault leaves
        // behind cannot affect the next.
        std::filesystem::remove_all(pasta());
        instalar_a_mao(velha, "0.1.28");
        publicar("0.1.29", "novo", c.pacote);
        _rota_do_manifesto = c.manifesto;
        // Short limits: the stalled routes end in a second, the rest far sooner.
        conectado(5000, 1000);
        EXPECT_EQ(x(), "velho");
        // Counted after construction, so the layer of the old pack is already included and any
        // growth comes from the check.
        const std::size_t camadas = fs().pack_count();
        updater->start_check();
        esperar_resultado();
        ASSERT_EQ(resultados.size(), 1u);
        EXPECT_EQ(resultados[0].outcome, c.outcome);
        EXPECT_EQ(resultados[0].key, c.key);
        EXPECT_EQ(fs().pack_count(), camadas);  // nothing new mounted
        EXPECT_EQ(x(), "velho");
        EXPECT_EQ(engine::files::read(pasta() / "manifest.json"), velha.bytes);
        EXPECT_EQ(engine::files::read(pasta() / "manifest.sig"), velha.assinatura);
    }
}

}  // namespace
}  // namespace quorim_updater_teste
