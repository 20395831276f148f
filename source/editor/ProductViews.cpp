#include "editor/shell/ViewFactories.h"

namespace brellis
{

// The product's views for the places the shell leaves open. The spectrum display, the
// level meter, the settings page and the about modal are added here as they are built.
ViewFactories ViewFactories::product()
{
    return {};
}

} // namespace brellis
