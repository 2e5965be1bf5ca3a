/*
 * Converts two messages, an intent and a frame of entity states, to a compact little-endian byte
 * form and back. Packing goes through Escrita, which appends fields to a buffer; unpacking goes
 * through Leitura, which does not check bounds, so the unpacking methods verify length and version
 * first and answer a mismatch with an empty object. Registro stands between the loose values and
 * the bytes of one entity. The bytes carry no field names or types, so the writer and reader of a
 * message must change together.
 */
#include "src/rede/protocolo.hpp"

#include <algorithm>

using engine::Variant;

namespace {

constexpr int64_t MAIOR_ID = 0xFFFFFFFF;  // the frame's u32 id field
constexpr int64_t MAIOR_VIDA = 0xFFFF;

// Writes little-endian fields at the end of a buffer.
class Escrita final {
public:
    explicit Escrita(Protocolo::Bytes& destino) : _destino(destino) {}

    // Keeps the low byte only, so a negative value travels in two's complement: -2 written as a
    // u16 goes out as FE FF, and s16 reads it back as -2.
    void u8(int64_t v) { _destino.push_back(static_cast<uint8_t>(v & 0xFF)); }
    void u16(int64_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(int64_t v) {
        u16(v);
        u16(v >> 16);
    }

private:
    Protocolo::Bytes& _destino;
};

// Reads little-endian fields; the caller has checked the length first.
class Leitura final {
public:
    explicit Leitura(std::span<const uint8_t> origem) : _origem(origem) {}

