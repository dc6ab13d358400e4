#pragma once
// Plays the local seat the way a person does: taps its die when it may be rolled, then picks
// one of the highlighted tokens. The pick is made from the rule state (which tokens may move),
// never from where the tokens are drawn, so a seeded run makes the same choices with or without
// a scene (the simulator uses Choose too).
#include <cstdint>
#include <functional>

#include "platform/Component.h"
#include "platform/Random.h"

namespace zentari {

class MatchEngine;
struct MatchEvent;
class Node;
class TokenScript;

class MatchAutoPlayer : public Component {
public:
    explicit MatchAutoPlayer(uint64_t seed = 1) : random_(seed) {}

    void Update(float dt) override;

    int Taps() const { return taps_; }
    // One of the movable tokens (bit per token id), uniformly; -1 when none may move.
    static int Choose(Random& random, uint8_t movable);
    // The seed of the local seat's picks in a match whose engine draws from `matchSeed`; the
    // simulator and a seeded match scene both use it, so they play the same match.
    static uint64_t ChoiceSeed(uint64_t matchSeed) { return matchSeed ^ 0x9e3779b97f4a7c15ull; }
    // Plays a started engine with no scene until it is over or `maxTurns` turns were played: the
    // computer seats choose by the engine's table, the local seat as this player does (the default
    // token, else Choose). `onEvent` sees every event, oldest first.
    static void PlayBare(MatchEngine& engine, Random& choice, int maxTurns,
                         const std::function<void(const MatchEvent&)>& onEvent = {});

private:
    void TapAt(const Node& node);
    TokenScript* ChooseToken();

    Random random_;
    int waitFrames_ = 0;
    int taps_ = 0;
};

}  // namespace zentari
