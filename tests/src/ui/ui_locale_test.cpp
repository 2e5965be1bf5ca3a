/*
 * Exercises UiLocale against a tiny set of catalogues written to a temporary folder, then a text
 * binding inside a scene tree and, on its own, UiKit's digit grouping. The fixture writes the JSON
 * first and hands over the file system afterwards, with "en" as the starting locale; a test
 * changes language through TranslationServer::set_locale. UiLocale, the translation server and the
 * log sink are shared by the whole process, so TearDown puts them back. Tests that need other data
 * call UiLocale::reset() and change the files before the next query, which works because the files
 * are read on demand.
 */
#include "src/ui/ui_locale.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "src/ui/localized_binding.hpp"
#include "src/ui/ui_kit.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

using engine::Variant;

// A small manifest and three catalogues written into a temporary game data
// folder, installed fresh for each test.
class UiLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order of "locales" matters, since a later test expects the catalogues in this order.
        // "aliases" leads from a shown text to its key. "sources" holds the English patterns that
        // a finished sentence is matched against. "parameter_terms" goes by key, then argument
        // index: argument 0 of TEXT_SKILL_UP with the value "sword" is shown as the text of
        // SKILL_SWORD.
        escrever("manifest.json", R"({
            "locales": {"pt_BR": {}, "en": {}, "es": {}},
            "aliases": {"Confirmar": "UI_CONFIRM", "You are dead.": "TEXT_YOU_ARE_DEAD"},
            "sources": {
                "TEXT_GOLD_PICKED": "You picked up %d of %d gold.",
                "TEXT_WEIGHT": "Weight %.1f kg",
                "TEXT_GAVE": "%s gave %s to %s",
                "TEXT_SKILL_UP": "Skill %s raised to %d"
            },
            "resources": {"data/items/hp_potion": {"display_name": "ITEM_HP_POTION_NAME"}},
            "parameter_terms": {"TEXT_SKILL_UP": {"0": {"sword": "SKILL_SWORD"}}}
        })");
        escrever("en.json", R"({
            "UI_CONFIRM": "Confirm", "TEXT_YOU_ARE_DEAD": "You are dead.",
            "TEXT_GOLD_PICKED": "You picked up %d of %d gold.", "TEXT_WEIGHT": "Weight %.1f kg",
            "TEXT_GAVE": "%s gave %s to %s", "TEXT_SKILL_UP": "Skill %s raised to %d",
            "SKILL_SWORD": "Sword", "ITEM_HP_POTION_NAME": "Health potion", "CLASS_MAGE_NAME": "Mage",
            "TEXT_ONLY_ENGLISH": "Only in English", "TEXT_GOLD": "%s gold"
        })");
        escrever("pt_BR.json", R"({
            "UI_CONFIRM": "Confirmar", "TEXT_YOU_ARE_DEAD": "Voce morreu.",
            "TEXT_GOLD_PICKED": "Voce pegou %d de %d de ouro.", "TEXT_WEIGHT": "Peso %.1f kg",
            "TEXT_GAVE": "%s deu %s a %s", "TEXT_SKILL_UP": "Pericia %s subiu para %d",
            "SKILL_SWORD": "Espada", "ITEM_HP_POTION_NAME": "Pocao de vida", "CLASS_MAGE_NAME": "Mago",
            "TEXT_ONLY_ENGLISH": "", "TEXT_GOLD": "%s de ouro"
        })");
        escrever("es.json", R"({"UI_CONFIRM": "Confirmar", "CLASS_MAGE_NAME": "Mago"})");
        fs.add_base(pasta.path());
        UiLocale::set_game_fs(&fs);
        // Drops what an earlier test left loaded, so that the next query reads the files just
        // written.
        UiLocale::reset();
        // The sink captures this fixture and must be removed before the fixture dies, or a later
        // log call would write into a destroyed vector. Each message is copied into a string
        // because the view is only lent for the call.
        engine::Log::set_sink([this](engine::LogLevel, std::string_view m) { avisos.emplace_back(m); });
        engine::TranslationServer::set_locale("en");
    }
    void TearDown() override {
        engine::Log::set_sink({});
        engine::TranslationServer::set_locale("en");
        // fs is a member and is destroyed soon after this, so UiLocale has to let go of the
        // pointer here.
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }
    // Also replaces a file that is already there. Text that UiLocale has already loaded stays in
    // use until reset().
    void escrever(const std::string& nome, const std::string& texto) {
        engine::files::make_dirs(pasta / "data/localization");
        engine::files::write(pasta / ("data/localization/" + nome), texto);
    }

    // Declared before fs, so the folder outlives the file system that reads from it.
    engine::testing::TempFolder pasta;
    engine::GameFs fs;
    std::vector<std::string> avisos;
};

