/*
 * Supplies what the updater tests share: signed publications, a fetcher that answers from a table,
 * and a fixture that builds an updater over temporary folders. A publication is packed, described
 * and signed; the fixture copies its parts into the fetcher's table or writes them to disk as a
 * stored install. Stepping the scene tree then drives the check, and the updater's signals land in
 * vectors that the tests read. Building an updater again stands for restarting the process: the
 * disk remains, while the file system, tree, fetcher and recorded signals start anew.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/variant.hpp"
#include "engine/crypto/digest.hpp"
#include "engine/crypto/rsa_signature.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "src/quorim_updater/quorim_updater.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/pack_builder/pack_builder.hpp"

// The tests' window on the updater's rules, which are its own internals.
class QuorimUpdaterProbe {
public:
    static bool valid_version(std::string_view v) { return QuorimUpdater::_valid_version(v); }
    static int version_compare(std::string_view a, std::string_view b) { return QuorimUpdater::_version_compare(a, b); }
    static bool manifest_valid(const engine::Variant& m) { return QuorimUpdater::_manifest_valid(m); }
    static bool app_update_required(const QuorimUpdater& u, std::string_view minimo, std::string_view url) {
        return u._app_update_required(minimo, url);
    }
    // Returns a reference into the updater, so it must not be kept past the next novo().
    static const std::string& cached_app_update_url(const QuorimUpdater& u) { return u._cached_app_update_url; }
    static bool cached_app_too_old(const QuorimUpdater& u) { return u._cached_app_too_old; }
};

namespace quorim_updater_teste {

// One test key pair for every test of the process: RSA-3072 generation is
// slow under the sanitizers. Never a deployment key.
inline const engine::RsaKeyPair& chaves() {
    // The static is initialised once, on first use. A failed generation has no value to give, and
    // value() throws instead of letting tests run without keys.
    static const engine::RsaKeyPair par = engine::rsa_generate(3072).value();
    return par;
}

constexpr const char* PREFIXO = "https://updates.quorim.test/";
constexpr const char* ENDERECO_DO_MANIFESTO = "https://updates.quorim.test/updates/manifest.json";
constexpr const char* ENDERECO_DA_ASSINATURA = "https://updates.quorim.test/updates/manifest.sig";

// What a publisher puts out: a pack, a manifest that describes it, and the
// manifest's signature document.
struct Publicacao {
    std::string pacote;  // the pack's bytes
    engine::Variant manifesto;
    std::string bytes;       // the manifest as served
    std::string assinatura;  // the signature document

    // A pack whose one file replaces `data/x.json`.
    static Publicacao de(const std::filesystem::path& pasta, const std::string& versao, const std::string& conteudo,
                         const std::string& url = std::string(PREFIXO) + "packs/p.pck") {
        Publicacao p;
        // The name joins the version and the length of the content, so "ativo" and "novo" at
        // 0.1.28 get different files (5 and 4). Equal lengths at one version share a name, which
        // does no harm because the bytes are read back at once.
        const auto caminho = pasta / ("pub-" + versao + "-" + std::to_string(conteudo.size()) + ".zip");
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(PackBuilder::write_pack(caminho, {{"data/x.json", conteudo}}));
        p.pacote = engine::files::read(caminho).value_or("");
        p.manifesto = engine::Variant{{"schema", 1},
                                      {"app_version", "0.1.0"},
                                      {"minimum_app_version", "0.1.0"},
                                      {"content_version", versao},
                                      {"minimum_content_version", "0.1.0"},
                                      {"content",
                                       {{"size_bytes", p.pacote.size()},
                                        {"sha256", engine::sha256_hex(p.pacote)},
                                        {"url", url}}}};
        p.assinar();
        return p;
    }
    // Serialises the manifest again and signs the new bytes.
    void assinar() {
        bytes = manifesto.dump(2);
        assinatura = PackBuilder::sign_manifest(chaves().private_key_pem, bytes).value();
    }
};

// The transfers of a check, answered from a table on the next poll.
class TransferenciasFalsas final : public UpdateFetcher {
public:
    struct Resposta {
        bool ok = true;
        std::string corpo;
    };

    uint64_t start(const UpdateFetch& fetch, Done done) override {
        // Recorded before the refusal, so pedidos also counts requests that never started.
        pedidos.push_back(fetch);
        if (recusar_inicio) {
            return 0;
        }
        // Counting before use makes the first id 1, which leaves 0 free to mean that nothing
        // started.
        _andamento[++_id] = {fetch, std::move(done)};
        return _id;
    }
    // The callback is dropped with the entry, so a cancelled transfer never reports back.
    void cancel(uint64_t id) override { _andamento.erase(id); }
    std::optional<engine::HttpProgress> progress(uint64_t id) const override {
        if (!_andamento.contains(id)) {
            return std::nullopt;
        }
        return engine::HttpProgress{progresso_recebido, progresso_total};
    }
    void poll() override {
        if (segurar) {
            return;
        }
        // The open transfers are moved out first because a callback may start the next one. That
        // one goes into the emptied map and waits for the following poll, so the loop does not
        // change the map it walks. The clear() is needed since a moved-from map has no guaranteed
        // content.
        auto andamento = std::move(_andamento);
        _andamento.clear();
        for (auto& [id, a] : andamento) {
            auto it = respostas.find(a.fetch.url);
            // An address missing from the table fails like an unreachable one, so clearing the
            // table takes the whole server away.
            const Resposta r = it == respostas.end() ? Resposta{false, ""} : it->second;
            // A body exactly as long as max_body passes; one byte more fails.
            bool ok = r.ok && r.corpo.size() <= a.fetch.max_body;
            if (!a.fetch.body_file.empty()) {
                // The write stands before "&& ok" so that it runs even for a failed answer,
                // leaving a file behind as a broken download could. The callback gets no body,
                // since the content is in the file.
                ok = engine::files::write(a.fetch.body_file, r.corpo) && ok;
                a.done(ok, "");
            } else {
                a.done(ok, ok ? r.corpo : "");
            }
        }
    }
    bool em_andamento() const { return !_andamento.empty(); }

    std::map<std::string, Resposta> respostas;
    std::vector<UpdateFetch> pedidos;
    bool recusar_inicio = false;
    bool segurar = false;  // transfers stay open until released
    int64_t progresso_recebido = 0;
    int64_t progresso_total = -1;

private:
    struct Andamento {
        UpdateFetch fetch;
        Done done;
    };
    std::map<uint64_t, Andamento> _andamento;
    uint64_t _id = 0;
};

struct Resultado {
    QuorimUpdater::Outcome outcome;
    std::string key;
    bool may_continue;
    std::string app_url;
};

// A user data folder and a game data folder whose "data/x.json" says "base".
class UpdaterFixture : public ::testing::Test {
public:
    void SetUp() override {
        // Makes the key pair before the test body, so its slow generation is not spent in the
        // middle of a check.
        chaves();
        ASSERT_TRUE(engine::files::make_dirs(_temp / "jogo" / "data"));
        ASSERT_TRUE(engine::files::write(_temp / "jogo" / "data" / "x.json", "base"));
    }

    std::filesystem::path pasta() const { return _temp / "usuario" / QuorimUpdater::UPDATE_DIR; }

    QuorimUpdater::Options opcoes() const {
        QuorimUpdater::Options o;
        o.manifest_url = ENDERECO_DO_MANIFESTO;
        o.signature_url = ENDERECO_DA_ASSINATURA;
        // Both prefixes end in a slash, which closes the host name; a longer host that merely
        // starts the same way does not match.
        o.allowed_download_prefixes = {PREFIXO, "https://downloads.quorim.test/"};
        o.public_key_pem = chaves().public_key_pem;
        o.app_version = "0.1.0";
        o.update_dir = pasta();
        return o;
    }

    // A new process: its own game file system over the game data, and the
    // updater's mount at construction.
    // `rede` puts the real transfers in place of the fake ones.
    QuorimUpdater& novo(QuorimUpdater::Options o, std::unique_ptr<engine::DurableFiles> arquivos = nullptr,
                        std::unique_ptr<UpdateFetcher> rede = nullptr) {
        // The tree goes first because its updater holds a reference to the file system replaced on
        // the next line. This also destroys the old fake, so earlier pointers to it are dead.
        _tree.reset();
        _fs = std::make_unique<engine::GameFs>();
        EXPECT_TRUE(_fs->add_base(_temp / "jogo"));
        std::unique_ptr<UpdateFetcher> t = std::move(rede);
        // Stays null when `rede` is given, so servir() and the fake's switches cannot be used in
        // that case.
        transferencias = nullptr;
        if (!t) {
            auto falsas = std::make_unique<TransferenciasFalsas>();
            transferencias = falsas.get();
            t = std::move(falsas);
        }
        _tree = std::make_unique<engine::SceneTree>();
        updater = _tree->add_singleton(std::make_unique<QuorimUpdater>(std::move(o), *_fs, std::move(t),
                                                                        std::move(arquivos)));
        // Connected after construction, so anything the updater signals while being built is not
        // recorded.
        updater->update_finished.connect([this](QuorimUpdater::Outcome r, const std::string& k, bool c,
                                                const std::string& u) { resultados.push_back({r, k, c, u}); });
        updater->status_changed.connect([this](const std::string& k, int64_t a, int64_t b) {
            estados.push_back(k + " " + std::to_string(a) + " " + std::to_string(b));
        });
        // The vectors belong to the fixture and outlive each updater; without this a test would
        // see results from the one before.
        resultados.clear();
        estados.clear();
        return *updater;
    }
    QuorimUpdater& novo() { return novo(opcoes()); }

    // Steps frames until the check ends (the fake answers on each poll).
    void rodar(int quadros = 20) {
        // Runs on while a check is in progress even if results exist, which a retry needs because
        // older results are still in the vector. The frame limit makes a stuck check fail the
        // test's assertions instead of hanging.
        for (int i = 0; i < quadros && (resultados.empty() || updater->check_in_progress()); ++i) {
            _tree->step(1.0 / 60.0);
        }
    }
    // Call it after novo(), on the fake. It copies the current bytes, so later changes to the
    // publication need another call. The pack is filed under the address in its own manifest,
    // whichever host that names.
    void servir(const Publicacao& p) {
        transferencias->respostas[ENDERECO_DO_MANIFESTO] = {true, p.bytes};
        transferencias->respostas[ENDERECO_DA_ASSINATURA] = {true, p.assinatura};
        transferencias->respostas[engine::read_text(engine::read_dict(p.manifesto, "content"), "url")] = {true,
                                                                                                       p.pacote};
    }
    // A stored install as a check would leave it.
    void instalar_a_mao(const Publicacao& p, const std::string& versao) {
        ASSERT_TRUE(engine::files::make_dirs(pasta()));
        ASSERT_TRUE(engine::files::write(pasta() / "manifest.json", p.bytes));
        ASSERT_TRUE(engine::files::write(pasta() / "manifest.sig", p.assinatura));
        ASSERT_TRUE(engine::files::write(pasta() / ("content-" + versao + ".pck"), p.pacote));
    }
    std::optional<std::string> x() const { return _fs->read("data/x.json"); }
    std::vector<std::string> arquivos() const {
        auto nomes = engine::files::list_dir(pasta());
        // Directory order is not fixed, so the names are sorted to allow comparison with a list.
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }
    engine::GameFs& fs() { return *_fs; }
    engine::SceneTree& tree() { return *_tree; }

    // Declared before the tree and file system, so it is destroyed after them and the folders
    // exist as long as an updater does.
    engine::testing::TempFolder _temp;
    QuorimUpdater* updater = nullptr;
    TransferenciasFalsas* transferencias = nullptr;
    std::vector<Resultado> resultados;
    std::vector<std::string> estados;

private:
    std::unique_ptr<engine::GameFs> _fs;  // outlives the tree whose updater mounts on it
    std::unique_ptr<engine::SceneTree> _tree;
};

}  // namespace quorim_updater_teste
