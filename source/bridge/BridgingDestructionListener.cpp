/*
 * Forwards destruction to a copy of the handle's current callback; an unset callback does nothing.
 */
#include "bridge/BridgingDestructionListener.h"

namespace brellis
{

void BridgingDestructionListener::callback()
{
    if (auto fn = owner.getCallback())
        fn();
}

} // namespace brellis
