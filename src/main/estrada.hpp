#pragma once

#include <string>
#include <string_view>
#include <vector>

// Which of the three roads the program takes at start, read from the user
// arguments: the dedicated server, the client that signs in, or the solo game.
enum class Estrada { SERVIDOR, CLIENTE, SOZINHO };

// "--servidor" wins over everything; "--local-test" or a development run is
// the solo game; anything else is the client.
Estrada escolher_estrada(const std::vector<std::string>& user_args, bool dev_run);

std::string_view nome_da_estrada(Estrada estrada);
