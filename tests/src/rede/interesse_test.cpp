/*
 * Checks which bodies an observer is shown and what has to be sent as that view changes. Bodies
 * are first filtered by hidden flag, radius and cap, then compared with the set known from the
 * previous call, which yields the records to send, the ids that vanished and the new known set.
 * That new set has to be passed to the next call, since it holds both the signatures and any
 * repeats still due. Many checks run the same data through a dictionary form and a typed form,
 * which must agree except that removals follow the known set's order in the first and ascending
 * ids in the second.
 */
#include "src/rede/interesse.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Variant;
using Celula = Interesse::Celula;
using Registro = Protocolo::Registro;

// Builds a body with every field the tests compare at a fixed value, so a test that changes one
// key knows that key alone caused the result. The coordinates are int64_t so that the extreme
// values some tests use arrive uncut. The hidden flag and its owner are left out, and a body
// without them counts as visible.
Variant corpo(int64_t id, int64_t x, int64_t y, int64_t vida = 10) {
    return Variant{{"id", id},   {"casa", engine::make_cell(x, y)}, {"vida", vida}, {"vida_max", 10},
                   {"rumo", 0},  {"bandeiras", 0},                 {"especie", 23}};
}

// Keeps the order of the records instead of sorting, so comparing the result with a list checks
// the order as well as the membership.
std::vector<int64_t> ids_de(const Variant& registros) {
    std::vector<int64_t> ids;
    for (const Variant& r : registros) {
        ids.push_back(engine::read_int(r, "id"));
    }
    return ids;
}

std::vector<int64_t> ids_de(const std::vector<Registro>& registros) {
    std::vector<int64_t> ids;
    for (const Registro& r : registros) {
        ids.push_back(r.id);
    }
    return ids;
}

// Converts the dictionary bodies through Registro::de, so both forms are tested on the same data
// and a difference can't come from two hand-written lists.
std::vector<Registro> tipados(const Variant& registros) {
    std::vector<Registro> r;
    for (const Variant& d : registros) {
        r.push_back(Registro::de(d));
    }
    return r;
}

