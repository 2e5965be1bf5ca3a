/*
 * Checks the updater's version and manifest rules directly through the probe, then runs whole
 * update checks against transfers answered from memory. A check test builds a signed publication,
 * creates an updater, fills the fake's answer table, starts the check and steps frames until a
 * result is recorded. Results are judged by the recorded signals, the transfers asked for, the
 * files in the update folder and the text the game file system gives for data/x.json: "base" from
 * the game, "ativo" from a stored install, "novo" from the publication. Order matters: a stored
 * install must be on disk before the updater is built, and answers must be set after it, because
 * each new updater brings an empty table.
 */
#include "src/quorim_updater/quorim_updater.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "tests/src/quorim_updater/updater_fixture.hpp"

namespace quorim_updater_teste {
namespace {

using Outcome = QuorimUpdater::Outcome;
using engine::Variant;

// Comparison goes part by part as numbers, so 0.1.10 is above 0.1.9 although it sorts below it as
// text. A version that is malformed on either side gives 0, which means a caller cannot tell
// "equal" from "unreadable" by this result alone.
TEST(QuorimUpdaterVersions, compare_as_three_whole_numbers_and_malformed_is_equal) {
    struct Caso {
        const char* a;
        const char* b;
        int esperado;
    };
    // The row with twenty nines holds a number above the largest 64-bit value,
    // 18446744073709551615, so a parse into a machine integer would overflow or make both sides
    // equal. The 0.01.2 row shows that leading zeros are accepted and do not count. The malformed
    // rows pair text that would otherwise look older or newer, such as 0.1 against 0.2.0, so that
    // 0 can come only from the malformed rule.
    const Caso casos[] = {
        {"0.1.10", "0.1.9", 1},
        {"0.1.9", "0.1.10", -1},
        {"1.0.0", "0.99.99", 1},
        {"0.1.27", "0.1.27", 0},
        {"0.01.2", "0.1.2", 0},
        {"99999999999999999999.0.0", "99999999999999999998.0.0", 1},
        {"0.1", "0.2.0", 0},
        {"0.1.0.1", "0.2.0", 0},
        {"a.b.c", "0.2.0", 0},
        {"0.2.0", "", 0},
        {"0..1", "0.0.0", 0},
        {"-1.0.0", "0.0.0", 0},
        {"0.1.x", "0.0.1", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(QuorimUpdaterProbe::version_compare(c.a, c.b), c.esperado);
    }
    // Validity covers the whole text: one trailing space or a leading "v" is enough to reject it,
    // so nothing is trimmed before the test.
    EXPECT_TRUE(QuorimUpdaterProbe::valid_version("0.1.27"));
    EXPECT_FALSE(QuorimUpdaterProbe::valid_version("0.1.27 "));
    EXPECT_FALSE(QuorimUpdaterProbe::valid_version("v0.1.27"));
}

// The smallest manifest that passes, from which each row changes one thing. It has neither
// "required" nor a download address, so its passing shows that this rule set does not demand them.
// The size of 10 and the digest of 64 letters describe no real pack, because these rules look at
// form and range only.
Variant manifesto_valido() {
    return Variant{{"schema", 1},
                   {"app_version", "0.1.0"},
                   {"minimum_app_version", "0.1.0"},
                   {"content_version", "0.1.28"},
                   {"minimum_content_version", "0.1.0"},
                   {"content", {{"size_bytes", 10}, {"sha256", std::string(64, 'a')}}}};
}

TEST(QuorimUpdaterManifest, one_case_per_rule) {
    struct Caso {
        const char* nome;
        std::function<void(Variant&)> mudar;
        bool valido;
    };
    // Types are checked without conversion: schema "1" as text, content_version 28 as a number and
    // size 10.5 all fail. The size range includes both ends, so 1 and 268435456 (256 MiB) pass
    // while 0 and 268435457 fail. The digest must be exactly 64 hexadecimal digits in either case.
    // "required" may be absent or true, but false rejects the manifest.
    const Caso casos[] = {
        {"as published", [](Variant&) {}, true},
        {"required true", [](Variant& m) { m["required"] = true; }, true},
        {"required false", [](Variant& m) { m["required"] = false; }, false},
        {"schema 2", [](Variant& m) { m["schema"] = 2; }, false},
        {"schema as text", [](Variant& m) { m["schema"] = "1"; }, false},
        {"no schema", [](Variant& m) { m.erase("schema"); }, false},
        {"app_version malformed", [](Variant& m) { m["app_version"] = "1.0"; }, false},
        {"no minimum_app_version", [](Variant& m) { m.erase("minimum_app_version"); }, false},
        {"content_version a number", [](Variant& m) { m["content_version"] = 28; }, false},
        {"minimum_content_version malformed", [](Variant& m) { m["minimum_content_version"] = "x"; }, false},
        {"no content", [](Variant& m) { m.erase("content"); }, false},
        {"content a list", [](Variant& m) { m["content"] = Variant::array(); }, false},
        {"size_bytes 0", [](Variant& m) { m["content"]["size_bytes"] = 0; }, false},
        {"size_bytes 1", [](Variant& m) { m["content"]["size_bytes"] = 1; }, true},
        {"size_bytes 268435456", [](Variant& m) { m["content"]["size_bytes"] = 268435456; }, true},
        {"size_bytes 268435457", [](Variant& m) { m["content"]["size_bytes"] = 268435457; }, false},
        {"size_bytes a real", [](Variant& m) { m["content"]["size_bytes"] = 10.5; }, false},
        {"sha256 of 63 digits", [](Variant& m) { m["content"]["sha256"] = std::string(63, 'a'); }, false},
        {"sha256 of 65 digits", [](Variant& m) { m["content"]["sha256"] = std::string(65, 'a'); }, false},
        {"sha256 upper case", [](Variant& m) { m["content"]["sha256"] = std::string(64, 'F'); }, true},
        {"sha256 not hexadecimal", [](Variant& m) { m["content"]["sha256"] = std::string(64, 'g'); }, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Built anew for each row, since the change works in place and would otherwise carry over
        // into the rows that follow.
        Variant m = manifesto_valido();
        c.mudar(m);
        EXPECT_EQ(QuorimUpdaterProbe::manifest_valid(m), c.valido);
    }
    // The manifest itself must be an object; a list is refused rather than read as an object with
    // everything missing.
    EXPECT_FALSE(QuorimUpdaterProbe::manifest_valid(Variant::array()));
}

class QuorimUpdaterGate : public UpdaterFixture {};

TEST_F(QuorimUpdaterGate, an_old_application_is_stopped_only_with_a_download_address) {
    struct Caso {
        const char* app;
        const char* minimo;
        const char* url;
        bool parado;
    };
    // The gate closes only when the application is strictly older and there is an address to send
    // the player to. With 0.1.0 against 0.2.0 an empty address lets the application go on, and
    // equal versions pass. The "dev" row compares as 0, so an unversioned build is not stopped.
    const Caso casos[] = {
        {"0.1.0", "0.2.0", "https://quorim.test/app", true},
        {"0.1.0", "0.2.0", "", false},
        {"0.2.0", "0.2.0", "https://quorim.test/app", false},
        {"0.3.0", "0.2.0", "https://quorim.test/app", false},
        {"dev", "0.2.0", "https://quorim.test/app", false},  // malformed compares equal
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.app) + " / " + c.minimo + " / " + c.url);
        QuorimUpdater::Options o = opcoes();
        o.app_version = c.app;
        // The rule reads the application version from the updater's options, so each row needs its
        // own updater. The reference is valid until the next novo(), which destroys the updater
        // before it.
        QuorimUpdater& u = novo(o);
        EXPECT_EQ(QuorimUpdaterProbe::app_update_required(u, c.minimo, c.url), c.parado);
    }
}

// The check, row by row of its table, over the fake transfers.
class QuorimUpdaterCheck : public UpdaterFixture {};

TEST_F(QuorimUpdaterCheck, every_row_ends_with_its_outcome_key_and_address) {
    struct Caso {
        const char* nome;
        // Prepares the publication, the stored install and the answers.
        std::function<void(QuorimUpdaterCheck&, Publicacao&)> preparar;
        // The three fields that follow are matched against the finishing signal; may_continue has
        // no column because it must be true exactly when the outcome is READY.
        Outcome outcome;
        const char* key;
        const char* app_url;
        // True when the pack was asked for, even if it failed to arrive or was refused afterwards.
        bool baixou;
    };
    // Signs again before serving, so a row's change to the manifest reaches the updater under a
    // valid signature and is judged by the manifest rules. Rows about bad signatures spoil the
    // answers after this call instead.
    const auto servir_manifesto = [](QuorimUpdaterCheck& t, Publicacao& p) {
        p.assinar();
        t.servir(p);
    };
    // Stores a signed install whose data/x.json says "ativo". It is written after the row's first
    // updater exists, so it takes effect only through the second construction in the loop below.
    const auto ativo = [](QuorimUpdaterCheck& t, const char* versao) {
        const Publicacao instalada = Publicacao::de(t._temp.path(), versao, "ativo");
        t.instalar_a_mao(instalada, versao);
    };
    const Caso casos[] = {
        {"a newer pack downloads, verifies and installs",
         [&](QuorimUpdaterCheck& t, Publicacao& p) { servir_manifesto(t, p); }, Outcome::READY,
         "UPDATER_UPDATE_COMPLETE", "", true},
        {"the manifest does not come",
         [&](QuorimUpdaterCheck& t, Publicacao&) { t.transferencias->respostas.clear(); }, Outcome::RETRYABLE,
         "UPDATER_CHECK_UNAVAILABLE", "", false},
        {"the manifest past its cap",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             // The padding alone is as long as the cap, so the serialised manifest must exceed it.
             // The fake fails any body longer than max_body, and the check ends as it does when
             // the manifest is not delivered.
             p.manifesto["pad"] = std::string(QuorimUpdater::MAX_MANIFEST_BYTES, ' ');
             servir_manifesto(t, p);
         },
         Outcome::RETRYABLE, "UPDATER_CHECK_UNAVAILABLE", "", false},
        {"the signature does not come",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             servir_manifesto(t, p);
             t.transferencias->respostas.erase(ENDERECO_DA_ASSINATURA);
         },
         Outcome::BLOCKED, "UPDATER_SIGNATURE_INVALID", "", false},
        {"an empty signature",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             servir_manifesto(t, p);
             t.transferencias->respostas[ENDERECO_DA_ASSINATURA] = {true, " \n"};
         },
         Outcome::BLOCKED, "UPDATER_SIGNATURE_INVALID", "", false},
        {"a signature that is not Base64",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             servir_manifesto(t, p);
             t.transferencias->respostas[ENDERECO_DA_ASSINATURA] = {true, "not*base64"};
         },
         Outcome::BLOCKED, "UPDATER_SIGNATURE_INVALID", "", false},
        {"a signature of other bytes",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             servir_manifesto(t, p);
             // The added space leaves the JSON meaning the same, yet the signature no longer
             // matches: it covers the exact bytes served, not the parsed content.
             t.transferencias->respostas[ENDERECO_DO_MANIFESTO].corpo += " ";
         },
         Outcome::BLOCKED, "UPDATER_SIGNATURE_INVALID", "", false},
        {"a signed manifest that is not an object",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             // The list is properly signed, so the signature step passes and the refusal has to
             // come from the manifest rules.
             p.manifesto = Variant::array({1, 2});
             servir_manifesto(t, p);
         },
         Outcome::BLOCKED, "UPDATER_MANIFEST_INVALID", "", false},
        {"a signed manifest with required false",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             p.manifesto["required"] = false;
             servir_manifesto(t, p);
         },
         Outcome::BLOCKED, "UPDATER_MANIFEST_INVALID", "", false},
        {"the application too old, with an address",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             p.manifesto["minimum_app_version"] = "0.2.0";
             p.manifesto["app_download_url"] = "https://quorim.test/app";
             servir_manifesto(t, p);
         },
         Outcome::BLOCKED, "UPDATER_APP_UPDATE_REQUIRED", "https://quorim.test/app", false},
        {"the application too old, without an address, goes on",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             // With no app_download_url the gate stays open, and the check carries on to download
             // and install the pack for an application that the manifest calls too old.
             p.manifesto["minimum_app_version"] = "0.2.0";
             servir_manifesto(t, p);
         },
         Outcome::READY, "UPDATER_UPDATE_COMPLETE", "", true},
        {"older than the built-in content, nothing newer mounted",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             // One step below the built-in content, which the equal row further down puts at
             // 0.1.27. With no newer pack mounted this counts as current, not as a downgrade.
             p.manifesto["content_version"] = "0.1.26";
             servir_manifesto(t, p);
         },
         Outcome::READY, "UPDATER_CURRENT", "", false},
        {"older than the active pack",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             // The published 0.1.29 is above the built-in 0.1.27, so only the comparison with the
             // active 0.1.30 can cause the refusal.
             ativo(t, "0.1.30");
             p.manifesto["content_version"] = "0.1.29";
             servir_manifesto(t, p);
         },
         Outcome::BLOCKED, "UPDATER_DOWNGRADE_REJECTED", "", false},
        {"below its own minimum content",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             // The publication offers 0.1.28 but demands at least 0.1.29, so installing it could
             // not meet its own minimum; the check stops before the download.
             p.manifesto["minimum_content_version"] = "0.1.29";
             servir_manifesto(t, p);
         },
         Outcome::BLOCKED, "UPDATER_CONTENT_UPDATE_REQUIRED", "", false},
        {"equal to the built-in content",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             p.manifesto["content_version"] = "0.1.27";
             servir_manifesto(t, p);
         },
         Outcome::READY, "UPDATER_CURRENT", "", false},
        {"equal to the active pack",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             // Both packs are 0.1.28 but hold different text. No download happens and "ativo"
             // stays readable, so the decision rests on the version and not on the digest.
             ativo(t, "0.1.28");
             servir_manifesto(t, p);
         },
         Outcome::READY, "UPDATER_CURRENT", "", false},
        {"a download address on another host",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             // The host begins with the same letters as an allowed one. The allowed prefix ends in
             // a slash after ".test", where this address has a dot, so the two differ at that
             // character.
             p.manifesto["content"]["url"] = "https://updates.quorim.test.evil/packs/p.pck";
             servir_manifesto(t, p);
         },
         Outcome::BLOCKED, "UPDATER_MANIFEST_INVALID", "", false},
        {"a download address in plain http",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             p.manifesto["content"]["url"] = "http://updates.quorim.test/packs/p.pck";
             servir_manifesto(t, p);
         },
         Outcome::BLOCKED, "UPDATER_MANIFEST_INVALID", "", false},
        {"a download address on the second host",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             p.manifesto["content"]["url"] = "https://downloads.quorim.test/p.pck";
             servir_manifesto(t, p);
         },
         Outcome::READY, "UPDATER_UPDATE_COMPLETE", "", true},
        {"the pack does not come",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             servir_manifesto(t, p);
             t.transferencias->respostas[std::string(PREFIXO) + "packs/p.pck"].ok = false;
         },
         Outcome::RETRYABLE, "UPDATER_DOWNLOAD_FAILED", "", true},
        {"the pack of another size",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             servir_manifesto(t, p);
             // One byte more than size_bytes. This is far below the transfer's own cap, so the
             // transfer succeeds and the updater's size check must catch it. The answer is a copy,
             // so p.pacote keeps its right length.
             t.transferencias->respostas[std::string(PREFIXO) + "packs/p.pck"].corpo += "x";
         },
         Outcome::BLOCKED, "UPDATER_FILE_INVALID", "", true},
        {"the pack with another digest",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             servir_manifesto(t, p);
             char& ultimo = t.transferencias->respostas[std::string(PREFIXO) + "packs/p.pck"].corpo.back();
             // Flips the lowest bit of the last byte, which keeps the size right and leaves only
             // the digest to differ.
             ultimo = static_cast<char>(ultimo ^ 1);
         },
         Outcome::BLOCKED, "UPDATER_FILE_INVALID", "", true},
        {"an upper-case digest matches",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             std::string d = engine::read_text(p.manifesto["content"], "sha256");
             for (char& c : d) {
                 // The cast to unsigned char is needed because toupper has undefined behaviour for
                 // negative values other than EOF, which a plain char may hold.
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             }
             p.manifesto["content"]["sha256"] = d;
             servir_manifesto(t, p);
         },
         Outcome::READY, "UPDATER_UPDATE_COMPLETE", "", true},
        {"the versioned pack already on disk with the right digest",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             servir_manifesto(t, p);
             // An ASSERT returns from this lambda only, so the row would still run after a failure
             // here. The folder must be made first because the loop removes it before every row.
             ASSERT_TRUE(engine::files::make_dirs(t.pasta()));
             ASSERT_TRUE(engine::files::write(t.pasta() / "content-0.1.28.pck", p.pacote));
         },
         Outcome::READY, "UPDATER_UPDATE_COMPLETE", "", true},
        {"the versioned pack already on disk with a wrong digest",
         [&](QuorimUpdaterCheck& t, Publicacao& p) {
             servir_manifesto(t, p);
             ASSERT_TRUE(engine::files::make_dirs(t.pasta()));
             // A file already under the versioned name with other content is not silently
             // replaced: the pack is downloaded, and then the install fails and "base" remains in
             // use.
             ASSERT_TRUE(engine::files::write(t.pasta() / "content-0.1.28.pck", "other"));
         },
         Outcome::BLOCKED, "UPDATER_INSTALL_FAILED", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears what the last row installed; otherwise its manifest and pack would be mounted by
        // the next updater and change that row's starting version.
        std::filesystem::remove_all(pasta());
        Publicacao p = Publicacao::de(_temp.path(), "0.1.28", "novo");
        novo();
        c.preparar(*this, p);
        // A stored install is read at construction, as a new process would.
        if (std::filesystem::exists(pasta() / "manifest.json")) {
            // novo() destroys the old fake together with its updater and starts with an empty
            // table, so the answers are copied out first and put back into the new one.
            auto respostas = transferencias->respostas;
            novo();
            transferencias->respostas = respostas;
        }
        updater->start_check();
        rodar();
        // A failure here ends the whole test, including the rows not yet run, because the lines
        // below index the first result.
        ASSERT_EQ(resultados.size(), 1u);
        EXPECT_EQ(resultados[0].outcome, c.outcome);
        EXPECT_EQ(resultados[0].key, c.key);
        EXPECT_EQ(resultados[0].may_continue, c.outcome == Outcome::READY);
        EXPECT_EQ(resultados[0].app_url, c.app_url);
        EXPECT_EQ(updater->last_message_key(), c.key);
        // Only the pack is fetched into a file; the manifest and signature come back in memory. A
        // request with a body_file therefore marks a download.
        const bool baixou = std::any_of(transferencias->pedidos.begin(), transferencias->pedidos.end(),
                                        [](const UpdateFetch& f) { return !f.body_file.empty(); });
        EXPECT_EQ(baixou, c.baixou);
        const bool instalou = std::string(c.key) == "UPDATER_UPDATE_COMPLETE";
        // The expected text depends on the row's name: any name containing "active" that does not
        // install must still read "ativo". Renaming a row, or using that word in a new one,
        // changes what is checked here.
        EXPECT_EQ(x(), instalou ? "novo" : (std::string(c.nome).find("active") != std::string::npos ? "ativo" : "base"));
        if (instalou) {
            EXPECT_EQ(updater->active_content_version(), "0.1.28");
            // The stored manifest and signature must be byte for byte what was served, since the
            // signature holds only for those bytes. The staging file must be gone by then.
            EXPECT_EQ(engine::files::read(pasta() / "manifest.json"), p.bytes);
            EXPECT_EQ(engine::files::read(pasta() / "manifest.sig"), p.assinatura);
            EXPECT_FALSE(engine::files::exists(pasta() / QuorimUpdater::STAGING_PACK));
        }
        if (std::string(c.key) == "UPDATER_FILE_INVALID") {
            EXPECT_FALSE(engine::files::exists(pasta() / QuorimUpdater::STAGING_PACK));
        }
    }
}

