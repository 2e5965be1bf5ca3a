// Makes content packs and signs manifests for the game's updater:
//   quorim_pack_builder pack <folder> <out.pck>
//   quorim_pack_builder sign <private-key.pem> <manifest.json> <out.sig>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/crypto/digest.hpp"
#include "engine/os/files.hpp"
#include "tools/pack_builder/pack_builder.hpp"

namespace {

// Exit status 2 means a wrong command line. The two commands return 1 when the work itself fails,
// so a script can tell the cases apart.
int _uso() {
    std::fprintf(stderr,
                 "uso: quorim_pack_builder pack <pasta> <saida.pck>\n"
                 "     quorim_pack_builder sign <chave-privada.pem> <manifest.json> <saida.sig>\n");
    return 2;
}

// Standard output carries just the JSON line, and errors go to stderr, so a caller can parse the
// output directly.
int _pacote(const std::string& pasta, const std::string& saida) {
    std::string erro;
    if (!PackBuilder::pack_folder(pasta, saida, &erro)) {
        std::fprintf(stderr, "quorim_pack_builder: %s\n", erro.c_str());
        return 1;
    }
    // What the manifest's "content" needs.
    const auto digest = engine::sha256_file_hex(saida);
    std::error_code falha;
    // The size is read once pack_folder has closed the archive, because the file is not complete
    // before that.
    const auto tamanho = std::filesystem::file_size(saida, falha);
    std::printf("{\"size_bytes\": %ju, \"sha256\": \"%s\"}\n", static_cast<uintmax_t>(tamanho),
                digest.value_or("").c_str());
    // The JSON line is printed even when hashing or sizing failed, for example with "sha256": "",
    // so callers must check the exit status before using it.
    return digest && !falha ? 0 : 1;
}

int _assinar(const std::string& chave, const std::string& manifesto, const std::string& saida) {
    const auto pem = engine::files::read(chave);
    const auto bytes = engine::files::read(manifesto);
    if (!pem || !bytes) {
        std::fprintf(stderr, "quorim_pack_builder: nao consegui ler a chave ou o manifesto\n");
        return 1;
    }
    // The signature covers the bytes exactly as read. Reformatting the manifest afterwards, or
    // even adding a final newline, makes it stop matching.
    const auto documento = PackBuilder::sign_manifest(*pem, *bytes);
    if (!documento) {
        std::fprintf(stderr, "quorim_pack_builder: a chave nao e uma chave privada RSA\n");
        return 1;
    }
    if (!engine::files::write(saida, *documento)) {
        std::fprintf(stderr, "quorim_pack_builder: nao consegui escrever %s\n", saida.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view comando = argc > 1 ? argv[1] : "";
    // argc counts the program name and the command too, so two operands give 4 here and three give
    // 5 for sign. Any other count falls through to the usage text.
    if (comando == "pack" && argc == 4) {
        return _pacote(argv[2], argv[3]);
    }
    if (comando == "sign" && argc == 5) {
        return _assinar(argv[2], argv[3], argv[4]);
    }
    return _uso();
}
