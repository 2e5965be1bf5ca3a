/*
 * Turns one typed chat line into the dictionary the administration service takes, working on the
 * text alone. parse() cuts the line at its first blank to learn the command, then splits the whole
 * line again with palavras(), so that quoted names stay one word, and lets one branch per command
 * shape judge the words and fill the request. A branch that cannot use its words returns a usage
 * text instead. Roles, ranges and whether the target exists are left to the service.
 */
#include "src/admin/admin_commands.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/text_format.hpp"
#include "src/combat/pvp_state.hpp"

using engine::Variant;

namespace {

// The position is the value sent: "/skull red" finds RED at index 3 and asks for value 3, so
// reordering the words changes the request.
constexpr std::array<std::string_view, 6> SKULLS = {"NONE", "WHITE", "YELLOW", "RED", "BLACK", "GREEN"};

bool branco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Folds A to Z and nothing else, whatever the locale, so the bytes of accented UTF-8 letters pass
// through unchanged.
std::string minusculas(std::string_view texto) {
    std::string out(texto);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return out;
}

std::string maiusculas(std::string_view texto) {
    std::string out(texto);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    return out;
}

// Double-quoted runs (quotes dropped, blanks kept, no line breaks, maybe
// empty) and runs of non-blank, non-quote characters. A quote that never
// closes is skipped and what follows it reads as plain words.
std::vector<std::string> palavras(std::string_view texto) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < texto.size()) {
        const char c = texto[i];
        if (branco(c)) {
            ++i;
            continue;
        }
        if (c == '"') {
            // Stops at a line break as well as at a quote, so a quote cannot pair with one on a
            // later line.
            const std::size_t fim = texto.find_first_of("\"\r\n", i + 1);
            if (fim != std::string_view::npos && texto[fim] == '"') {
                out.emplace_back(texto.substr(i + 1, fim - i - 1));
                i = fim + 1;
            } else {
                ++i;
            }
            continue;
        }
        std::size_t fim = i;
        while (fim < texto.size() && !branco(texto[fim]) && texto[fim] != '"') {
            ++fim;
        }
        out.emplace_back(texto.substr(i, fim - i));
        i = fim;
    }
    return out;
}

// An optional sign and decimal digits that fit 64 bits.
std::optional<int64_t> inteiro(std::string_view palavra) {
    std::string_view digitos = palavra;
    if (!digitos.empty() && (digitos.front() == '+' || digitos.front() == '-')) {
        digitos.remove_prefix(1);
    }
    // The digits are judged apart from the sign, so "+-5" and a lone "-" are refused here; past
    // this point the word has a first character.
    if (digitos.empty() || !std::all_of(digitos.begin(), digitos.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // from_chars takes no leading plus.
    const std::string_view lido = palavra.front() == '+' ? palavra.substr(1) : palavra;
    int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(lido.data(), lido.data() + lido.size(), valor);
    // Overflow ends here: 9223372036854775807 is read, 9223372036854775808 is not.
    if (erro != std::errc() || fim != lido.data() + lido.size()) {
        return std::nullopt;
    }
    return valor;
}

Variant uso(std::string_view molde, const std::string& comando) {
    return Variant{{"error", engine::format_printf(std::string(molde), {Variant(comando)})}};
}

}  // namespace

Variant AdminCommands::parse(std::string_view text) {
    std::size_t corte = 0;
    while (corte < text.size() && !branco(text[corte])) {
        ++corte;
    }
    const std::string comando = minusculas(text.substr(0, corte));
    if (std::find(NAMES.begin(), NAMES.end(), comando) == NAMES.end()) {
        return Variant::object();
    }
    const std::vector<std::string> w = palavras(text);
    // NAMES hold no quote, so w[0] is the command as typed and its arguments start at w[1].
    // palavra() does no bounds check, so a branch has to test depois before it asks for a word.
    const std::size_t depois = w.empty() ? 0 : w.size() - 1;  // words after the command itself
    const auto palavra = [&](std::size_t i) -> const std::string& { return w[i]; };
    // The action is the command without its slash, "/heal" giving "heal"; branches whose action
    // has another name overwrite it.
    Variant pedido{{"o_que", "admin"}, {"action", comando.substr(1)}};

    if (comando == "/admin") {
        pedido["action"] = "open";
    } else if (comando == "/god" || comando == "/invisible") {
        if (depois != 1 || (palavra(1) != "on" && palavra(1) != "off")) {
            return uso("Use %s on|off", comando);
        }
        pedido["value"] = palavra(1) == "on" ? 1 : 0;
    } else if (comando == "/level" || comando == "/xp" || comando == "/gold") {
        const std::optional<int64_t> n = depois >= 2 ? inteiro(palavra(2)) : std::nullopt;
        if (!n) {
            return uso("Use %s set|add|remove valor [\"Nick\"]", comando);
        }
        // The mode goes on as typed: /gold add 500 "Ana Maria" gives mode "add", value 500 and
        // target "Ana Maria". Without a third word no target is set and the service takes the
        // sender.
        pedido["mode"] = palavra(1);
        pedido["value"] = *n;
        if (depois >= 3) {
            pedido["target"] = palavra(3);
        }
    } else if (comando == "/give" || comando == "/spawn") {
        const std::optional<int64_t> n = depois >= 2 ? inteiro(palavra(2)) : std::nullopt;
        if (!n) {
            return uso("Use %s item_id quantidade [\"Nick\" para give]", comando);
        }
        pedido["id"] = palavra(1);
        pedido["value"] = *n;
        if (comando == "/give" && depois >= 3) {
            pedido["target"] = palavra(3);
        }
    } else if (comando == "/tp") {
        // Both stay empty unless exactly two words follow, so "/tp 10" and "/tp 10 20 30" get the
        // usage text.
        const std::optional<int64_t> x = depois == 2 ? inteiro(palavra(1)) : std::nullopt;
        const std::optional<int64_t> y = depois == 2 ? inteiro(palavra(2)) : std::nullopt;
        if (!x || !y) {
            return Variant{{"error", "Use /tp x y (SQMs)"}};
        }
        pedido["action"] = "teleport";
        pedido["x"] = *x;
        pedido["y"] = *y;
    } else if (comando == "/tphere" || comando == "/kick") {
        // An unquoted name with a blank counts as two words and is refused.
        if (depois != 1) {
            return uso("Use %s \"Nick\"", comando);
        }
        // "/tphere" becomes a teleport that names a target but no x and y.
        pedido["action"] = comando == "/kick" ? "kick" : "teleport";
        pedido["target"] = palavra(1);
    } else if (comando == "/heal") {
        pedido["value"] = 0;
        pedido["full"] = true;
        if (depois >= 1) {
            pedido["target"] = palavra(1);
        }
    } else if (comando == "/skull") {
        const auto qual = depois >= 1 ? std::find(SKULLS.begin(), SKULLS.end(), maiusculas(palavra(1))) : SKULLS.end();
        if (qual == SKULLS.end()) {
            return Variant{{"error", "Use /skull NONE|WHITE|YELLOW|RED|BLACK|GREEN [\"Nick\"]"}};
        }
        static_assert(PvpState::GREEN == 5, "the skull words follow the skull numbers");
        pedido["value"] = static_cast<int64_t>(qual - SKULLS.begin());
        if (depois >= 2) {
            pedido["target"] = palavra(2);
        }
    }
    return pedido;
}
