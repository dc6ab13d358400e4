/*
 * Destroying a component stops its routines and invokes, then unregisters it.
 */
#include "platform/Component.h"

namespace zentari {

Component::~Component() {
    ReleaseFromLoop();
    if (FrameLoop::instance) FrameLoop::instance->UnregisterComponent(*this);
}

}  // namespace zentari
