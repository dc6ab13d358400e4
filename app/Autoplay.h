#pragma once
// `--headless --autoplay`: signs in, picks a table from the catalogue (or --table), and plays
// --matches online matches unattended against the match server named by the settings: it taps
// its die on its turn and then a highlighted token, presses "home" on the result screen and
// goes again. One line on stdout for every server event handled, every link state change and
// every result.
//
// The virtual clock follows real time (the network is real), scaled by the environment
// variable ZENTARI_AUTOPLAY_SPEED (virtual seconds per real second, default 1). With
// ZENTARI_AUTOPLAY_DROP_AFTER=N the client drops its network once after N player lists of a
// running match, to exercise the reconnection.
#include "AppOptions.h"

namespace zentari {

int RunAutoplay(const AppOptions& options);

}  // namespace zentari
