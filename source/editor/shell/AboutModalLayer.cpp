/*
 * Keeps the about modal in step with a shared boolean. The subscription calls update on each
 * change: update builds the modal through the factory when the flag is true and clears the slot
 * when it is false.
 */
#include "editor/shell/AboutModalLayer.h"

namespace brellis
{

AboutModalLayer::AboutModalLayer (ObservableValue<bool>& flag, ViewFactories::MakeAboutModal factoryToUse, juce::String versionToUse)
    : showsAboutModal (flag), factory (std::move (factoryToUse)), version (std::move (versionToUse))
{
    setInterceptsMouseClicks (false, true);
    subscription = showsAboutModal.getPublisher().subscribe ([this] (const bool&) { update(); });
    update();
}

void AboutModalLayer::update()
{
    const auto shows = showsAboutModal.get();

    // A true flag leaves the slot unchanged if a modal is already shown or there is no factory.
    if (shows && modal.get() == nullptr && factory != nullptr)
    {
        // The binding lets the modal read and set the shared flag.
        Binding<bool> binding { [&flag = showsAboutModal] { return flag.get(); },
                                [&flag = showsAboutModal] (bool value) { flag.set (value); } };
        modal.set (factory (binding, version));
    }
    else if (! shows)
    {
        modal.clear();
    }
}

void AboutModalLayer::resized()
{
    modal.layout();
}

} // namespace brellis
