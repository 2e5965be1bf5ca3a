#include "engine/core/object.hpp"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// The one table of live objects. Objects may be made on HTTP worker threads
// (replies are built there before they are handed to the main thread), so the
// table takes a lock; it is uncontended in practice.
struct ObjectTable {
    std::mutex lock;
    std::unordered_map<ObjectId, Object*> vivos;
    std::atomic<ObjectId> proximo{1};
    std::atomic<uint64_t> retiradas{0};
};

ObjectTable& tabela() {
    static ObjectTable t;
    return t;
}

}  // namespace

Object::Object() {
    ObjectTable& t = tabela();
    _instance_id = t.proximo.fetch_add(1);
    std::lock_guard guarda(t.lock);
    t.vivos.emplace(_instance_id, this);
}

Object::~Object() {
    _retire();
}

void Object::_retire() {
    ObjectTable& t = tabela();
    std::lock_guard guarda(t.lock);
    if (t.vivos.erase(_instance_id) > 0) {
        t.retiradas.fetch_add(1);
    }
}

uint64_t Object::retirements() {
    return tabela().retiradas.load();
}

Object* Object::from_instance_id(ObjectId id) {
    if (id == 0) {
        return nullptr;
    }
    ObjectTable& t = tabela();
    std::lock_guard guarda(t.lock);
    auto it = t.vivos.find(id);
    return it == t.vivos.end() ? nullptr : it->second;
}

bool is_instance_valid(ObjectId id) {
    return Object::from_instance_id(id) != nullptr;
}

bool is_instance_valid(const Object* objeto) {
    return objeto != nullptr && is_instance_valid(objeto->get_instance_id());
}

}  // namespace engine
