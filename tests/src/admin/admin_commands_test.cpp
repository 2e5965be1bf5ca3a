/*
 * Checks AdminCommands::parse with a table of typed lines, each paired with the value it must
 * give. A line can come back as an empty object when it is plain chat, as an error text when a
 * known command is used wrongly, or as a request tagged with o_que. Parsing needs no world or
 * session, so comparing values is enough.
 */
#include "src/admin/admin_commands.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using engine::Variant;

namespace {

struct Linha {
    const char* texto;
    Variant esperado;  // {} chat, {"error"} usage, or the request without "o_que"
};

// Copies the fields onto an object already tagged as an admin request, so the rows need not repeat
// the tag. A field named o_que would replace it, because the copy runs last.
Variant pedido(Variant campos) {
    Variant v{{"o_que", "admin"}};
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        v[it.key()] = it.value();
    }
    return v;
}

Variant uso(const std::string& texto) { return Variant{{"error", texto}}; }

// Command names ignore case, but on and off do not. A leading space or an unknown command makes
// the line chat. Numbers must be whole and fit 64 bits, so 1.5 and 99999999999999999999 both give
// the usage text. A nick with a space needs quotes, or its second word is one too many.
TEST(AdminCommands, each_line_reads_as_chat_a_usage_text_or_a_request) {
    const std::vector<Linha> casos = {
        {"ola a todos", Variant::object()},
        {"/godmode on", Variant::object()},
        {"/m anuncio", Variant::object()},
        {" /god on", Variant::object()},
        {"/admin", pedido({{"action", "open"}})},
        {"/ADMIN qualquer coisa", pedido({{"action", "open"}})},
        {"/god on", pedido({{"action", "god"}, {"value", 1}})},
        {"/GOD off", pedido({{"action", "god"}, {"value", 0}})},
        {"/god ON", uso("Use /god on|off")},
        {"/invisible", uso("Use /invisible on|off")},
        {"/invisible on off", uso("Use /invisible on|off")},
        {"/gold add 100", pedido({{"action", "gold"}, {"mode", "add"}, {"value", 100}})},
        {"/gold give 100", pedido({{"action", "gold"}, {"mode", "give"}, {"value", 100}})},
        {"/gold add cem", uso("Use /gold set|add|remove valor [\"Nick\"]")},
        {"/gold add 1.5", uso("Use /gold set|add|remove valor [\"Nick\"]")},
        {"/Level add -5 \"Ana Maria\"", pedido({{"action", "level"}, {"mode", "add"}, {"value", -5}, {"target", "Ana Maria"}})},
        {"/xp set +7 Bia", pedido({{"action", "xp"}, {"mode", "set"}, {"value", 7}, {"target", "Bia"}})},
        {"/xp set 99999999999999999999", uso("Use /xp set|add|remove valor [\"Nick\"]")},
        {"/level set", uso("Use /level set|add|remove valor [\"Nick\"]")},
        {"/give hp_potion 5 Bia", pedido({{"action", "give"}, {"id", "hp_potion"}, {"value", 5}, {"target", "Bia"}})},
        {"/give hp_potion", uso("Use /give item_id quantidade [\"Nick\" para give]")},
        {"/spawn wolf 50 Bia", pedido({{"action", "spawn"}, {"id", "wolf"}, {"value", 50}})},
        {"/spawn wolf muitos", uso("Use /spawn item_id quantidade [\"Nick\" para give]")},
        {"/tp 10 -3", pedido({{"action", "teleport"}, {"x", 10}, {"y", -3}})},
        {"/tp 10", uso("Use /tp x y (SQMs)")},
        {"/tp 1 2 3", uso("Use /tp x y (SQMs)")},
        {"/tphere \"Ana Maria\"", pedido({{"action", "teleport"}, {"target", "Ana Maria"}})},
        {"/kick \"Ana Maria\"", pedido({{"action", "kick"}, {"target", "Ana Maria"}})},
        {"/kick Ana Maria", uso("Use /kick \"Nick\"")},
        {"/kick", uso("Use /kick \"Nick\"")},
        {"/kick \"\"", pedido({{"action", "kick"}, {"target", ""}})},
        {"/heal", pedido({{"action", "heal"}, {"value", 0}, {"full", true}})},
        {"/heal Bia", pedido({{"action", "heal"}, {"value", 0}, {"full", true}, {"target", "Bia"}})},
        {"/skull red", pedido({{"action", "skull"}, {"value", 3}})},
        {"/skull Green Bia", pedido({{"action", "skull"}, {"value", 5}, {"target", "Bia"}})},
        {"/skull PURPLE", uso("Use /skull NONE|WHITE|YELLOW|RED|BLACK|GREEN [\"Nick\"]")},
        {"/skull", uso("Use /skull NONE|WHITE|YELLOW|RED|BLACK|GREEN [\"Nick\"]")},
        // An unterminated quote is skipped; the rest reads as plain words.
        {"/kick \"Ana", pedido({{"action", "kick"}, {"target", "Ana"}})},
    };
    for (const Linha& c : casos) {
        // Whole values are compared, so an extra field fails the row too: "/spawn wolf 50 Bia"
        // must come back without a target.
        EXPECT_EQ(AdminCommands::parse(c.texto), c.esperado) << c.texto;
    }
}

}  // namespace
