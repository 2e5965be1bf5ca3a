#include <cstdio>

#include "engine/os/system_os.hpp"
#include "src/rede/segredo.hpp"

namespace {

// Makes them only when there are none yet, as a server start does.
constexpr const char* SE_FALTAR = "--se-faltar";

}  // namespace

// Run once on the server machine: makes the server's key and self-signed
// certificate in the user data folder ("tls"), and a copy of the certificate
// for the game data folder ("certificados") when that folder is writable.
// The certificate is what clients ship with; the key never leaves the server.
// With "--se-faltar" an existing key is kept and only the copy is brought up
// to date.
int main(int argc, char** argv) {
    engine::SystemOs os(argc, argv);
    const bool se_faltar = os.has_user_arg(SE_FALTAR);
    if (!(se_faltar ? Segredo::garantir(os) : Segredo::gerar(os))) {
        return 1;
    }
    std::printf("Segredo: chave e certificado em %s\n", (os.user_data_dir() / "tls").string().c_str());
    return 0;
}