// A successful check makes exactly three requests, in the order manifest, signature, pack. The
// pack's cap of 268435456 equals the largest size_bytes a manifest may state, so any size the
// rules accept can also be transferred.
TEST_F(QuorimUpdaterCheck, the_limits_of_each_transfer) {
    Publicacao p = Publicacao::de(_temp.path(), "0.1.28", "novo");
    novo();
    servir(p);
    updater->start_check();
    rodar();
    ASSERT_EQ(transferencias->pedidos.size(), 3u);
    const UpdateFetch& m = transferencias->pedidos[0];
    const UpdateFetch& s = transferencias->pedidos[1];
    const UpdateFetch& pack = transferencias->pedidos[2];
    EXPECT_EQ(m.url, ENDERECO_DO_MANIFESTO);
    EXPECT_EQ(m.max_body, 131072u);
    EXPECT_EQ(m.timeout_ms, 45000);
    EXPECT_EQ(s.url, ENDERECO_DA_ASSINATURA);
    EXPECT_EQ(s.max_body, 4096u);
    EXPECT_EQ(s.timeout_ms, 45000);
    EXPECT_EQ(pack.max_body, 268435456u);
    // A large pack on a slow line is held to a stall, not to a whole time.
    EXPECT_EQ(pack.timeout_ms, 0);
    EXPECT_EQ(pack.stall_ms, 45000);
    EXPECT_EQ(pack.body_file, pasta() / "content-staging.pck");
    for (const UpdateFetch& f : transferencias->pedidos) {
        EXPECT_EQ(f.max_redirects, 3);
    }
}

