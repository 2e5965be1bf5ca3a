/*
 * Builds zip packs and signs manifests. pack_folder reads a folder's files into memory, sorts them
 * by name and hands them to write_pack, which can also be called directly with entries of the
 * caller's choice. write_pack queues everything in libzip and writes it out when the archive
 * closes. Signing is separate and touches no files.
 */
#include "tools/pack_builder/pack_builder.hpp"

#include <zip.h>

#include <algorithm>
#include <system_error>

#include "engine/crypto/base64.hpp"
#include "engine/crypto/rsa_signature.hpp"
#include "engine/os/files.hpp"

namespace {

// Stores the reason if the caller asked for one and returns false, so a failing step can report
// and leave in one statement.
bool recusar(std::string* erro, std::string motivo) {
    if (erro) {
        *erro = std::move(motivo);
    }
    return false;
}

}  // namespace

bool PackBuilder::write_pack(const std::filesystem::path& path, const std::vector<Entry>& entries,
                             const std::vector<std::string>& dirs, std::string* erro) {
    int codigo = 0;
    // ZIP_TRUNCATE drops what an existing file held, so building over an old pack does not keep
    // its entries.
    zip_t* arquivo = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (arquivo == nullptr) {
        return recusar(erro, "cannot create \"" + path.string() + "\"");
    }
    // libzip reads the buffers when the archive is closed, so they are held
    // by `entries` until then.
    for (const Entry& e : entries) {
        zip_source_t* fonte = zip_source_buffer(arquivo, e.content.data(), e.content.size(), 0);
        // On success the archive owns the source. On failure the caller still does, hence the free
        // below, which accepts null. With ZIP_FL_OVERWRITE, a repeated name replaces the earlier
        // entry.
        const zip_int64_t indice =
            fonte ? zip_file_add(arquivo, e.name.c_str(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (indice < 0) {
            zip_source_free(fonte);
            zip_discard(arquivo);
            return recusar(erro, "cannot add \"" + e.name + "\"");
        }
        zip_set_file_compression(arquivo, static_cast<zip_uint64_t>(indice), ZIP_CM_STORE, 0);
    }
    for (const std::string& d : dirs) {
        if (zip_dir_add(arquivo, d.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(arquivo);
            return recusar(erro, "cannot add the folder \"" + d + "\"");
        }
    }
    // The data is written here, so a full disk shows up at this call and not while adding. A
    // failed close leaves the archive open, and its message must be copied before zip_discard
    // frees it.
    if (zip_close(arquivo) != 0) {
        const std::string motivo = zip_strerror(arquivo);
        zip_discard(arquivo);
        return recusar(erro, "cannot write \"" + path.string() + "\": " + motivo);
    }
    return true;
}

bool PackBuilder::pack_folder(const std::filesystem::path& folder, const std::filesystem::path& path,
                              std::string* erro) {
    std::error_code falha;
    std::vector<Entry> entradas;
    std::filesystem::recursive_directory_iterator it(folder, falha);
    if (falha) {
        return recusar(erro, "cannot read the folder \"" + folder.string() + "\"");
    }
    for (const auto& item : it) {
        // Folders are skipped, so the pack gets no folder entries of its own.
        if (!item.is_regular_file(falha)) {
            continue;
        }
        std::optional<std::string> conteudo = engine::files::read(item.path());
        if (!conteudo) {
            return recusar(erro, "cannot read \"" + item.path().string() + "\"");
        }
        // With folder "content", the file "content/data/a.json" is named "data/a.json".
        entradas.push_back({item.path().lexically_relative(folder).generic_string(), std::move(*conteudo)});
    }
    // Directory iteration has no specified order, so sorting keeps the entry order stable between
    // runs. The comparison is by byte, which puts "B.json" before "a.json".
    std::sort(entradas.begin(), entradas.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return write_pack(path, entradas, {}, erro);
}

std::optional<std::string> PackBuilder::sign_manifest(std::string_view private_key_pem, std::string_view manifest) {
    std::optional<std::string> assinatura = engine::rsa_sha256_sign(private_key_pem, manifest);
    if (!assinatura) {
        return std::nullopt;
    }
    // The raw signature is binary. With a 2048-bit key its 256 bytes become 344 Base64 characters,
    // plus the newline.
    return engine::base64_encode(*assinatura) + "\n";
}
