#include <cstdio>

#include "engine/os/system_os.hpp"
#include "src/rede/segredo.hpp"

// Run once on the server machine: makes the server's key and self-signed
// certificate in the user data folder ("tls"), and a copy of the certificate
// for the game data folder ("certificados") when that folder is writable.
// The certificate is what clients ship with; the key never leaves the server.
int main(int argc, char** argv) {
    engine::SystemOs os(argc, argv);
    if (!Segredo::gerar(os)) {
        return 1;
    }
    std::printf("Segredo: chave e certificado em %s\n", (os.user_data_dir() / "tls").string().c_str());
    return 0;
}
