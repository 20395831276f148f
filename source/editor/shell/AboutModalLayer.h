#pragma once

#include "common/Publisher.h"
#include "editor/shell/ViewFactories.h"
#include "editor/toolkit/ViewSlot.h"

namespace brellis
{

/** The layer of the about modal: while showsAboutModal is true it holds the modal made by
    the factory, over the whole editor; otherwise it is empty and lets clicks through. */
class AboutModalLayer : public juce::Component
{
public:
    AboutModalLayer (ObservableValue<bool>& showsAboutModal, ViewFactories::MakeAboutModal factory, juce::String version);

    juce::Component* getModal() const noexcept { return modal.get(); }

    void resized() override;

private:
    void update();

    ObservableValue<bool>& showsAboutModal;
    ViewFactories::MakeAboutModal factory;
    juce::String version;
    ViewSlot modal { *this };
    Subscription subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutModalLayer)
};

} // namespace brellis
