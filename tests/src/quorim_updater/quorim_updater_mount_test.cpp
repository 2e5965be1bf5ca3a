/*
 * Checks what the updater does with the files it finds at construction, and what remains when an
 * install breaks off halfway. The construction cases prepare an update folder by hand, build an
 * updater and compare the content read, the files left, the active version and the number of
 * mounted packs. The install cases serve a newer publication while one file operation is made to
 * fail, then build a second updater without faults to see what the next process would load. In
 * both, the folder on disk is the state that links one updater to the next, so it has to be ready
 * before novo is called.
 */
#include <gtest/gtest.h>

#include <functional>

#include "src/quorim_updater/quorim_updater.hpp"
#include "tests/src/quorim_updater/updater_fixture.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"

namespace quorim_updater_teste {
namespace {

using Outcome = QuorimUpdater::Outcome;
using Nomes = std::vector<std::string>;
using mundo_de_teste::ArquivosComFalhas;

class QuorimUpdaterMount : public UpdaterFixture {};

TEST_F(QuorimUpdaterMount, at_construction_file_by_file) {
    struct Caso {
        const char* nome;
        std::function<void(QuorimUpdaterMount&)> preparar;
        const char* x;           // what the game reads afterwards
        Nomes ficam;             // the update folder afterwards
        const char* versao_ativa;
    };
    // A stored 0.1.28 install and its leftovers: an older pack, the staging
    // file, the fallback pack, a pending copy and a file of nobody's.
    const auto loja = [](QuorimUpdaterMount& t, Publicacao p, const std::string& versao) {
        // Signs again after the caller's edits to the manifest. Without this, the cases with a
        // wrong schema or a too high minimum version would fail at the signature and not reach the
        // check they are about. The publication is taken by value, so signing leaves the caller's
        // copy alone.
        p.assinar();
        t.instalar_a_mao(p, versao);
        for (const char* sobra : {"content-0.1.20.pck", "content-staging.pck", "content.pck",
                                  "manifest.json.pending", "notes.txt"}) {
            ASSERT_TRUE(engine::files::write(t.pasta() / sobra, "sobra"));
        }
    };
    const auto pub = [](QuorimUpdaterMount& t, const char* versao) {
        return Publicacao::de(t._temp.path(), versao, "pacote");
    };
    // Clearing removes the manifest, the signature and the content packs, including the staging
    // and fallback ones. The pending copy and the unrelated file stay.
    const Nomes limpo = {"manifest.json.pending", "notes.txt"};
    const Caso casos[] = {
        {"verified: mounted, the other packs deleted",
         [&](QuorimUpdaterMount& t) { loja(t, pub(t, "0.1.28"), "0.1.28"); }, "pacote",
         {"content-0.1.28.pck", "manifest.json", "manifest.json.pending", "manifest.sig", "notes.txt"}, "0.1.28"},
        {"no signature: untouched",
         [&](QuorimUpdaterMount& t) {
             loja(t, pub(t, "0.1.28"), "0.1.28");
             // Half a pair counts as nothing installed: no pack is mounted and no leftover is
             // deleted, unlike a pair that is complete but wrong.
             std::filesystem::remove(t.pasta() / "manifest.sig");
         },
         "base",
         {"content-0.1.20.pck", "content-0.1.28.pck", "content-staging.pck", "content.pck", "manifest.json",
          "manifest.json.pending", "notes.txt"},
         "0.1.0"},
        {"no manifest: untouched",
         [&](QuorimUpdaterMount& t) {
             loja(t, pub(t, "0.1.28"), "0.1.28");
             std::filesystem::remove(t.pasta() / "manifest.json");
         },
         "base",
         {"content-0.1.20.pck", "content-0.1.28.pck", "content-staging.pck", "content.pck", "manifest.json.pending",
          "manifest.sig", "notes.txt"},
         "0.1.0"},
        {"a bad signature: cleared",
         [&](QuorimUpdaterMount& t) {
             loja(t, pub(t, "0.1.28"), "0.1.28");
             ASSERT_TRUE(engine::files::write(t.pasta() / "manifest.sig", "AAAA\n"));
         },
         "base", limpo, "0.1.0"},
        {"a signature over other bytes: cleared",
         [&](QuorimUpdaterMount& t) {
             loja(t, pub(t, "0.1.28"), "0.1.28");
             // The added space leaves the JSON with the same meaning, so the refusal shows that
             // the signature covers the exact bytes of the file.
             ASSERT_TRUE(engine::files::append(t.pasta() / "manifest.json", " "));
         },
         "base", limpo, "0.1.0"},
        {"an invalid manifest: cleared",
         [&](QuorimUpdaterMount& t) {
             Publicacao p = pub(t, "0.1.28");
             // Validly signed by loja afterwards, so the schema alone is the reason for clearing.
             p.manifesto["schema"] = 2;
             loja(t, p, "0.1.28");
         },
         "base", limpo, "0.1.0"},
        {"the application too old: cleared",
         [&](QuorimUpdaterMount& t) {
             Publicacao p = pub(t, "0.1.28");
             p.manifesto["minimum_app_version"] = "0.2.0";
             p.manifesto["app_download_url"] = "https://quorim.test/app";
             loja(t, p, "0.1.28");
         },
         "base", limpo, "0.1.0"},
        {"content below the built-in: cleared",
         [&](QuorimUpdaterMount& t) { loja(t, pub(t, "0.1.26"), "0.1.26"); }, "base", limpo, "0.1.0"},
        {"content equal to the built-in: mounted",
         [&](QuorimUpdaterMount& t) { loja(t, pub(t, "0.1.27"), "0.1.27"); }, "pacote",
         {"content-0.1.27.pck", "manifest.json", "manifest.json.pending", "manifest.sig", "notes.txt"}, "0.1.27"},
        {"the versioned pack missing, the fallback present: the fallback mounted",
         [&](QuorimUpdaterMount& t) {
             const Publicacao p = pub(t, "0.1.28");
             loja(t, p, "0.1.28");
             std::filesystem::remove(t.pasta() / "content-0.1.28.pck");
             // loja filled content.pck with other bytes; here it gets the real pack, so it matches
             // the manifest and can take the place of the missing one. The fallback keeps its name
             // after being mounted.
             ASSERT_TRUE(engine::files::write(t.pasta() / "content.pck", p.pacote));
         },
         "pacote", {"content.pck", "manifest.json", "manifest.json.pending", "manifest.sig", "notes.txt"}, "0.1.28"},
        {"both packs missing: cleared",
         [&](QuorimUpdaterMount& t) {
             loja(t, pub(t, "0.1.28"), "0.1.28");
             std::filesystem::remove(t.pasta() / "content-0.1.28.pck");
             // The older pack and the staging file are still there, but neither is used in place
             // of the missing pack.
             std::filesystem::remove(t.pasta() / "content.pck");
         },
         "base", limpo, "0.1.0"},
        {"a digest mismatch: cleared",
         [&](QuorimUpdaterMount& t) {
             loja(t, pub(t, "0.1.28"), "0.1.28");
             // The manifest and signature remain valid; just the pack differs from what they
             // describe. The fallback from loja holds other bytes too, so nothing is left to
             // mount.
             ASSERT_TRUE(engine::files::append(t.pasta() / "content-0.1.28.pck", "x"));
         },
         "base", limpo, "0.1.0"},
        {"a signature with white space around it: mounted",
         [&](QuorimUpdaterMount& t) {
             const Publicacao p = pub(t, "0.1.28");
             loja(t, p, "0.1.28");
             // White space before and after the signature is ignored, whereas the space added to
             // the manifest in an earlier case is not.
             ASSERT_TRUE(engine::files::write(t.pasta() / "manifest.sig", "\n  " + p.assinatura + "  \n"));
         },
         "pacote",
         {"content-0.1.28.pck", "manifest.json", "manifest.json.pending", "manifest.sig", "notes.txt"}, "0.1.28"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::filesystem::remove_all(pasta());
        c.preparar(*this);
        // Mounting and cleaning happen inside the constructor, so preparar has to run first and no
        // check is started.
        novo();
        EXPECT_EQ(x(), c.x);
        EXPECT_EQ(arquivos(), c.ficam);
        EXPECT_EQ(updater->active_content_version(), c.versao_ativa);
        // Expecting 0 after cases that mounted a pack also relies on novo beginning with no layers
        // from the previous updater.
        EXPECT_EQ(fs().pack_count(), std::string(c.x) == "pacote" ? 1u : 0u);
    }
}

TEST_F(QuorimUpdaterMount, the_dedicated_server_mounts_nothing) {
    instalar_a_mao(Publicacao::de(_temp.path(), "0.1.28", "pacote"), "0.1.28");
    QuorimUpdater::Options o = opcoes();
    // With mounting switched off, even a valid install is left as it is: neither mounted nor
    // cleared.
    o.mount_cached_pack = false;
    novo(o);
    EXPECT_EQ(x(), "base");
    EXPECT_EQ(arquivos(), (Nomes{"content-0.1.28.pck", "manifest.json", "manifest.sig"}));
}

// The install with one write or rename failing in turn: the stored manifest
// and signature stay the old ones, and a new process still mounts the old pack.
class QuorimUpdaterInstall : public UpdaterFixture {};

TEST_F(QuorimUpdaterInstall, a_failure_at_any_step_loses_nothing) {
    using Passo = ArquivosComFalhas::Passo;
    struct Caso {
        Passo passo;
        const char* fim;
        const char* key;
    };
    // Each row fails one operation on the named file or folder. Without the update folder the pack
    // cannot be stored, which counts as a failed download; the later rows fail once the pack has
    // arrived and count as a failed install.
    const Caso casos[] = {
        {Passo::CRIAR_PASTA, "quorim_updates", "UPDATER_DOWNLOAD_FAILED"},
        {Passo::ABRIR, "manifest.json.pending", "UPDATER_INSTALL_FAILED"},
        {Passo::SINCRONIZAR, "manifest.json.pending", "UPDATER_INSTALL_FAILED"},
        {Passo::ABRIR, "manifest.sig.pending", "UPDATER_INSTALL_FAILED"},
        {Passo::SINCRONIZAR, "manifest.sig.pending", "UPDATER_INSTALL_FAILED"},
        {Passo::TROCAR, "content-0.1.29.pck", "UPDATER_INSTALL_FAILED"},
        {Passo::TROCAR, "manifest.json.previous", "UPDATER_INSTALL_FAILED"},
        {Passo::TROCAR, "manifest.sig.previous", "UPDATER_INSTALL_FAILED"},
        {Passo::TROCAR, "manifest.json", "UPDATER_INSTALL_FAILED"},
        {Passo::TROCAR, "manifest.sig", "UPDATER_INSTALL_FAILED"},
    };
    const Publicacao velha = Publicacao::de(_temp.path(), "0.1.28", "velho");
    const Publicacao nova = Publicacao::de(_temp.path(), "0.1.29", "novo");
    // Every row that applies runs twice, over an existing install and into an empty folder,
    // because undoing means restoring the old pair in one case and leaving no pair in the other.
    for (const bool havia : {true, false}) {
        for (const Caso& c : casos) {
            if (!havia && std::string(c.fim).ends_with(".previous")) {
                continue;  // a first install has nothing to move aside
            }
            SCOPED_TRACE(std::string(havia ? "over 0.1.28, " : "first install, ") + c.fim);
            std::filesystem::remove_all(pasta());
            if (havia) {
                instalar_a_mao(velha, "0.1.28");
            }
            auto falhas = std::make_unique<ArquivosComFalhas>();
            falhas->falhar(c.passo, c.fim, 1);
            novo(opcoes(), std::move(falhas));
            servir(nova);
            updater->start_check();
            rodar();
            ASSERT_EQ(resultados.size(), 1u);
            // The outcome follows from the key: a failed download may be tried again, a failed
            // install is blocked.
            const bool baixando = std::string(c.key) == "UPDATER_DOWNLOAD_FAILED";
            EXPECT_EQ(resultados[0].outcome, baixando ? Outcome::RETRYABLE : Outcome::BLOCKED);
            EXPECT_EQ(resultados[0].key, c.key);
            EXPECT_EQ(updater->active_content_version(), havia ? "0.1.28" : "0.1.0");
            // An empty optional stands for a file that does not exist, so a first install must
            // leave no manifest behind. When the swap of the signature fails, a manifest that was
            // already swapped has to be put back, or the pair would not match.
            EXPECT_EQ(engine::files::read(pasta() / "manifest.json"),
                      havia ? std::optional<std::string>(velha.bytes) : std::nullopt);
            EXPECT_EQ(engine::files::read(pasta() / "manifest.sig"),
                      havia ? std::optional<std::string>(velha.assinatura) : std::nullopt);
            // The copies moved aside must be gone as well, whether they were renamed back or not
            // yet made.
            EXPECT_FALSE(engine::files::exists(pasta() / "manifest.json.previous"));
            EXPECT_FALSE(engine::files::exists(pasta() / "manifest.sig.previous"));

            // Built without the failing file layer, this updater sees just what is on disk, which
            // is what a restart after the failure would find.
            novo();
            EXPECT_EQ(x(), havia ? "velho" : "base");
        }
    }
}

TEST_F(QuorimUpdaterInstall, a_retry_after_a_failure_past_the_mount_adds_no_second_layer) {
    instalar_a_mao(Publicacao::de(_temp.path(), "0.1.28", "velho"), "0.1.28");
    const Publicacao nova = Publicacao::de(_temp.path(), "0.1.29", "novo");
    auto falhas = std::make_unique<ArquivosComFalhas>();
    // The fault is armed for a single occurrence, so the first check fails at this rename and the
    // retry on the same updater gets through.
    falhas->falhar(ArquivosComFalhas::Passo::TROCAR, "manifest.json", 1);
    novo(opcoes(), std::move(falhas));
    servir(nova);
    updater->start_check();
    rodar();
    ASSERT_EQ(resultados.size(), 1u);
    EXPECT_EQ(resultados[0].key, "UPDATER_INSTALL_FAILED");
    // The new pack stays mounted for this process; the stored pair is the old one.
    EXPECT_EQ(x(), "novo");
    // One layer is the old pack mounted at construction, the other the new pack mounted before the
    // rename failed. The active version stays at 0.1.28 because the stored pair was not replaced,
    // even though the new content is already being read.
    EXPECT_EQ(fs().pack_count(), 2u);
    EXPECT_EQ(updater->active_content_version(), "0.1.28");

    updater->retry_check();
    rodar();
    // Results pile up within one updater, so the retry's result is the second entry.
    ASSERT_EQ(resultados.size(), 2u);
    EXPECT_EQ(resultados[1].key, "UPDATER_UPDATE_COMPLETE");
    // Still two: the retry finishes the install with the layer that is already mounted, where a
    // second mount would have made three.
    EXPECT_EQ(fs().pack_count(), 2u);
    EXPECT_EQ(x(), "novo");
    EXPECT_EQ(engine::files::read(pasta() / "manifest.json"), nova.bytes);

    // The next process mounts the new pack and deletes the old one.
    novo();
    EXPECT_EQ(x(), "novo");
    EXPECT_EQ(arquivos(), (Nomes{"content-0.1.29.pck", "manifest.json", "manifest.sig"}));
}

}  // namespace
}  // namespace quorim_updater_teste