// The range is a square, tested on each axis by itself: (-30, -30) is still in view although its
// straight-line distance is over 42, while (30, -31) is out because one axis passes 30.
TEST(Interesse, o_raio_inclui_a_borda) {
    struct Caso { const char* nome; Celula quem_ve; int64_t dx; int64_t dy; bool visivel; };
    const Caso casos[] = {
        {"mesma casa", {0, 0}, 0, 0, true},
        {"30 a leste", {0, 0}, 30, 0, true},
        {"30 a oeste com 30 ao norte", {0, 0}, -30, -30, true},
        {"30 ao sul com 17 a oeste", {0, 0}, -17, 30, true},
        {"31 a leste", {0, 0}, 31, 0, false},
        {"31 ao norte", {0, 0}, 0, -31, false},
        {"31 nos dois eixos", {0, 0}, 31, 31, false},
        {"30 e 31", {0, 0}, 30, -31, false},
        {"longe da origem, 30", {1000, -500}, -30, 29, true},
        {"longe da origem, 31", {1000, -500}, 5, 31, false},
        {"coordenada absurda", {0, 0}, INT64_MAX, 0, false},
        {"coordenada absurda negativa", {0, 0}, 0, INT64_MIN, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // An extreme offset is used as the coordinate itself instead of being added to the
        // observer's cell, which keeps signed overflow out of the test. The range check then has
        // to cope with the full int64_t span.
        const bool absurda = c.dx == INT64_MAX || c.dy == INT64_MIN;
        const int64_t x = absurda ? c.dx : c.quem_ve.x + c.dx;
        const int64_t y = absurda ? c.dy : c.quem_ve.y + c.dy;
        const Variant entidades = Variant::array({corpo(7, x, y)});
        EXPECT_EQ(Interesse::visiveis(c.quem_ve, entidades).size(), c.visivel ? 1u : 0u);
        EXPECT_EQ(Interesse::visiveis(c.quem_ve, tipados(entidades)).size(), c.visivel ? 1u : 0u);
    }
}

// A body without a cell is treated as standing at (0, 0). Observers at x = 30 and x = 31 pin that
// down, since they sit on either side of the radius.
TEST(Interesse, sem_casa_conta_como_a_origem) {
    Variant sem_casa = corpo(1, 0, 0);
    sem_casa.erase("casa");
    EXPECT_EQ(Interesse::visiveis({30, 0}, Variant::array({sem_casa})).size(), 1u);
    EXPECT_EQ(Interesse::visiveis({31, 0}, Variant::array({sem_casa})).size(), 0u);
}

TEST(Interesse, ate_o_teto_fica_a_ordem_de_entrada) {
    Variant entidades = Variant::array();
    std::vector<int64_t> esperados;
    for (int64_t i = 0; i < Interesse::TETO_POR_QUADRO; ++i) {
        // The x values run 30, 29, ... 0 and start again at 30, so a sort by distance would
        // visibly reorder the list. With the cap reached but not passed, the input order must
        // survive.
        entidades.push_back(corpo(i + 1, 30 - (i % 31), 0));  // far ones first
        esperados.push_back(i + 1);
    }
    entidades.push_back(corpo(999, 31, 0));  // out of range: not counted against the cap
    EXPECT_EQ(ids_de(Interesse::visiveis({0, 0}, entidades)), esperados);
    EXPECT_EQ(ids_de(Interesse::visiveis({0, 0}, tipados(entidades))), esperados);
}

// With 121 bodies in range and room for 120, the one dropped is the farthest, not the last in the
// list. Body 500 stands at (25, -3) while the others stay within 10 columns and 6 rows, so it goes
// even though it comes first.
TEST(Interesse, o_corpo_121_fica_de_fora_e_sumiu) {
    Variant entidades = Variant::array({corpo(500, 25, -3)});  // the farthest comes first
    for (int64_t i = 0; i < 120; ++i) {
        entidades.push_back(corpo(i + 1, i % 11, -(i % 7)));
    }
    const Variant vistos = Interesse::visiveis({0, 0}, entidades);
    ASSERT_EQ(vistos.size(), 120u);
    int64_t anterior = 0;
    for (const Variant& r : vistos) {
        EXPECT_NE(engine::read_int(r, "id"), 500);
        const Variant casa = engine::read_dict(r, "casa");
        const int64_t d = Interesse::distancia({0, 0}, engine::read_int(casa, "x"), engine::read_int(casa, "y"));
        EXPECT_GE(d, anterior);  // nearest first once the cap cuts
        anterior = d;
    }
    EXPECT_EQ(ids_de(Interesse::visiveis({0, 0}, tipados(entidades))), ids_de(vistos));

    // The known set is built from all 121 bodies, before the cut. A body pushed out by the cap is
    // then reported as vanished just like one that walked away, and the other 120 are not sent
    // because their signatures match.
    const Variant antes = engine::read_dict(Interesse::mudaram(entidades, Variant::object()), "agora");
    const Variant m = Interesse::mudaram(vistos, antes);
    EXPECT_EQ(engine::read_array(m, "sumiram"), Variant::array({500}));
    EXPECT_TRUE(engine::read_array(m, "mandar").empty());

    const Interesse::Mudanca t = Interesse::mudaram(tipados(vistos), Interesse::mudaram(tipados(entidades), {}).agora);
    EXPECT_EQ(t.sumiram, std::vector<int64_t>{500});
    EXPECT_TRUE(t.mandar.empty());
}

TEST(Interesse, teto_e_raio_dados) {
    const Variant entidades = Variant::array({corpo(1, 3, 0), corpo(2, 1, 0), corpo(3, 2, 0), corpo(4, 1, 1)});
    // Radius 2 removes body 1 at x = 3. Of the three left, the cap of 2 keeps body 2 at (1, 0) and
    // body 4 at (1, 1), and drops body 3 at (2, 0) although it comes before 4 in the list.
    EXPECT_EQ(ids_de(Interesse::visiveis({0, 0}, entidades, 2, 2)), (std::vector<int64_t>{2, 4}));
    EXPECT_EQ(ids_de(Interesse::visiveis({0, 0}, tipados(entidades), 2, 2)), (std::vector<int64_t>{2, 4}));
    // A cap of 0 shows nobody, and an object given in place of the array reads as an empty list.
    EXPECT_TRUE(Interesse::visiveis({0, 0}, entidades, 5, 0).empty());
    EXPECT_TRUE(Interesse::visiveis({0, 0}, Variant::object()).empty());
}

// Walks the dictionary form through first sight, no change and a departure. The known set is an
// object keyed by the id as text, and feeding it back with the same bodies must send nothing and
// return an equal set.
TEST(Interesse, mudaram) {
    const Variant tres = Variant::array({corpo(1, 0, 0), corpo(2, 1, 1), corpo(3, 2, 2)});
    const Variant primeiro = Interesse::mudaram(tres, Variant::object());
    EXPECT_EQ(ids_de(engine::read_array(primeiro, "mandar")), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_TRUE(engine::read_array(primeiro, "sumiram").empty());
    const Variant agora = engine::read_dict(primeiro, "agora");
    ASSERT_EQ(agora.size(), 3u);
    EXPECT_TRUE(agora.contains("1") && agora.contains("2") && agora.contains("3"));

    const Variant de_novo = Interesse::mudaram(tres, agora);
    EXPECT_TRUE(engine::read_array(de_novo, "mandar").empty());
    EXPECT_TRUE(engine::read_array(de_novo, "sumiram").empty());
    EXPECT_EQ(engine::read_dict(de_novo, "agora"), agora);

    const Variant sem_o_primeiro = Variant::array({corpo(2, 1, 1), corpo(3, 2, 2)});
    const Variant sumiu = Interesse::mudaram(sem_o_primeiro, agora);
    EXPECT_TRUE(engine::read_array(sumiu, "mandar").empty());
    EXPECT_EQ(engine::read_array(sumiu, "sumiram"), Variant::array({1}));

    // Vanished ids come in the order of the known set.
    const Variant antes = Variant{{"9", 1}, {"4", 2}, {"7", 3}};
    // The keys are text but the removals come back as integers, in insertion order and not sorted:
    // 9, 4, 7.
    EXPECT_EQ(engine::read_array(Interesse::mudaram(Variant::array(), antes), "sumiram"), Variant::array({9, 4, 7}));
}

// Only what changes from frame to frame enters the signature. A new maximum health, species or
// details leaves it the same, so such a change alone doesn't cause a record to be sent.
TEST(Interesse, a_assinatura_ve_casa_vida_rumo_e_bandeiras) {
    const Variant base = corpo(1, 5, 5);
    struct Caso { const char* chave; Variant valor; bool manda; };
    const Caso casos[] = {
        {"casa", engine::make_cell(5, 6), true},
        {"casa", engine::make_cell(6, 5), true},
        {"vida", 9, true},
        {"rumo", 2, true},
        {"bandeiras", 2, true},
        {"vida_max", 99, false},
        {"especie", 40, false},
        {"detalhes", Variant{{"nome", "outro"}}, false},
    };
    const Variant agora = engine::read_dict(Interesse::mudaram(Variant::array({base}), Variant::object()), "agora");
    Interesse::Conhecidos conhecidos = Interesse::mudaram(tipados(Variant::array({base})), {}).agora;
    // Every case starts again from the untouched base and the same known set, so no change carries
    // over into the next case.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        Variant mudado = base;
        mudado[c.chave] = c.valor;
        const Variant m = Interesse::mudaram(Variant::array({mudado}), agora);
        EXPECT_EQ(engine::read_array(m, "mandar").size(), c.manda ? 1u : 0u);
        EXPECT_TRUE(engine::read_array(m, "sumiram").empty());
        EXPECT_EQ(Interesse::mudaram(tipados(Variant::array({mudado})), conhecidos).mandar.size(), c.manda ? 1u : 0u);
    }
}

TEST(Interesse, conhecidos_tipados) {
    // Id 2 appears twice with different health. Both records are sent, so 4 go out, but the known
    // set holds one entry per id, sorted by id, with the signature of the later record.
    const std::vector<Registro> r{{.id = 9}, {.id = 2, .vida = 1}, {.id = 5}, {.id = 2, .vida = 3}};
    const Interesse::Mudanca m = Interesse::mudaram(r, {});
    EXPECT_EQ(m.mandar.size(), 4u);
    ASSERT_EQ(m.agora.size(), 3u);
    EXPECT_EQ(m.agora.itens()[0].first, 2);
    EXPECT_EQ(m.agora.assinatura_de(2), Interesse::assinatura(r[3]));  // the last of a repeated id
    EXPECT_FALSE(m.agora.contem(4));

    const Interesse::Mudanca sem_9 = Interesse::mudaram(std::vector<Registro>{r[1]}, m.agora);
    EXPECT_EQ(sem_9.sumiram, (std::vector<int64_t>{5, 9}));  // ascending id order
    EXPECT_EQ(sem_9.mandar.size(), 1u);  // 2 was last known with the other health
}

TEST(Interesse, mudaram_tipado_mistura_novos_mudados_e_sumidos) {
    const std::vector<Registro> antes_r{{.id = 1}, {.id = 3}, {.id = 5}, {.id = 7}};
    const Interesse::Conhecidos antes = Interesse::mudaram(antes_r, {}).agora;
    // Against the known 1, 3, 5 and 7, body 7 has changed, 2 is new and 3 is the same, so 7 and 2
    // are sent in input order. Bodies 1 and 5 are missing and are reported in ascending order, and
    // the new set is sorted as 2, 3, 7.
    const std::vector<Registro> agora{{.id = 7, .vida = 1}, {.id = 2}, {.id = 3}};
    const Interesse::Mudanca m = Interesse::mudaram(agora, antes);
    EXPECT_EQ(ids_de(m.mandar), (std::vector<int64_t>{7, 2}));
    EXPECT_EQ(m.sumiram, (std::vector<int64_t>{1, 5}));
    ASSERT_EQ(m.agora.size(), 3u);
    EXPECT_EQ(m.agora.itens()[0].first, 2);
    EXPECT_EQ(m.agora.itens()[2].first, 7);
}

// Signatures given per record (the details' own) decide alone: a record
// whose frame fields moved but whose given signature held is not sent.
TEST(Interesse, mudaram_com_assinaturas_dadas_e_esquecer) {
    const std::vector<Registro> r{{.id = 4}, {.id = 1}, {.id = 8}};
    // Signatures pair with records by position: 40 goes with id 4, 10 with id 1 and 80 with id 8.
    // The lookup by id right after shows that sorting the set keeps each pair together.
    const Interesse::Conhecidos antes = Interesse::mudaram(r, std::vector<uint64_t>{40, 10, 80}, {}).agora;
    EXPECT_EQ(antes.assinatura_de(1), 10u);
    const std::vector<Registro> depois{{.id = 4, .casa_x = 3}, {.id = 1}, {.id = 8}};
    const Interesse::Mudanca m = Interesse::mudaram(depois, std::vector<uint64_t>{40, 11, 80}, antes);
    EXPECT_EQ(ids_de(m.mandar), (std::vector<int64_t>{1}));

    Interesse::Conhecidos sabidos = m.agora;
    // Forgetting an id makes its body count as new again. Only 1 stays known here, so the same
    // records and signatures that would otherwise send nothing now send 4 and 8.
    sabidos.esquecer(std::vector<int64_t>{0, 4, 5, 8, 9});  // ids it never held are passed over
    ASSERT_EQ(sabidos.size(), 1u);
    EXPECT_TRUE(sabidos.contem(1));
    EXPECT_EQ(Interesse::mudaram(depois, std::vector<uint64_t>{40, 11, 80}, sabidos).mandar.size(), 2u);
}

// Each change goes again every 2nd tick, 3 times, and a newer change
// restarts the count; a departure repeats the same way as a removal; a full
// resend sends everything and restarts nothing; a still world then sends
// nothing at all. Body 1 walks, 2 stands, 3 leaves on tick 3 and 4 leaves on
// tick 2 and comes back on tick 4.
TEST(Interesse, cada_mudanca_repete_ate_a_janela_e_uma_nova_recomeca) {
    struct Tique {
        int tique;
        int64_t casa_de_1;
        bool tudo;
        std::vector<int64_t> mandar;
        std::vector<int64_t> sumiram;
    };
    // A change goes out once and then up to 3 more times. Body 1's step on tick 6 is sent on 6, 8,
    // 10 and 12, while its first step on tick 1 got only to 3 and 5 before the new one replaced
    // it. Body 3's removal goes on 3, 5, 7 and 9. The full resend on tick 11 uses up none of body
    // 1's repeats, so the one due on 12 still comes.
    const Tique TIQUES[] = {
        {1, 1, false, {1}, {}},        // a step
        {2, 1, false, {}, {4}},
        {3, 1, false, {1}, {3}},       // the step again, 2 ticks after it
        {4, 1, false, {4}, {}},        // 4 is back: new, and its removal no longer repeats
        {5, 1, false, {1}, {3}},
        {6, 2, false, {1, 4}, {}},     // a newer step restarts the count
        {7, 2, false, {}, {3}},
        {8, 2, false, {1, 4}, {}},
        {9, 2, false, {}, {3}},        // 3's last removal
        {10, 2, false, {1, 4}, {}},
        {11, 2, true, {1, 2, 4}, {}},  // a full resend
        {12, 2, false, {1}, {}},       // restarted nothing
        {13, 2, false, {}, {}},
        {14, 2, false, {}, {}},
    };
    const Interesse::Repeticao repetir{2, 3};
    // Gives the bodies present on a tick: 1 and 2 are there throughout, 3 only before tick 3, and
    // 4 is missing on ticks 2 and 3. Tick 0 therefore has all four, which makes it the starting
    // world.
    auto mundo = [](int tique, int64_t casa_de_1) {
        std::vector<Registro> r{{.id = 1, .casa_x = casa_de_1}, {.id = 2}};
        if (tique < 3) {
            r.push_back({.id = 3});
        }
        if (tique < 2 || tique >= 4) {
            r.push_back({.id = 4});
        }
        return r;
    };
    // What a reliable initial world leaves: everything known, nothing to repeat.
    Interesse::Conhecidos sabia = Interesse::mudaram(mundo(0, 0), {}).agora;
    EXPECT_EQ(sabia.por_repetir(), 0u);
    for (const Tique& t : TIQUES) {
        SCOPED_TRACE(t.tique);
        Interesse::Mudanca m = Interesse::mudaram(mundo(t.tique, t.casa_de_1), sabia, repetir, t.tudo);
        EXPECT_EQ(ids_de(m.mandar), t.mandar);
        EXPECT_EQ(m.sumiram, t.sumiram);
        // The returned set carries the repeats still due, so each tick must start from the one
        // before. Reusing an older set would repeat or lose changes.
        sabia = std::move(m.agora);
    }
    EXPECT_EQ(sabia.por_repetir(), 0u);
    EXPECT_EQ(sabia.size(), 3u);

    // Without repetition each change goes once, as the details want it.
    Interesse::Conhecidos uma_vez = Interesse::mudaram(mundo(0, 0), {}).agora;
    // This call takes in body 1's step. The two after it see the same world and must send nothing,
    // whether the default repetition is passed or left out.
    uma_vez = Interesse::mudaram(mundo(1, 1), uma_vez, Interesse::Repeticao{}).agora;
    EXPECT_TRUE(Interesse::mudaram(mundo(1, 1), uma_vez, Interesse::Repeticao{}).mandar.empty());
    EXPECT_TRUE(Interesse::mudaram(mundo(1, 1), uma_vez).mandar.empty());
}

TEST(Interesse, dicionarios_e_tipados_concordam) {
    Variant antes_v = Variant::object();
    Interesse::Conhecidos antes_t;
    for (int rodada = 0; rodada < 20; ++rodada) {
        Variant entidades = Variant::array();
        for (int64_t i = 0; i < 40; ++i) {
            // 37 and 60 share no factor, so the 40 ids of a round are all different. The shift of
            // 11 per round replaces 20 of them with the 20 that were absent, so every round after
            // the first has both arrivals and departures.
            const int64_t id = (i * 37 + rodada * 11) % 60 + 1;
            entidades.push_back(corpo(id, (id + rodada) % 3, 0, (id * rodada) % 4));
        }
        const Variant v = Interesse::mudaram(entidades, antes_v);
        const Interesse::Mudanca t = Interesse::mudaram(tipados(entidades), antes_t);
        EXPECT_EQ(ids_de(engine::read_array(v, "mandar")), ids_de(t.mandar));
        std::vector<int64_t> sumiram_v;
        for (const Variant& id : engine::read_array(v, "sumiram")) {
            sumiram_v.push_back(engine::as_int(id).value_or(-1));
        }
        // The dictionary form lists departures in the order of its known set and the typed form by
        // ascending id, so this side is sorted before the two are compared. The ids to send need
        // no sort, as both forms keep input order.
        std::sort(sumiram_v.begin(), sumiram_v.end());
        EXPECT_EQ(sumiram_v, t.sumiram);
        antes_v = engine::read_dict(v, "agora");
        antes_t = t.agora;
        EXPECT_EQ(antes_v.size(), antes_t.size());
    }
}

// The hidden flag decides, and the owner matters only when it is set. Body 1 is shown to peer 5
// alone, while body 2 has an owner but isn't hidden, so peers 5 and 0 see it too.
TEST(Interesse, ocultos_so_para_o_dono) {
    Variant oculto = corpo(1, 0, 0);
    oculto["admin_hidden"] = true;
    oculto["admin_owner"] = 5;
    Variant marcado_visivel = corpo(2, 0, 0);
    marcado_visivel["admin_hidden"] = false;
    marcado_visivel["admin_owner"] = 6;
    const Variant entidades = Variant::array({oculto, marcado_visivel, corpo(3, 0, 0)});
    EXPECT_EQ(ids_de(Interesse::sem_os_ocultos(entidades, 5)), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(ids_de(Interesse::sem_os_ocultos(entidades, 6)), (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(ids_de(Interesse::sem_os_ocultos(entidades, 0)), (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(ids_de(Interesse::sem_os_ocultos(tipados(entidades), 5)), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(ids_de(Interesse::sem_os_ocultos(tipados(entidades), 6)), (std::vector<int64_t>{2, 3}));
}

// The one-pass form for the tick loop gives what the two steps give.
TEST(Interesse, visiveis_para_um_peer) {
    Variant entidades = Variant::array();
    for (int64_t i = 0; i < 300; ++i) {
        Variant c = corpo(i + 1, (i * 7) % 70 - 35, (i * 13) % 64 - 32);
        c["admin_hidden"] = i % 10 == 0;
        c["admin_owner"] = i % 5 - 1;  // -1 is no peer's
        entidades.push_back(c);
    }
    // Coordinates far beyond any map, which read as equally far.
    constexpr int64_t MAXIMO = std::numeric_limits<int64_t>::max();
    constexpr int64_t MINIMO = std::numeric_limits<int64_t>::min();
    entidades.push_back(corpo(301, MAXIMO, MAXIMO));
    entidades.push_back(corpo(302, MINIMO, 0));
    // Cut to 32 bits, this y would become 5 and bring the body into view of an observer near the
    // origin.
    entidades.push_back(corpo(303, 0, (int64_t{1} << 40) + 5));
    entidades.push_back(corpo(304, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
    const std::vector<Registro> registros = tipados(entidades);
    // Built once and used for every peer, cell, radius and cap below, so a query must not leave
    // anything behind that changes the next one.
    const Interesse::Lugares lugares(registros);
    constexpr int LONGE = std::numeric_limits<int>::max();
    for (int64_t peer : {-1, 0, 1, 2, 3}) {
        for (Celula aqui : {Celula{2, -1}, Celula{-30, 31}, Celula{LONGE, LONGE}}) {
            // The caps of 500 and 1000 exceed the 304 bodies and never cut, while 120 and 3 can.
            // Radius 0 leaves only the observer's own cell, and the largest radius is also tried
            // from a cell at the int limit, where careless sums would overflow.
            for (auto [raio, teto] : {std::pair{30, 120}, std::pair{30, 500}, std::pair{5, 3}, std::pair{0, 120},
                                      std::pair{-1, 120}, std::pair{LONGE, 1000}}) {
                SCOPED_TRACE(testing::Message() << "peer " << peer << " em " << aqui.x << "," << aqui.y << " raio "
                                                << raio << " teto " << teto);
                // The expected list drops hidden bodies before applying the cap. In the other
                // order a hidden body could take one of the places and push out one the peer
                // should see.
                const std::vector<int64_t> esperados =
                    ids_de(Interesse::visiveis(aqui, Interesse::sem_os_ocultos(entidades, peer), raio, teto));
                EXPECT_EQ(ids_de(Interesse::visiveis_para(peer, aqui, lugares, raio, teto)), esperados);
            }
        }
    }
}

}  // namespace
