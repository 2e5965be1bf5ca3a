/*
 * Loads, pairs and creates the key and certificate behind the DTLS options of server and client.
 * `garantir` prepares a server start: it makes a new pair with `gerar`, or checks the stored one
 * by building options from it, and on success both ways end in `_levar_ao_jogo`, which copies the
 * certificate to the game data. `opcoes_do_servidor` picks the certificate by the key, while
 * `opcoes_do_cliente` needs a certificate alone. Nothing is cached: the files are read again at
 * each call unless the caller passes the texts in.
 */
#include "src/rede/segredo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"
#include "engine/crypto/self_signed.hpp"
#include "engine/net/dtls_options.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/os/os.hpp"

namespace {

// The BIO reads straight from `pem` without copying it, and the OpenSSL free functions accept
// null, so one exit path serves a failed load too.
bool carrega_chave(const std::string& pem) {
    BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* k = b ? PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr) : nullptr;
    const bool ok = k != nullptr;
    EVP_PKEY_free(k);
    BIO_free(b);
    return ok;
}

bool carrega_certificado(const std::string& pem) {
    BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* x = b ? PEM_read_bio_X509(b, nullptr, nullptr, nullptr) : nullptr;
    const bool ok = x != nullptr;
    X509_free(x);
    BIO_free(b);
    return ok;
}

// Whether the certificate carries the public half of the key.
bool combinam(const std::string& chave_pem, const std::string& certificado_pem) {
    BIO* bk = BIO_new_mem_buf(chave_pem.data(), static_cast<int>(chave_pem.size()));
    EVP_PKEY* k = bk ? PEM_read_bio_PrivateKey(bk, nullptr, nullptr, nullptr) : nullptr;
    BIO* bc = BIO_new_mem_buf(certificado_pem.data(), static_cast<int>(certificado_pem.size()));
    X509* x = bc ? PEM_read_bio_X509(bc, nullptr, nullptr, nullptr) : nullptr;
    // A text that does not load gives false just like a mismatch. `X509_check_private_key` returns
    // 1 only when the certificate's public key matches `k`.
    const bool ok = k && x && X509_check_private_key(x, k) == 1;
    X509_free(x);
    BIO_free(bc);
    EVP_PKEY_free(k);
    BIO_free(bk);
    // A mismatch is an answer here, not an error for the next TLS call to report.
    ERR_clear_error();
    return ok;
}

}  // namespace

std::string Segredo::assunto() { return engine::format_printf(ASSUNTO, {engine::Variant(NOME)}); }

