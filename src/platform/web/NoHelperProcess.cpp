// A page cannot start programs: the desktop's helper programs (its browser and file chooser)
// are never there, and their users take the answer they give for a missing helper.
#include "platform/device/HelperProcess.h"

namespace zentari {

struct HelperProcess::State {};

HelperProcess::~HelperProcess() = default;

std::optional<std::string> HelperProcess::Start(const std::string& program, const std::vector<std::string>&,
                                                LineHandler, EndHandler) {
    return program + " cannot run in the browser";
}

bool HelperProcess::Send(const std::string&) { return false; }

void HelperProcess::Stop() {}

}  // namespace zentari