TEST_F(UiLocaleTest, normalize_locale) {
    // The language part decides and the region is dropped when it has no entry: pt_PT lands on
    // pt_BR and es_MX on es. A language absent from the manifest, such as de, ends at en, as does
    // an empty request.
    const std::pair<const char*, const char*> casos[] = {
        {"pt-BR", "pt_BR"}, {"pt", "pt_BR"}, {"pt_PT", "pt_BR"}, {"es_MX", "es"},
        {"es", "es"},       {"en_US", "en"}, {"de_DE", "en"},    {"", "en"},
    };
    for (const auto& [pedido, esperado] : casos) {
        SCOPED_TRACE(pedido);
        EXPECT_EQ(UiLocale::normalize_locale(pedido), esperado);
    }
}

TEST_F(UiLocaleTest, lookup_falls_back_to_english_once_then_unavailable) {
    engine::TranslationServer::set_locale("pt_BR");
    // Installing builds the platform's tables, which already reports what is missing.
    UiLocale::install();
    EXPECT_EQ(std::count(avisos.begin(), avisos.end(), "i18n missing: pt_BR / TEXT_ONLY_ENGLISH"), 1);
    // Cleared so that the comparison further down sees only what the lookups themselves report.
    avisos.clear();
    EXPECT_EQ(UiLocale::text("TEXT_ONLY_ENGLISH"), "Only in English");  // empty counts as missing
    EXPECT_EQ(UiLocale::text("NO_SUCH_KEY"), "Text unavailable.");
    EXPECT_EQ(UiLocale::text("NO_SUCH_KEY"), "Text unavailable.");
    // Three failed pt_BR lookups leave one message. The second NO_SUCH_KEY is not repeated, and
    // TEXT_ONLY_ENGLISH was already reported by install().
    EXPECT_EQ(avisos, (std::vector<std::string>{"i18n missing: pt_BR / NO_SUCH_KEY"}));
    EXPECT_EQ(UiLocale::text("Confirmar"), "Confirmar");  // an alias source resolves its key
    EXPECT_EQ(UiLocale::source("TEXT_WEIGHT"), "Weight %.1f kg");
    EXPECT_EQ(UiLocale::source("UI_CONFIRM"), "Confirm");  // not a source: the English text
    EXPECT_EQ(UiLocale::source("NO_SUCH_KEY"), "Text unavailable.");
}

// Follows a sentence from the sender to the reader. packet() matches the finished English text
// against the source patterns and recovers key and arguments, render() formats them in the current
// locale, attach() stores the packet under "i18n" and event() reads it back. "You picked up 2 of 3
// gold." gives the arguments 2 and 3, which fill "Voce pegou %d de %d de ouro.".
TEST_F(UiLocaleTest, what_the_authority_formats_comes_back_in_the_clients_language) {
    struct Caso {
        const char* nome;
        const char* enviado;
        Variant pacote;
        const char* em_portugues;
    };
    // A decimal comma is accepted on the way in, but the argument is the number 1.5 and prints
    // with a point. In "Ana gave a gift to Bia gave" the first %s stops at the earliest " gave ",
    // and the last one takes the rest, "Bia gave". The packet carries "sword" untranslated; the
    // term is looked up only when rendering, so "axe", which has no entry, appears as it is.
    const Caso casos[] = {
        {"dois inteiros", "You picked up 2 of 3 gold.",
         {{"key", "TEXT_GOLD_PICKED"}, {"args", {2, 3}}}, "Voce pegou 2 de 3 de ouro."},
        {"real com ponto", "Weight 1.5 kg", {{"key", "TEXT_WEIGHT"}, {"args", {1.5}}}, "Peso 1.5 kg"},
        {"real com virgula", "Weight 1,5 kg", {{"key", "TEXT_WEIGHT"}, {"args", {1.5}}}, "Peso 1.5 kg"},
        {"texto o mais curto", "Ana gave a gift to Bia gave",
         {{"key", "TEXT_GAVE"}, {"args", {"Ana", "a gift", "Bia gave"}}}, "Ana deu a gift a Bia gave"},
        {"a propria chave", "UI_CONFIRM", {{"key", "UI_CONFIRM"}, {"args", Variant::array()}}, "Confirmar"},
        {"alias", "You are dead.", {{"key", "TEXT_YOU_ARE_DEAD"}, {"args", Variant::array()}}, "Voce morreu."},
        {"termo traduzido", "Skill sword raised to 11",
         {{"key", "TEXT_SKILL_UP"}, {"args", {"sword", 11}}}, "Pericia Espada subiu para 11"},
        {"termo que nao casa fica", "Skill axe raised to 11",
         {{"key", "TEXT_SKILL_UP"}, {"args", {"axe", 11}}}, "Pericia axe subiu para 11"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Variant p = UiLocale::packet(c.enviado);
        EXPECT_EQ(p, c.pacote);
        engine::TranslationServer::set_locale("pt_BR");
        EXPECT_EQ(UiLocale::render(c.enviado), c.em_portugues);
        const Variant recebido = UiLocale::attach(Variant{{"tipo", "recusa"}, {"texto", c.enviado}});
        EXPECT_EQ(UiLocale::event(recebido), c.em_portugues);
        // Back to English, so each case builds its packet under the same locale as the first.
        engine::TranslationServer::set_locale("en");
    }
    // Integers keep their type through the packet.
    EXPECT_TRUE(UiLocale::packet("You picked up 2 of 3 gold.")["args"][0].is_number_integer());
}

TEST_F(UiLocaleTest, unrecognised_texts_travel_unchanged) {
    // The last text follows TEXT_GOLD_PICKED except that "two" is no integer. One placeholder that
    // does not fit rejects the whole pattern, so no partial packet is made.
    const char* textos[] = {"Ana", "ola pessoal", "You picked up two of 3 gold."};
    for (const char* t : textos) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(UiLocale::packet(t).empty());
        EXPECT_EQ(UiLocale::render(t), t);
        EXPECT_FALSE(UiLocale::attach(Variant{{"texto", t}}).contains("i18n"));
    }
    EXPECT_EQ(UiLocale::render(""), "");
    // Apart from its length this would fit "%s gave %s to %s".
    EXPECT_TRUE(UiLocale::packet(std::string(5000, 'x') + " gave a to b").empty());  // too long to match
    // A broken packet falls back to the text beside it.
    const Variant ruins[] = {
        {{"texto", "Ana"}, {"i18n", "TEXT_GAVE"}},
        {{"texto", "Ana"}, {"i18n", {{"key", ""}}}},
        {{"texto", "Ana"}, {"i18n", {{"key", 7}}}},
    };
    for (const Variant& r : ruins) {
        EXPECT_EQ(UiLocale::event(r), "Ana");
    }
    const Variant original{{"texto", "UI_CONFIRM"}};
    const Variant com = UiLocale::attach(original);
    EXPECT_TRUE(com.contains("i18n"));
    EXPECT_FALSE(original.contains("i18n"));  // the dictionary passed in is not changed
}

