#pragma once
// Plays the local seat the way a person does: taps its die when it may be rolled, then picks
// one of the highlighted tokens. The pick is made from the rule state (which tokens may move),
// never from where the tokens are drawn, so a seeded run makes the same choices with or without
// a scene (the simulator uses Choose too).
#include <cstdint>

#include "platform/Component.h"
#include "platform/Random.h"

namespace zentari {

class Node;
class TokenScript;

class MatchAutoPlayer : public Component {
public:
    explicit MatchAutoPlayer(uint64_t seed = 1) : random_(seed) {}

    void Update(float dt) override;

    int Taps() const { return taps_; }
    // One of the movable tokens (bit per token id), uniformly; -1 when none may move.
    static int Choose(Random& random, uint8_t movable);

private:
    void TapAt(const Node& node);
    TokenScript* ChooseToken();

    Random random_;
    int waitFrames_ = 0;
    int taps_ = 0;
};

}  // namespace zentari
