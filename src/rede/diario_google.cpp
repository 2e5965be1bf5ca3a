/*
 * Formats a local timestamp and a category as one line and appends it to a log file, giving up
 * silently if there is no path or the file will not open.
 */
#include "src/rede/diario_google.hpp"

#include <cstdio>
#include <string>

void anotar_diario_google(const std::filesystem::path& arquivo, const engine::Clock& relogio,
                          std::string_view categoria) {
    if (arquivo.empty()) {
        return;
    }
    const engine::DateTime t = relogio.local_datetime();
    char quando[32];
    std::snprintf(quando, sizeof quando, "%04d-%02d-%02dT%02d:%02d:%02d ", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    std::string linha = quando;
    linha.append(categoria);
    linha += '\n';
    // Append mode creates a missing file and keeps earlier lines.
    std::FILE* f = std::fopen(arquivo.c_str(), "a+");
    if (!f) {
        return;
    }
    std::fwrite(linha.data(), 1, linha.size(), f);
    std::fclose(f);
}