TEST_F(UiLocaleTest, parameters_positional_named_and_none) {
    // An empty argument list leaves the pattern untouched, placeholders included. A list that is
    // too short fills from the left and marks the gap, so 5 goes into the first %d and the second
    // becomes %!d(MISSING). A dictionary fills only {name} fields, so the %s placeholders stay.
    EXPECT_EQ(UiLocale::text("TEXT_GOLD_PICKED", Variant::array()), "You picked up %d of %d gold.");
    EXPECT_EQ(UiLocale::text("TEXT_GOLD_PICKED", {5}), "You picked up 5 of %!d(MISSING) gold.");
    EXPECT_EQ(UiLocale::text("TEXT_GAVE", Variant{{"x", 1}}), "%s gave %s to %s");
    // The lookups above have loaded the first en.json; without this the rewritten file would not
    // be seen.
    UiLocale::reset();
    escrever("en.json", R"({"PK_BLACK_GLOBAL_MESSAGE": "{player} is a murderer", "CLASS_MAGE_NAME": "Mage"})");
    EXPECT_EQ(UiLocale::text("PK_BLACK_GLOBAL_MESSAGE", Variant{{"player", "Ana"}}), "Ana is a murderer");
    EXPECT_EQ(UiLocale::class_name_for("mage"), "Mage");
    // With no CLASS_ entry for it, the id itself is returned instead of the unavailable text.
    EXPECT_EQ(UiLocale::class_name_for("necromancer"), "necromancer");
}

TEST_F(UiLocaleTest, resource_texts_and_the_wiki) {
    engine::TranslationServer::set_locale("pt_BR");
    // Three routes in order: the manifest's entry for this path and field names a key, and the
    // text passed in is ignored; without an entry that text is tried as an alias; if it is no
    // alias either, it comes back unchanged.
    EXPECT_EQ(UiLocale::resource_text("data/items/hp_potion", "display_name", "Health potion"), "Pocao de vida");
    EXPECT_EQ(UiLocale::resource_text("data/items/other", "display_name", "You are dead."), "Voce morreu.");
    EXPECT_EQ(UiLocale::resource_text("data/items/other", "display_name", "Espada velha"), "Espada velha");
    UiLocale::set_wiki_base("https://exemplo.invalid/wiki/");
    // The locale becomes a lower-case folder with a hyphen, pt_BR giving pt-br/, while English
    // sits at the base itself.
    EXPECT_EQ(UiLocale::wiki_url(), "https://exemplo.invalid/wiki/pt-br/");
    engine::TranslationServer::set_locale("es");
    EXPECT_EQ(UiLocale::wiki_url(), "https://exemplo.invalid/wiki/es/");
    engine::TranslationServer::set_locale("en");
    EXPECT_EQ(UiLocale::wiki_url(), "https://exemplo.invalid/wiki/");
    UiLocale::set_wiki_base("");
}

