/*
 * Makes a transparent component that can take the keyboard focus and takes no clicks, for itself
 * or its children.
 */
#include "editor/shell/ProToolsWindowActivationArea.h"

namespace brellis
{

ProToolsWindowActivationArea::ProToolsWindowActivationArea()
{
    setOpaque (false);
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (false, false);
}

} // namespace brellis