TEST_F(QuorimUpdaterCheck, the_manifest_failing_after_a_too_old_stored_one_asks_for_the_app) {
    Publicacao p = Publicacao::de(_temp.path(), "0.1.28", "novo");
    p.manifesto["minimum_app_version"] = "0.2.0";
    p.manifesto["app_download_url"] = "https://quorim.test/app";
    p.assinar();
    // Written before novo() so that the constructor finds it. No answers are served afterwards, so
    // the later manifest request fails and the result can come only from what was remembered.
    instalar_a_mao(p, "0.1.28");
    novo();
    // The stored manifest found the application too old: cleared, but remembered.
    EXPECT_TRUE(QuorimUpdaterProbe::cached_app_too_old(*updater));
    EXPECT_EQ(QuorimUpdaterProbe::cached_app_update_url(*updater), "https://quorim.test/app");
    EXPECT_TRUE(arquivos().empty());
    EXPECT_EQ(x(), "base");
    updater->start_check();
    rodar();
    ASSERT_EQ(resultados.size(), 1u);
    EXPECT_EQ(resultados[0].outcome, Outcome::BLOCKED);
    EXPECT_EQ(resultados[0].key, "UPDATER_APP_UPDATE_REQUIRED");
    EXPECT_EQ(resultados[0].app_url, "https://quorim.test/app");
    EXPECT_FALSE(resultados[0].may_continue);
}

