// Placeholder entry point until the hosts exist.
#include "platform/Config.h"
#include "platform/Log.h"

int main() {
    if (auto error = zentari::Config::Load()) {
        zentari::LogError("main", *error);
        return 1;
    }
    return 0;
}
