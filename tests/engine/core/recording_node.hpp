#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"

namespace engine::testing {

// A node that writes each callback it receives into a shared journal as
// "<name>:<event>", so order can be checked across a whole tree.
class RecordingNode : public Node {
public:
    RecordingNode(std::string_view name, std::vector<std::string>& journal, bool frames = false)
        : Node(name), _journal(journal), _frames(frames) {}
    ~RecordingNode() override { _journal.push_back(get_name() + ":freed"); }

protected:
    void _enter_tree() override { _journal.push_back(get_name() + ":enter"); }
    void _exit_tree() override { _journal.push_back(get_name() + ":exit"); }
    void _ready() override { _journal.push_back(get_name() + ":ready"); }
    void _process(double) override {
        if (_frames) {
            _journal.push_back(get_name() + ":process");
        }
    }
    void _physics_process(double) override {
        if (_frames) {
            _journal.push_back(get_name() + ":physics");
        }
    }

private:
    std::vector<std::string>& _journal;
    bool _frames;
};

}  // namespace engine::testing