TEST_F(QuorimUpdaterCheck, unconfigured_deployment_cannot_check) {
    QuorimUpdater::Options o;
    o.update_dir = pasta();
    novo(o);
    // Set after novo(), which creates the fake. Each start then returns 0, and the check must end
    // as retryable without waiting for a callback that will not come.
    transferencias->recusar_inicio = true;
    updater->start_check();
    rodar();
    ASSERT_EQ(resultados.size(), 1u);
    EXPECT_EQ(resultados[0].outcome, Outcome::RETRYABLE);
    EXPECT_EQ(resultados[0].key, "UPDATER_CHECK_UNAVAILABLE");
}

TEST_F(QuorimUpdaterCheck, one_check_at_a_time_replayed_until_retried) {
    // The version equals the built-in content, so a full check needs only two transfers and the
    // counts below stay simple.
    Publicacao p = Publicacao::de(_temp.path(), "0.1.27", "novo");
    novo();
    servir(p);
    // Before any check the updater reports a retryable failure yet lets the game continue, unlike
    // a finished check, which allows that only when READY.
    EXPECT_EQ(updater->last_outcome(), Outcome::RETRYABLE);
    EXPECT_EQ(updater->last_message_key(), "UPDATER_CHECK_UNAVAILABLE");
    EXPECT_TRUE(updater->last_may_continue());
    updater->start_check();
    // Deferred: nothing is said before the caller has returned.
    EXPECT_TRUE(estados.empty());
    EXPECT_TRUE(updater->check_in_progress());
    // Both calls fall inside the running check and must add nothing: one result and two requests
    // are expected after it ends.
    updater->start_check();
    updater->retry_check();
    rodar();
    ASSERT_EQ(resultados.size(), 1u);
    EXPECT_EQ(resultados[0].key, "UPDATER_CURRENT");
    EXPECT_EQ(transferencias->pedidos.size(), 2u);
    EXPECT_TRUE(updater->checked_this_process());

    // Finished: the same result at once, without a transfer.
    updater->start_check();
    ASSERT_EQ(resultados.size(), 2u);
    EXPECT_EQ(resultados[1].key, "UPDATER_CURRENT");
    EXPECT_EQ(transferencias->pedidos.size(), 2u);

    // A retry fetches again.
    transferencias->respostas.clear();
    updater->retry_check();
    EXPECT_FALSE(updater->checked_this_process());
    rodar();
    ASSERT_EQ(resultados.size(), 3u);
    EXPECT_EQ(resultados[2].key, "UPDATER_CHECK_UNAVAILABLE");
    EXPECT_EQ(transferencias->pedidos.size(), 3u);
}

