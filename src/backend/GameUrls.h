#pragma once
// The address of every request kind, indexed by RequestType; built once from the deployment
// settings on first use.
#include <array>
#include <string>

#include "backend/RequestType.h"

namespace zentari {

const std::array<std::string, REQUEST_TYPE_COUNT>& GAME_URLS();

// GAME_URLS()[type], or "" for a value outside the table.
const std::string& GameUrl(RequestType type);

}  // namespace zentari