std::optional<std::string> Segredo::chave(const engine::Os& os) {
    const std::filesystem::path arquivo = os.user_data_dir() / CHAVE;
    std::optional<std::string> pem = engine::files::read(arquivo);
    if (!pem || !carrega_chave(*pem)) {
        return std::nullopt;
    }
    // Still used, so a server keeps running, but the operator is told: a key
    // others can read may already be in other hands.
    struct stat info {};
    // The mask keeps the group and other bits: mode 0640 leaves 040 and warns, 0600 leaves 0 and
    // stays silent. If `stat` fails the key is still returned, without a warning.
    if (::stat(arquivo.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        char modo[8];
        std::snprintf(modo, sizeof modo, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        engine::Log::warning("Segredo: a chave " + arquivo.string() + " tem o modo " + modo +
                             " e outros podem le-la; deixe-a so para o dono (chmod 600)");
    }
    return pem;
}

std::optional<std::string> Segredo::certificado(const engine::Os& os, const engine::GameFs& fs) {
    if (std::optional<std::string> pem = fs.read(CERTIFICADO); pem && carrega_certificado(*pem)) {
        return pem;
    }
    if (std::optional<std::string> pem = engine::files::read(os.user_data_dir() / CERTIFICADO_DO_USUARIO);
        pem && carrega_certificado(*pem)) {
        return pem;
    }
    return std::nullopt;
}

std::optional<std::string> Segredo::certificado_do_servidor(const engine::Os& os, const engine::GameFs& fs,
                                                            const std::string& chave_pem) {
    const std::filesystem::path do_usuario = os.user_data_dir() / CERTIFICADO_DO_USUARIO;
    // Tells two empty results apart: no certificate that loads stays silent here, whereas one that
    // loads but belongs to another key is logged as an error.
    bool algum = false;
    for (std::optional<std::string> pem : {engine::files::read(do_usuario), fs.read(CERTIFICADO)}) {
        if (!pem || !carrega_certificado(*pem)) {
            continue;
        }
        algum = true;
        if (combinam(chave_pem, *pem)) {
            return pem;
        }
    }
    if (algum) {
        engine::Log::error("Segredo: nem " + do_usuario.string() + " nem " + CERTIFICADO +
                           " do jogo e o certificado da chave " + (os.user_data_dir() / CHAVE).string() +
                           "; rode `gerar_certificado` para trocar os dois (os jogadores precisarao do "
                           "certificado novo).");
    }
    return std::nullopt;
}

std::shared_ptr<engine::DtlsOptions> Segredo::opcoes_do_servidor(const engine::Os& os, const engine::GameFs& fs,
                                                                 std::optional<std::string> k,
                                                                 std::optional<std::string> c) {
    if (!k) {
        k = chave(os);
    }
    // The key must be settled first, since it selects the certificate. A given `c` skips that
    // selection, so a mismatched pair is left for `DtlsOptions::server` to turn down.
    if (!c && k) {
        c = certificado_do_servidor(os, fs, *k);
    }
    if (!k || !c) {
        return nullptr;
    }
    std::string erro;
    std::shared_ptr<engine::DtlsOptions> o = engine::DtlsOptions::server(*k, *c, erro);
    if (!o) {
        engine::Log::error("Segredo: " + erro);
    }
    return o;
}

std::shared_ptr<engine::DtlsOptions> Segredo::opcoes_do_cliente(const engine::Os& os, const engine::GameFs& fs,
                                                                std::optional<std::string> c) {
    if (!c) {
        c = certificado(os, fs);
    }
    if (!c) {
        return nullptr;
    }
    std::string erro;
    // `NOME` is the same common name that `gerar` writes into the certificate; changing it makes
    // clients expect a name that certificates already issued do not carry.
    std::shared_ptr<engine::DtlsOptions> o = engine::DtlsOptions::client(*c, NOME, erro);
    if (!o) {
        engine::Log::error("Segredo: " + erro);
    }
    return o;
}

bool Segredo::gerar(const engine::Os& os) {
    std::optional<engine::KeyAndCertificate> par =
        engine::make_self_signed({{"C", "BR"}, {"O", "Quorim"}, {"CN", NOME}}, BITS, DIAS_DE_VALIDADE);
    if (!par) {
        engine::Log::error("Segredo: nao consegui gerar a chave e o certificado");
        return false;
    }
    // The chain below stops at the first failure, so the key is written only after its folder is
    // restricted to the owner, and the certificate only after the key.
    const std::filesystem::path usuario = os.user_data_dir();
    // The folder of the key is its owner's alone, like the key itself.
    if (usuario.empty() || !engine::files::make_dirs(usuario) || !engine::files::make_owner_only_dirs(usuario / "tls") ||
        !engine::files::write_owner_only(usuario / CHAVE, par->key_pem) ||
        !engine::files::write_atomic(usuario / CERTIFICADO_DO_USUARIO, par->certificate_pem)) {
        engine::Log::error("Segredo: nao consegui gravar em " + (usuario / "tls").string());
        return false;
    }
    _levar_ao_jogo(os, par->certificate_pem);
    return true;
}

void Segredo::_levar_ao_jogo(const engine::Os& os, const std::string& pem) {
    const std::filesystem::path jogo = os.game_data_dir() / CERTIFICADO;
    // A missing file reads as empty and so differs from `pem`, which leads to a copy; an identical
    // one is left untouched. The write results are ignored, so a read-only game folder fails
    // neither `gerar` nor `garantir`.
    if (os.game_data_dir().empty() || engine::files::read(jogo) == pem) {
        return;
    }
    if (engine::files::make_dirs(jogo.parent_path())) {
        engine::files::write_atomic(jogo, pem);
    }
}

bool Segredo::garantir(const engine::Os& os) {
    const std::filesystem::path usuario = os.user_data_dir();
    // Decided by the file's presence, not by whether it loads: a damaged key still blocks `gerar`
    // and ends in the refusal below.
    if (!usuario.empty() && !engine::files::exists(usuario / CHAVE)) {
        return gerar(os);
    }
    // Never replaced here: the clients already given its certificate trust
    // only that one.
    const std::optional<std::string> k = chave(os);
    std::optional<std::string> c = engine::files::read(usuario / CERTIFICADO_DO_USUARIO);
    // An empty file system is enough, as `k` and `c` are both given and nothing is looked up. The
    // options built are thrown away; only whether the pair is accepted counts.
    const engine::GameFs nenhum;
    if (!k || !c || !carrega_certificado(*c) || !opcoes_do_servidor(os, nenhum, k, c)) {
        engine::Log::error("Segredo: " + (usuario / "tls").string() +
                           " tem uma chave sem o seu certificado; rode `gerar_certificado` para trocar os dois "
                           "(os jogadores precisarao do certificado novo).");
        return false;
    }
    _levar_ao_jogo(os, *c);
    return true;
}
