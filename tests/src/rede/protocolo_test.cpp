/*
 * Pins, byte by byte, how intents and frames are packed and unpacked. Both messages start with
 * version byte 3 and store their numbers low byte first. Packing cuts or clamps values to the
 * width of their field, while unpacking answers with an empty dictionary when version, type or
 * length is wrong. Each direction is checked against literal bytes, so a mistake made alike in
 * both would still show, and round trips then check that the two fit together.
 */
#include "src/rede/protocolo.hpp"

#include <gtest/gtest.h>

#include "tests/src/rede/bytes_de_teste.hpp"

namespace {

using engine::Variant;
using teste::dump;
using teste::hex;
using P = Protocolo;

// Builds the dictionary that unpacking must return. An attack uses it too, with the whole id in x
// and 0 in y.
Variant intencao(int64_t tipo, int64_t x, int64_t y) { return Variant{{"tipo", tipo}, {"x", x}, {"y", y}}; }

// Six bytes: version, type, then x and y as 16 bits each. An attack spreads one 32-bit id over
// both fields instead, so 65536 becomes 00 00 in x and 01 00 in y.
TEST(Protocolo, empacotar_intencao) {
    struct Caso { const char* nome; P::Intencao tipo; int64_t x; int64_t y; const char* bytes; };
    // A step keeps the low 16 bits: 40000 is 0x9C40 and goes out as 40 9C. An attack id that does
    // not fit produces no message at all, because a shortened id would point at a different
    // entity.
    const Caso casos[] = {
        {"andar para (-1, -2)", P::ANDAR, -1, -2, "03 00 FF FF FE FF"},
        {"andar nos extremos de s16", P::ANDAR, 32767, -32768, "03 00 FF 7F 00 80"},
        {"andar fora de s16 guarda os 16 bits baixos", P::ANDAR, 40000, -40000, "03 00 40 9C C0 63"},
        {"parar", P::PARAR, 0, 0, "03 04 00 00 00 00"},
        {"interagir", P::INTERAGIR, 0, 0, "03 03 00 00 00 00"},
        {"habilidade no slot 1", P::HABILIDADE, 1, 0, "03 02 01 00 00 00"},
        {"atacar ninguem para", P::ATACAR, 0, 0, "03 01 00 00 00 00"},
        {"atacar 7", P::ATACAR, 7, 0, "03 01 07 00 00 00"},
        {"atacar o maior id de s16", P::ATACAR, 32767, 0, "03 01 FF 7F 00 00"},
        {"atacar 32768 leva o bit alto em x", P::ATACAR, 32768, 0, "03 01 00 80 00 00"},
        {"atacar 65535", P::ATACAR, 65535, 0, "03 01 FF FF 00 00"},
        {"atacar 65536 leva a metade alta em y", P::ATACAR, 65536, 0, "03 01 00 00 01 00"},
        {"atacar um id grande", P::ATACAR, 0x12345678, 0, "03 01 78 56 34 12"},
        {"atacar o maior id de u32", P::ATACAR, 0xFFFFFFFF, 0, "03 01 FF FF FF FF"},
        {"atacar ignora o y dado", P::ATACAR, 5, 9, "03 01 05 00 00 00"},
        {"atacar um id negativo nao sai", P::ATACAR, -1, 0, ""},
        {"atacar um id alem de u32 nao sai", P::ATACAR, 0x100000000, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(dump(P::empacotar_intencao(c.tipo, c.x, c.y)), c.bytes);
    }
    EXPECT_EQ(dump(P::empacotar_intencao(P::PARAR)), "03 04 00 00 00 00");
}

// Exactly six bytes, version 3 and types 0 to 4 are accepted; everything else gives the empty
// dictionary, so a caller has one thing to test for.
TEST(Protocolo, desempacotar_intencao) {
    const Variant vazio = Variant::object();
    struct Caso { const char* nome; const char* bytes; Variant esperado; };
    // The same bytes read differently by type: FF FF in x is -1 for a skill, but for an attack it
    // is the low half of an unsigned id.
    const Caso casos[] = {
        {"vazia", "", vazio},
        {"5 bytes", "03 00 00 00 00", vazio},
        {"7 bytes", "03 00 00 00 00 00 00", vazio},
        {"versao 2", "02 00 00 00 00 00", vazio},
        {"versao 4", "04 00 00 00 00 00", vazio},
        {"tipo 5", "03 05 00 00 00 00", vazio},
        {"tipo 255", "03 FF 00 00 00 00", vazio},
        {"parar", "03 04 00 00 00 00", intencao(4, 0, 0)},
        {"andar para (-1, -2)", "03 00 FF FF FE FF", intencao(0, -1, -2)},
        {"andar nos extremos", "03 00 FF 7F 00 80", intencao(0, 32767, -32768)},
        {"habilidade com x negativo", "03 02 FF FF 00 00", intencao(2, -1, 0)},
        {"interagir guarda x e y como vieram", "03 03 01 00 02 00", intencao(3, 1, 2)},
        {"atacar 7", "03 01 07 00 00 00", intencao(1, 7, 0)},
        {"atacar 32767", "03 01 FF 7F 00 00", intencao(1, 32767, 0)},
        {"atacar 32768", "03 01 00 80 00 00", intencao(1, 32768, 0)},
        {"atacar 65536", "03 01 00 00 01 00", intencao(1, 65536, 0)},
        {"atacar um id grande", "03 01 78 56 34 12", intencao(1, 0x12345678, 0)},
        {"atacar o maior id de u32", "03 01 FF FF FF FF", intencao(1, 0xFFFFFFFF, 0)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(P::desempacotar_intencao(hex(c.bytes)), c.esperado);
    }
}

TEST(Protocolo, o_id_do_ataque_vai_e_volta_inteiro) {
    // The ids sit on both sides of bit 15, bit 16 and bit 31, where reading either half as a
    // signed number would change the result.
    for (int64_t id : {int64_t{1}, int64_t{32767}, int64_t{32768}, int64_t{40000}, int64_t{65535},
                       int64_t{65536}, int64_t{1} << 31, int64_t{0xFFFFFFFF}}) {
        SCOPED_TRACE(id);
        const Variant lida = P::desempacotar_intencao(P::empacotar_intencao(P::ATACAR, id));
        EXPECT_EQ(engine::read_int(lida, "x"), id);
        // The high half of the id travels in the y field and must not show up there after
        // unpacking.
        EXPECT_EQ(engine::read_int(lida, "y"), 0);
    }
}

// An entity with all the fields that a record carries; tests erase or add keys to get the odd
// cases.
Variant registro(int64_t id, int64_t x, int64_t y, int64_t vida, int64_t vida_max, int64_t rumo, int64_t bandeiras,
                 int64_t especie) {
    return Variant{{"id", id}, {"casa", engine::make_cell(x, y)}, {"vida", vida}, {"vida_max", vida_max},
                   {"rumo", rumo}, {"bandeiras", bandeiras}, {"especie", especie}};
}

// The layout is version, a 32-bit tick, a 16-bit count, 15 bytes for each record, a second 16-bit
// count and 4 bytes for each vanished id. With both lists empty that is 1 + 4 + 2 + 2 = 9 bytes.
TEST(Protocolo, empacotar_quadro) {
    Variant sem_especie = registro(2, 0, 0, 0, 0, 0, 0, 0);
    sem_especie.erase("especie");
    Variant sem_casa = registro(3, 0, 0, 1, 1, 0, 0, 5);
    sem_casa.erase("casa");
    Variant com_outras_chaves = registro(4, 1, 1, 1, 1, 1, 1, 1);
    com_outras_chaves["detalhes"] = Variant{{"nome", "x"}};
    com_outras_chaves["admin_hidden"] = true;
    // Text where a number or a cell belongs reads as if the key were absent, while 7.9 is a number
    // and is cut to 7. An absent species is sent as FF, which keeps it apart from species 0.
    const Variant tipos_errados = Variant{{"id", "9"}, {"casa", "perto"}, {"vida", 7.9}, {"especie", "lobo"}};

    struct Caso { const char* nome; Variant entidades; int64_t tique; Variant sumiram; const char* bytes; };
    // Health is clamped, so 70000 becomes FF FF and -5 becomes 0; wrapping would show a strong
    // creature as nearly dead. The other fields keep their low bits: direction 259 goes out as 03
    // and x 65537 as 1.
    const Caso casos[] = {
        {"vazio tem 9 bytes", Variant::array(), 0x01020304, Variant::array(), "03 04 03 02 01 00 00 00 00"},
        {"tique alem de 32 bits", Variant::array(), 0x100000005, Variant::array(), "03 05 00 00 00 00 00 00 00"},
        {"um registro completo", Variant::array({registro(0x01020304, -1, 2, 100, 250, 3, 5, 38)}), 7,
         Variant::array(),
         "03 07 00 00 00 01 00  04 03 02 01 FF FF 02 00 64 00 FA 00 03 05 26  00 00"},
        {"vida acima de 65535 e vida maxima negativa", Variant::array({registro(1, 0, 0, 70000, -5, 0, 0, 0)}), 0,
         Variant::array(), "03 00 00 00 00 01 00  01 00 00 00 00 00 00 00 FF FF 00 00 00 00 00  00 00"},
        {"sem especie", Variant::array({sem_especie}), 0, Variant::array(),
         "03 00 00 00 00 01 00  02 00 00 00 00 00 00 00 00 00 00 00 00 00 FF  00 00"},
        {"sem casa", Variant::array({sem_casa}), 0, Variant::array(),
         "03 00 00 00 00 01 00  03 00 00 00 00 00 00 00 01 00 01 00 00 00 05  00 00"},
        {"dicionario vazio", Variant::array({Variant::object()}), 0, Variant::array(),
         "03 00 00 00 00 01 00  00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF  00 00"},
        {"chaves alheias ignoradas", Variant::array({com_outras_chaves}), 0, Variant::array(),
         "03 00 00 00 00 01 00  04 00 00 00 01 00 01 00 01 00 01 00 01 01 01  00 00"},
        {"tipos errados leem como ausentes", Variant::array({tipos_errados}), 0, Variant::array(),
         "03 00 00 00 00 01 00  00 00 00 00 00 00 00 00 07 00 00 00 00 00 FF  00 00"},
        {"bytes guardam os 8 bits baixos, ids e casas os seus", Variant::array({registro(0x1FFFFFFFF, 65537, -65537,
                                                                                        1, 1, 259, 257, 511)}),
         0, Variant::array(), "03 00 00 00 00 01 00  FF FF FF FF 01 00 FF FF 01 00 01 00 03 01 FF  00 00"},
        {"ids que sumiram na ordem dada", Variant::array(), 1, Variant::array({9, 1, 0xFFFFFFFF}),
         "03 01 00 00 00 00 00  03 00  09 00 00 00  01 00 00 00  FF FF FF FF"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The expected text has extra spaces between its groups, so it goes through hex and dump
        // to come out in the same form as the result.
        EXPECT_EQ(dump(P::empacotar_quadro(c.entidades, c.tique, c.sumiram)), dump(hex(c.bytes)));
    }
    EXPECT_EQ(dump(P::empacotar_quadro(Variant::array(), 0)), "03 00 00 00 00 00 00 00 00");
}

TEST(Protocolo, empacotar_quadro_em_ordem_com_registros_tipados) {
    const P::Registro a{.id = 1, .casa_x = 2, .casa_y = 3, .vida = 4, .vida_max = 5, .rumo = 1, .bandeiras = 2,
                        .especie = 0};
    // Names the id alone; the other fields keep their defaults, and the unset species must come
    // out as FF.
    const P::Registro b{.id = 6};
    const std::vector<P::Registro> registros{a, b};
    const std::vector<int64_t> sumiram{8};
    const Variant como_dicionarios = Variant::array({a.para_variant(), b.para_variant()});
    // The typed overload and the one taking dictionaries must give the same bytes, or the frame
    // would depend on which one the caller picked.
    EXPECT_EQ(dump(P::empacotar_quadro(registros, 3, sumiram)),
              dump(P::empacotar_quadro(como_dicionarios, 3, Variant::array({8}))));
    EXPECT_EQ(dump(P::empacotar_quadro(registros, 3, sumiram)),
              dump(hex("03 03 00 00 00 02 00  01 00 00 00 02 00 03 00 04 00 05 00 01 02 00"
                       "  06 00 00 00 00 00 00 00 00 00 00 00 00 00 FF  01 00  08 00 00 00")));
}

// The length must match the counts exactly: one record and one id need 9 + 15 + 4 = 28 bytes, and
// a byte more or less rejects the whole frame.
TEST(Protocolo, desempacotar_quadro) {
    const Variant vazio = Variant::object();
    const Variant um = Variant{{"tique", 7},
                               {"entidades", Variant::array({registro(0x01020304, -1, 2, 100, 250, 3, 5, 38)})},
                               {"sumiram", Variant::array({9})}};
    // The tick is read as unsigned, so four FF bytes give 4294967295 and not -1.
    const Variant nada = Variant{{"tique", 0xFFFFFFFF}, {"entidades", Variant::array()}, {"sumiram", Variant::array()}};
    struct Caso { const char* nome; const char* bytes; Variant esperado; };
    const Caso casos[] = {
        {"vazio", "", vazio},
        {"8 bytes", "03 00 00 00 00 00 00 00", vazio},
        {"o menor quadro", "03 FF FF FF FF 00 00 00 00", nada},
        {"versao 2", "02 00 00 00 00 00 00 00 00", vazio},
        {"versao 4", "04 00 00 00 00 00 00 00 00", vazio},
        {"um byte a mais", "03 00 00 00 00 00 00 00 00 00", vazio},
        {"registro e id",
         "03 07 00 00 00 01 00  04 03 02 01 FF FF 02 00 64 00 FA 00 03 05 26  01 00  09 00 00 00", um},
        {"registro e id com um byte a mais",
         "03 07 00 00 00 01 00  04 03 02 01 FF FF 02 00 64 00 FA 00 03 05 26  01 00  09 00 00 00 00", vazio},
        {"contagem de registros sem os registros", "03 00 00 00 00 01 00 00 00", vazio},
        {"registro sem a contagem de ids", "03 00 00 00 00 01 00  04 03 02 01 FF FF 02 00 64 00 FA 00 03 05 26",
         vazio},
        {"ids a mais do que os bytes guardam", "03 00 00 00 00 00 00  02 00  09 00 00 00", vazio},
        {"ids a menos do que os bytes guardam", "03 00 00 00 00 00 00  01 00  09 00 00 00 0A 00 00 00", vazio},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(P::desempacotar_quadro(hex(c.bytes)), c.esperado);
    }
}

TEST(Protocolo, quadro_vai_e_volta) {
    // The values sit at the limits of their fields. Anything beyond them would be clamped or cut
    // when packed and could not come back equal.
    const Variant entidades = Variant::array({registro(1, -32768, 32767, 65535, 0, 3, 7, 40),
                                              registro(0xFFFFFFFF, 0, -1, 0, 65535, 0, 0, 255)});
    const Variant sumiram = Variant::array({4, 5});
    const Variant lido = P::desempacotar_quadro(P::empacotar_quadro(entidades, 123456, sumiram));
    EXPECT_EQ(lido, (Variant{{"tique", 123456}, {"entidades", entidades}, {"sumiram", sumiram}}));
}

TEST(Protocolo, contagens_alem_de_16_bits_ficam_no_teto) {
    // In a 16-bit count 70000 would wrap to 4464. The count stops at 65535 instead, and the list
    // is cut to match; writing all the ids would make the length disagree with the count, and
    // unpacking would refuse the frame.
    const std::vector<int64_t> muitos(70000, 1);
    const P::Bytes bytes = P::empacotar_quadro(std::span<const P::Registro>{}, 0, muitos);
    EXPECT_EQ(bytes.size(), 9u + 4u * 65535u);
    const Variant lido = P::desempacotar_quadro(bytes);
    EXPECT_EQ(engine::read_array(lido, "sumiram").size(), 65535u);
}

TEST(Protocolo, registro_de_dicionario) {
    const Variant d = Variant{{"id", 5}, {"casa", engine::make_cell(-3, 4)}, {"vida", 10}, {"vida_max", 20},
                              {"rumo", 2}, {"bandeiras", 1}, {"especie", 39}, {"admin_hidden", true},
                              {"admin_owner", 7}};
    // The record also takes admin_hidden as oculto and admin_owner as dono, although the 15 bytes
    // of a packed record have no place for either.
    const P::Registro r = P::Registro::de(d);
    EXPECT_EQ(r.id, 5);
    EXPECT_EQ(r.casa_x, -3);
    EXPECT_EQ(r.casa_y, 4);
    EXPECT_EQ(r.vida, 10);
    EXPECT_EQ(r.vida_max, 20);
    EXPECT_EQ(r.rumo, 2);
    EXPECT_EQ(r.bandeiras, 1);
    EXPECT_EQ(r.especie, 39);
    EXPECT_TRUE(r.oculto);
    EXPECT_EQ(r.dono, 7);
    // Something that is no dictionary gives a record of defaults instead of failing, with its
    // species set to NENHUMA.
    const P::Registro nada = P::Registro::de(Variant::array());
    EXPECT_EQ(nada.especie, Catalogo::NENHUMA);
    EXPECT_FALSE(nada.oculto);
}

}  // namespace
