#pragma once
// Plays the local seat of an offline match the way a person does: taps its die when it may be
// rolled, then taps one of the highlighted tokens, through the pointer input of the host.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Random.h"

namespace zentari {

class Node;

class MatchAutoPlayer : public Component {
public:
    explicit MatchAutoPlayer(uint64_t seed = 1) : random_(seed) {}
    ~MatchAutoPlayer() override;

    void Update(float dt) override;

    int Taps() const { return taps_; }

private:
    void TapAt(const Node& node);
    Node* ChooseToken();

    Random random_;
    int waitFrames_ = 0;
    int taps_ = 0;
};

}  // namespace zentari