    int64_t u8() { return _origem[_pos++]; }
    int64_t u16() {
        // The low byte is read in its own statement because the operands of | have no fixed order
        // of evaluation.
        const int64_t baixo = u8();
        return baixo | (u8() << 8);
    }
    int64_t s16() { return static_cast<int16_t>(static_cast<uint16_t>(u16())); }
    int64_t u32() {
        const int64_t baixo = u16();
        return baixo | (u16() << 16);
    }

private:
    std::span<const uint8_t> _origem;
    std::size_t _pos = 0;
};

// Writes 4 + 4 * 2 + 3 = 15 bytes in the order ler_registro reads them; BYTES_POR_ENTIDADE must
// match, since desempacotar_quadro finds the removed ids with it.
void escrever_registro(Escrita& e, const Protocolo::Registro& r) {
    e.u32(r.id);
    e.u16(r.casa_x);
    e.u16(r.casa_y);
    // Clamped, not masked: a value of 70000 goes out as 65535, where masking would leave 4464.
    e.u16(std::clamp<int64_t>(r.vida, 0, MAIOR_VIDA));
    e.u16(std::clamp<int64_t>(r.vida_max, 0, MAIOR_VIDA));
    e.u8(r.rumo);
    e.u8(r.bandeiras);
    e.u8(r.especie);
}

Variant ler_registro(Leitura& l) {
    Protocolo::Registro r;
    r.id = l.u32();
    r.casa_x = l.s16();
    r.casa_y = l.s16();
    r.vida = l.u16();
    r.vida_max = l.u16();
    r.rumo = l.u8();
    r.bandeiras = l.u8();
    r.especie = l.u8();
    return r.para_variant();
}

std::size_t contagem(std::size_t tamanho) {
    return std::min(tamanho, static_cast<std::size_t>(Protocolo::MAIOR_CONTAGEM));
}

}  // namespace

Protocolo::Registro Protocolo::Registro::de(const Variant& entidade) {
    Registro r;
    r.id = engine::read_int(entidade, "id");
    if (const Variant* casa = engine::field(entidade, "casa")) {
        r.casa_x = engine::read_int(*casa, "x");
        r.casa_y = engine::read_int(*casa, "y");
    }
    r.vida = engine::read_int(entidade, "vida");
    r.vida_max = engine::read_int(entidade, "vida_max");
    r.rumo = engine::read_int(entidade, "rumo");
    r.bandeiras = engine::read_int(entidade, "bandeiras");
    r.especie = engine::read_int(entidade, "especie", Catalogo::NENHUMA);
    r.oculto = engine::read_bool(entidade, "admin_hidden");
    r.dono = engine::read_int(entidade, "admin_owner");
    return r;
}

Variant Protocolo::Registro::para_variant() const {
    Variant v = Variant::object();
    v["id"] = id;
    v["casa"] = engine::make_cell(casa_x, casa_y);
    v["vida"] = vida;
    v["vida_max"] = vida_max;
    v["rumo"] = rumo;
    v["bandeiras"] = bandeiras;
    v["especie"] = especie;
    return v;
}

Protocolo::Bytes Protocolo::empacotar_intencao(Intencao tipo, int64_t alvo_x, int64_t alvo_y) {
    // An attack target is one 32-bit id carried in alvo_x; the alvo_y passed in is ignored and
    // replaced by the id's upper half. Id 70000 goes out as 4464 and 1, and an id that does not
    // fit gives an empty buffer.
    if (tipo == ATACAR) {
        if (alvo_x < 0 || alvo_x > MAIOR_ID) {
            return {};
        }
        alvo_y = alvo_x >> 16;
    }
    Bytes bytes;
    bytes.reserve(BYTES_POR_INTENCAO);
    Escrita e(bytes);
    e.u8(VERSAO);
    e.u8(tipo);
    e.u16(alvo_x);
    e.u16(alvo_y);
    return bytes;
}

Variant Protocolo::desempacotar_intencao(std::span<const uint8_t> bytes) {
    if (bytes.size() != BYTES_POR_INTENCAO || bytes[0] != VERSAO || bytes[1] > PARAR) {
        return Variant::object();
    }
    Leitura l(bytes);
    l.u8();
    const int64_t tipo = l.u8();
    int64_t x = l.s16();
    int64_t y = l.s16();
    if (tipo == ATACAR) {
        // s16 has extended the sign, so both halves are masked before joining: the low half of id
        // 40000 reads as -25536, and unmasked its sign bits would overwrite the upper half.
        x = (x & 0xFFFF) | ((y & 0xFFFF) << 16);
        y = 0;
    }
    Variant intencao = Variant::object();
    intencao["tipo"] = tipo;
    intencao["x"] = x;
    intencao["y"] = y;
    return intencao;
}

Protocolo::Bytes Protocolo::empacotar_quadro(const Variant& entidades, int64_t tique, const Variant& sumiram) {
    std::vector<Registro> registros;
    if (entidades.is_array()) {
        registros.reserve(entidades.size());
        for (const Variant& entidade : entidades) {
            registros.push_back(Registro::de(entidade));
        }
    }
    std::vector<int64_t> ids;
    if (sumiram.is_array()) {
        ids.reserve(sumiram.size());
        for (const Variant& id : sumiram) {
            ids.push_back(engine::as_int(id).value_or(0));
        }
    }
    return empacotar_quadro(std::span<const Registro>(registros), tique, std::span<const int64_t>(ids));
}

Protocolo::Bytes Protocolo::empacotar_quadro(std::span<const Registro> entidades, int64_t tique,
                                             std::span<const int64_t> sumiram) {
    const std::size_t n = contagem(entidades.size());
    const std::size_t m = contagem(sumiram.size());
    Bytes bytes;
    // The fixed fields take 1 + 4 + 2 + 2 = 9 bytes, the second count included, so two entities
    // and three removed ids make 9 + 30 + 12 = 51.
    bytes.reserve(CABECALHO_DO_QUADRO + BYTES_POR_ENTIDADE * n + 4 * m);
    Escrita e(bytes);
    e.u8(VERSAO);
    e.u32(tique);
    e.u16(static_cast<int64_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        escrever_registro(e, entidades[i]);
    }
    e.u16(static_cast<int64_t>(m));
    for (std::size_t i = 0; i < m; ++i) {
        e.u32(sumiram[i]);
    }
    return bytes;
}

Variant Protocolo::desempacotar_quadro(std::span<const uint8_t> bytes) {
    if (bytes.size() < CABECALHO_DO_QUADRO || bytes[0] != VERSAO) {
        return Variant::object();
    }
    Leitura l(bytes);
    l.u8();
    const int64_t tique = l.u32();
    const std::size_t n = static_cast<std::size_t>(l.u16());
    const std::size_t ate_m = CABECALHO_DO_QUADRO + BYTES_POR_ENTIDADE * n;
    // n comes from the bytes themselves, so the length is tested before the count at ate_m - 2 is
    // read.
    if (bytes.size() < ate_m) {
        return Variant::object();
    }
    // The removed-id count sits right after the records; check the exact size
    // before building anything, so a bad frame costs no allocation.
    const std::size_t m = bytes[ate_m - 2] | (static_cast<std::size_t>(bytes[ate_m - 1]) << 8);
    if (bytes.size() != ate_m + 4 * m) {
        return Variant::object();
    }
    Variant registros = Variant::array();
    for (std::size_t i = 0; i < n; ++i) {
        registros.push_back(ler_registro(l));
    }
    // The count was already taken from its place above; this read only moves the reader on to the
    // ids.
    l.u16();
    Variant ids = Variant::array();
    for (std::size_t i = 0; i < m; ++i) {
        ids.push_back(l.u32());
    }
    Variant quadro = Variant::object();
    quadro["tique"] = tique;
    quadro["entidades"] = std::move(registros);
    quadro["sumiram"] = std::move(ids);
    return quadro;
}