TEST_F(UiLocaleTest, a_missing_manifest_counts_as_empty) {
    UiLocale::reset();
    engine::files::remove(pasta / "data/localization/manifest.json");
    // With no locale list even pt_BR is unknown and falls to en. The catalogue files are still on
    // disk, but only those the manifest lists are loaded, so UI_CONFIRM has no text.
    EXPECT_EQ(UiLocale::normalize_locale("pt_BR"), "en");
    EXPECT_EQ(UiLocale::text("UI_CONFIRM"), "Text unavailable.");
    EXPECT_EQ(UiLocale::source("UI_CONFIRM"), "Text unavailable.");
    EXPECT_TRUE(UiLocale::packet("UI_CONFIRM").empty());
}

TEST_F(UiLocaleTest, what_was_read_is_there_to_read_in_file_order) {
    // "es" has a catalogue of its own; the order is the manifest's, not alphabetical.
    std::vector<std::string> locales;
    for (const auto& [locale, catalogo] : UiLocale::catalogs()) {
        locales.push_back(locale);
        EXPECT_TRUE(catalogo.is_object());
    }
    EXPECT_EQ(locales, (std::vector<std::string>{"pt_BR", "en", "es"}));
    EXPECT_EQ(engine::read_text(UiLocale::catalogs()[2].second, "UI_CONFIRM"), "Confirmar");
    EXPECT_EQ(engine::read_text(UiLocale::aliases(), "Confirmar"), "UI_CONFIRM");
    const Variant* recursos = engine::field(UiLocale::manifest(), "resources");
    // The pointer is dereferenced next, so the test has to stop here if the field is absent.
    ASSERT_NE(recursos, nullptr);
    EXPECT_EQ(engine::read_text(engine::read_dict(*recursos, "data/items/hp_potion"), "display_name"),
              "ITEM_HP_POTION_NAME");

    UiLocale::reset();
    engine::files::remove(pasta / "data/localization/manifest.json");
    // Still an object, not null, so callers can look up fields without a check of their own.
    EXPECT_TRUE(UiLocale::manifest().is_object());
    EXPECT_TRUE(UiLocale::manifest().empty());
    EXPECT_TRUE(UiLocale::catalogs().empty());
    EXPECT_TRUE(UiLocale::aliases().empty());
}

// A control-like node that takes its text from a binding.
class Rotulo final : public engine::Node {
public:
    std::string text;
    // Takes only a string for "text" and refuses everything else by returning false. The binding
    // delivers its result through this call.
    bool set_property(std::string_view name, const Variant& value) override {
        if (name != "text" || !value.is_string()) {
            return false;
        }
        text = value.get<std::string>();
        return true;
    }
};

TEST_F(UiLocaleTest, a_binding_follows_the_language) {
    engine::SceneTree tree;
    Rotulo* r = tree.get_root()->add_child(std::make_unique<Rotulo>());
    // The pattern "%s gold" with 1234567 comes out with its digits grouped and in capitals. The
    // separator follows the language, a comma in English and a point in Portuguese.
    UiLocale::bind(*r, "text", "TEXT_GOLD", Variant::array({1234567}), true, true);
    EXPECT_EQ(r->text, "1,234,567 GOLD");
    engine::TranslationServer::set_locale("pt_BR");
    // No tree step runs between the change of locale and this check, so the binding must update
    // the node during set_locale itself.
    EXPECT_EQ(r->text, "1.234.567 DE OURO");
    // The platform's own table translates a control text that is a key or an alias.
    EXPECT_EQ(engine::TranslationServer::translate("UI_CONFIRM"), "Confirmar");
    engine::TranslationServer::set_locale("en");
    EXPECT_EQ(engine::TranslationServer::translate("Confirmar"), "Confirm");
    EXPECT_EQ(engine::TranslationServer::translate("Ana"), "Ana");
}

TEST(UiKit, amount_groups_digits) {
    // The sign does not count as a digit when grouping. The smallest int64_t is listed because its
    // positive counterpart does not fit the type, so simply negating the value would overflow.
    const std::pair<int64_t, const char*> casos[] = {
        {0, "0"}, {999, "999"}, {1000, "1.000"}, {-1234567, "-1.234.567"},
        {std::numeric_limits<int64_t>::min(), "-9.223.372.036.854.775.808"},
    };
    for (const auto& [valor, esperado] : casos) {
        EXPECT_EQ(UiKit::amount(valor, '.'), esperado);
    }
}

}  // namespace
