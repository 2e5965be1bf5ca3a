#include "src/combat/pvp_rules.hpp"

bool PvpRules::allowed(engine::Node*, engine::Node*) {
    return true;
}