TEST_F(QuorimUpdaterCheck, progress_is_reported_every_frame_of_the_download) {
    Publicacao p = Publicacao::de(_temp.path(), "0.1.28", "novo");
    novo();
    servir(p);
    const auto tamanho = std::to_string(p.pacote.size());
    updater->start_check();
    // Until the download is asked for, then it stays open while the test says how far it is.
    for (int i = 0; i < 20 && transferencias->pedidos.size() < 3; ++i) {
        tree().step(1.0 / 60.0);
    }
    ASSERT_EQ(transferencias->pedidos.size(), 3u);
    transferencias->segurar = true;
    transferencias->progresso_recebido = 0;
    transferencias->progresso_total = -1;
    tree().step(1.0 / 60.0);
    transferencias->progresso_recebido = 3;
    transferencias->progresso_total = static_cast<int64_t>(p.pacote.size());
    tree().step(1.0 / 60.0);
    transferencias->segurar = false;
    rodar();
    // The first DOWNLOADING line takes its total from the manifest, before the transfer has
    // reported anything. After that each frame passes on the transfer's own numbers, including a
    // total of -1, even when they repeat. VERIFYING shows the full size on both sides.
    const std::vector<std::string> esperado = {
        "UPDATER_CHECKING 0 0",
        "UPDATER_DOWNLOADING 0 " + tamanho,
        "UPDATER_DOWNLOADING 0 -1",
        "UPDATER_DOWNLOADING 3 " + tamanho,
        "UPDATER_DOWNLOADING 3 " + tamanho,  // the frame it completes on
        "UPDATER_VERIFYING " + tamanho + " " + tamanho,
    };
    EXPECT_EQ(estados, esperado);
    ASSERT_EQ(resultados.size(), 1u);
    EXPECT_EQ(resultados[0].key, "UPDATER_UPDATE_COMPLETE");
}

}  // namespace
}  // namespace quorim_updater_teste
