#pragma once
// Behaviour attached to a node: a screen, a token, a manager. Start() runs before its first
// Update(); Update(dt) runs every frame while its node is active in the hierarchy; OnDestroy()
// runs when the node is destroyed. Routines and invokes started through the component belong to
// it and end when it does.
#include "platform/FrameLoop.h"

namespace zentari {

class Node;

class Component : public LoopOwner {
public:
    Component() = default;
    ~Component() override;

    Node& GetNode() const { return *node_; }
    Node* node() const { return node_; }
    bool Started() const { return started_; }

    virtual void Start() {}
    virtual void Update(float /*dt*/) {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class FrameLoop;
    Node* node_ = nullptr;
    bool started_ = false;
    bool registered_ = false;
    bool updates_ = true;  // overrides Update (known for components added with AddComponent<T>)
};

}  // namespace zentari
