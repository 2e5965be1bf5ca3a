/*
 * Judges a typed name by plain ASCII tests, so an accented letter fails even though it is a
 * letter.
 */
#include "src/rede/nome_de_personagem.hpp"

#include "engine/core/utf8.hpp"

namespace {

bool letra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool de_palavra(char c) { return letra(c) || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

bool NomeDePersonagem::valido(std::string_view nome) {
    const std::string_view aparado = engine::utf8::trim(nome);
    if (aparado.size() < MINIMO || aparado.size() > MAXIMO || !letra(aparado.front())) {
        return false;
    }
    char anterior = '\0';
    for (const char c : aparado) {
        // A blank fails only right after another blank: "Ana Lu" passes, "Ana" and "Lu" two blanks
        // apart fail.
        if (c == ' ' ? anterior == ' ' : !de_palavra(c)) {
            return false;
        }
        anterior = c;
    }
    return true;
}
