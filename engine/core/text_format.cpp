/*
 * Turns values into text and fills printf-style patterns from a list of Variants, parsing the
 * pattern itself instead of passing it to the C library. format_printf reads each specifier into a
 * Formato, takes the next argument and tries to convert it to the kind asked for, falling back on
 * its plain text. The format helpers build sign and digits, and pad brings the result to width.
 * Mistakes show in the output: unknown specifiers are copied as written, while missing and surplus
 * arguments are marked.
 */
#include "engine/core/text_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/utf8.hpp"

namespace engine {

namespace {

constexpr int MAX_WIDTH = 256;  // a foreign "%99999d" must not allocate megabytes

struct Formato {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    int width = 0;
    // -1 means no precision was given, which differs from the 0 that "%.f" asks for.
    int precision = -1;
    char conv = 0;
};

std::string real_to_text(double d) {
    if (std::isnan(d)) {
        return "nan";
    }
    if (std::isinf(d)) {
        return d < 0 ? "-inf" : "inf";
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string t(buf, r.ptr);
    // to_chars writes 5.0 as "5"; the added ".0" keeps it recognisable as a real. A point or an
    // exponent already does that.
    if (t.find_first_of(".en") == std::string::npos) {
        t += ".0";
    }
    return t;
}

// A text that is exactly one number, the whole of it.
template <class T>
bool numero_do_texto(const Variant& v, T& out) {
    if (!v.is_string()) {
        return false;
    }
    const std::string& s = v.get_ref<const std::string&>();
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // "12" passes, but "12px" stops early, and " 12" or "+12" fail because from_chars skips
    // neither blanks nor a plus.
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The argument as a whole number when it can be one.
bool to_integer(const Variant& v, int64_t& out) {
    if (auto i = as_int(v)) {
        out = *i;
        return true;
    }
    if (v.is_boolean()) {
        out = v.get<bool>() ? 1 : 0;
        return true;
    }
    return numero_do_texto(v, out);
}

bool to_real(const Variant& v, double& out) {
    if (auto d = as_real(v)) {
        out = *d;
        return true;
    }
    return numero_do_texto(v, out);
}

std::string pad(std::string corpo, const Formato& e, bool numerico) {
    const std::size_t largura = static_cast<std::size_t>(e.width);
    // Width is a minimum counted in bytes; longer text is not cut.
    if (corpo.size() >= largura) {
        return corpo;
    }
    const std::size_t falta = largura - corpo.size();
    // Tested first, so '-' beats '0'.
    if (e.left) {
        return corpo + std::string(falta, ' ');
    }
    if (e.zero && numerico) {
        // Zeros go after the sign.
        std::size_t sinal = (!corpo.empty() && (corpo[0] == '-' || corpo[0] == '+' || corpo[0] == ' ')) ? 1 : 0;
        // "-5" at width 5 becomes "-0005", not "000-5".
        return corpo.substr(0, sinal) + std::string(falta, '0') + corpo.substr(sinal);
    }
    return std::string(falta, ' ') + corpo;
}

std::string sign_prefix(bool negativo, const Formato& e) {
    if (negativo) {
        return "-";
    }
    // Plus wins over space when both are given.
    return e.plus ? "+" : (e.space ? " " : "");
}

std::string format_int(int64_t n, const Formato& e, bool hex) {
    const bool negativo = n < 0;
    // Work on the magnitude as unsigned so INT64_MIN does not overflow.
    uint64_t mag = negativo ? (~static_cast<uint64_t>(n) + 1) : static_cast<uint64_t>(n);
    char buf[32];
    // Hex shows sign and magnitude, not two's complement: -255 gives "-ff".
    auto r = std::to_chars(buf, buf + sizeof buf, mag, hex ? 16 : 10);
    std::string digitos(buf, r.ptr);
    if (e.precision >= 0 && static_cast<int>(digitos.size()) < e.precision) {
        digitos.insert(0, static_cast<std::size_t>(e.precision) - digitos.size(), '0');
    }
    Formato semzero = e;
    // As in printf, a precision switches the zero flag off: 5 with "%05.3d" gives "005" after two
    // spaces.
    if (e.precision >= 0) {
        semzero.zero = false;
    }
    return pad(sign_prefix(negativo, e) + digitos, semzero, true);
}

std::string format_real(double d, const Formato& e) {
    if (!std::isfinite(d)) {
        // Padded as text, since zeros in front of "inf" or "nan" would make no sense.
        return pad(real_to_text(d), e, false);
    }
    // The cap keeps the buffer large enough: the largest double has 309 digits before the point,
    // and with the point, 64 decimals and the terminator that makes 375 bytes.
    const int precisao = e.precision < 0 ? 6 : std::min(e.precision, 64);
    char buf[400];
    // The format here is ours, never the caller's.
    std::snprintf(buf, sizeof buf, "%.*f", precisao, std::fabs(d));
    // signbit also sees the minus of -0.0, which a comparison with zero would miss.
    return pad(sign_prefix(std::signbit(d), e) + buf, e, true);
}

std::string format_text(std::string t, const Formato& e) {
    if (e.precision >= 0) {
        // A precision counts bytes, as printf's does, but never splits a character.
        t.resize(utf8::left_bytes(t, static_cast<std::size_t>(e.precision)).size());
    }
    return pad(std::move(t), e, false);
}

}  // namespace

std::string variant_to_text(const Variant& valor) {
    // A string comes out bare; dump_json would put quotes around it.
    if (valor.is_string()) {
        return valor.get<std::string>();
    }
    if (valor.is_number_float()) {
        return real_to_text(valor.get<double>());
    }
    // Must come before the signed test, which is true for unsigned values too and would spoil
    // those above INT64_MAX.
    if (valor.is_number_unsigned()) {
        return std::to_string(valor.get<uint64_t>());
    }
    if (valor.is_number_integer()) {
        return std::to_string(valor.get<int64_t>());
    }
    if (valor.is_boolean()) {
        return valor.get<bool>() ? "true" : "false";
    }
    if (valor.is_null()) {
        return "null";
    }
    return dump_json(valor, false);
}

std::string format_printf(std::string_view format, const std::vector<Variant>& args) {
    std::string saida;
    saida.reserve(format.size() + 16);
    std::size_t proximo = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            saida += c;
            ++i;
            continue;
        }
        const std::size_t inicio = i;
        ++i;
        // "%%" gives one percent sign and uses up no argument.
        if (i < format.size() && format[i] == '%') {
            saida += '%';
            ++i;
            continue;
        }
        Formato e;
        // Flags may come in any order and repeat; a leading 0 is taken here, so it does not count
        // as part of the width.
        for (; i < format.size(); ++i) {
            const char f = format[i];
            if (f == '-') {
                e.left = true;
            } else if (f == '+') {
                e.plus = true;
            } else if (f == ' ') {
                e.space = true;
            } else if (f == '0') {
                e.zero = true;
            } else {
                break;
            }
        }
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            // Clamped at each digit so the number cannot overflow: "%99999d" goes 9, 99, 256 and
            // stays there.
            e.width = std::min(MAX_WIDTH, e.width * 10 + (format[i] - '0'));
            ++i;
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            e.precision = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                e.precision = std::min(MAX_WIDTH, e.precision * 10 + (format[i] - '0'));
                ++i;
            }
        }
        // The pattern ended inside a specifier, as in "50%"; the tail is kept as written.
        if (i >= format.size()) {
            saida.append(format.substr(inicio));
            break;
        }
        e.conv = format[i];
        ++i;
        const bool conhecida = e.conv == 's' || e.conv == 'd' || e.conv == 'i' || e.conv == 'f' || e.conv == 'x';
        // An unknown letter takes no argument, so later specifiers still get theirs.
        if (!conhecida) {
            saida.append(format.substr(inicio, i - inicio));
            continue;
        }
        // "%d" without an argument left gives "%!d(MISSING)".
        if (proximo >= args.size()) {
            saida += "%!";
            saida += e.conv;
            saida += "(MISSING)";
            continue;
        }
        const Variant& arg = args[proximo++];
        switch (e.conv) {
        case 's':
            saida += format_text(variant_to_text(arg), e);
            break;
        case 'd':
        case 'i':
        case 'x': {
            int64_t n = 0;
            double d = 0.0;
            if (to_integer(arg, n)) {
                saida += format_int(n, e, e.conv == 'x');
            } else if (to_real(arg, d) && std::isfinite(d)) {
                saida += format_int(*as_int(Variant(d)), e, e.conv == 'x');
            } else {
                // Not a number: its text is shown instead, where a precision cuts the text and the
                // zero flag has no effect.
                saida += format_text(variant_to_text(arg), e);
            }
            break;
        }
        case 'f': {
            double d = 0.0;
            if (to_real(arg, d)) {
                saida += format_real(d, e);
            } else {
                saida += format_text(variant_to_text(arg), e);
            }
            break;
        }
        default:
            break;
        }
    }
    // Arguments left over are appended: "a" with 1 and 2 gives "a%!(EXTRA 1 2)".
    if (proximo < args.size()) {
        saida += "%!(EXTRA";
        for (std::size_t k = proximo; k < args.size(); ++k) {
            saida += ' ';
            saida += variant_to_text(args[k]);
        }
        saida += ')';
    }
    return saida;
}

}  // namespace engine
