#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class DtlsOptions;
class GameFs;
class Os;
}  // namespace engine

// The server's DTLS key material: where the private key and the certificate
// live, the common name every client requires, and the one-time generator of
// both. Keys and certificates are PEM texts; a file that is missing or does
// not load reads as empty. The private key is written readable by its owner
// only and never appears in a log line.
class Segredo final {
public:
    static constexpr const char* CHAVE = "tls/servidor.key";                  // per-user data folder
    static constexpr const char* CERTIFICADO = "certificados/servidor.crt";   // game data folder
    static constexpr const char* CERTIFICADO_DO_USUARIO = "tls/servidor.crt"; // per-user data folder
    static constexpr const char* NOME = "quorim";
    static constexpr const char* ASSUNTO = "CN=%s,O=Quorim,C=BR";
    static constexpr int BITS = 2048;
    // Every client pins this certificate, so it must outlive any install.
    static constexpr int DIAS_DE_VALIDADE = 20 * 365 + 5;

    Segredo() = delete;

    static std::optional<std::string> chave(const engine::Os& os);
    // What a client trusts: the shipped certificate first, then the per-user one.
    static std::optional<std::string> certificado(const engine::Os& os, const engine::GameFs& fs);
    // What a server presents: the certificate that belongs to `chave_pem`,
    // its own pair's per-user one first, then the shipped one. The game data
    // may hold another server's certificate (a client build's, or one that
    // `gerar` wrote there for another account), which a server must pass
    // over rather than refuse to start. Empty, with an error naming the key,
    // when neither belongs to it.
    static std::optional<std::string> certificado_do_servidor(const engine::Os& os, const engine::GameFs& fs,
                                                              const std::string& chave_pem);
    // From the key and `certificado_do_servidor` unless given; null when
    // either part is missing or they do not belong together.
    static std::shared_ptr<engine::DtlsOptions> opcoes_do_servidor(const engine::Os& os, const engine::GameFs& fs,
                                                                   std::optional<std::string> k = std::nullopt,
                                                                   std::optional<std::string> c = std::nullopt);
    // Trusts only that certificate and requires the common name `NOME`.
    static std::shared_ptr<engine::DtlsOptions> opcoes_do_cliente(const engine::Os& os, const engine::GameFs& fs,
                                                                  std::optional<std::string> c = std::nullopt);
    // A new key and self-signed certificate into the per-user "tls" folder,
    // and a copy of the certificate into the game data folder when it is
    // writable (a shipped game's is not, and that is no failure).
    static bool gerar(const engine::Os& os);
    // What a server start needs: `gerar` when the user folder holds no key
    // yet; otherwise the key and certificate there are kept, and the copy in
    // the game data folder is made or brought up to date when writable. A key
    // without its certificate is refused, never replaced.
    static bool garantir(const engine::Os& os);

    // The subject's common name as `ASSUNTO` gives it.
    static std::string assunto();

private:
    static void _levar_ao_jogo(const engine::Os& os, const std::string& pem);
};
