#pragma once

#include "editor/controls/RoundedCard.h"
#include "editor/settings/CustomNavBar.h"

#include <functional>
#include <memory>

namespace brellis
{

/** The frame of the settings page: a modal card of at most maxWidth × maxHeight over the
    backdrop, holding, inside its padding, the navigation bar (the title "Settings" in the
    centre, "close" at the trailing edge) and under it the page's content, which gets the
    rest of the card. */
class SettingsView : public juce::Component
{
public:
    static constexpr float maxWidth = 500.0f;
    static constexpr float maxHeight = 300.0f;
    static constexpr float padding = 30.0f;
    static constexpr float spacing = 30.0f;

    static constexpr const char* titleText = "Settings";

    SettingsView (std::function<void()> onClose, std::unique_ptr<juce::Component> content);

    RoundedCard& getCard() noexcept { return card; }
    CustomNavBar& getNavBar() noexcept;
    juce::Button& getCloseButton() noexcept;
    juce::Component& getContent() noexcept;

    void resized() override;

private:
    class Frame;
    Frame& frame;
    RoundedCard card;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsView)
};

} // namespace brellis
