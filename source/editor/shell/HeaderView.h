#pragma once

#include "editor/shell/HeaderLogo.h"
#include "editor/shell/IconButton.h"
#include "editor/shell/Navigator.h"

#include <functional>

namespace brellis
{

/** The header row: the logo and product name at the leading edge, the documentation and
    settings buttons at the trailing edge. The row is rowHeight high; the view itself is
    as high as the logo's frame (HeaderLogo::defaultHeaderHeight), centred on the row, so
    place it with boundsForRow(). */
class HeaderView : public juce::Component
{
public:
    static constexpr float rowHeight = 20.0f;
    static constexpr float logoLeadingPadding = 10.0f;
    static constexpr float buttonSpacing = 25.0f;
    static constexpr float buttonSize = 20.0f;

    static constexpr const char* documentationTooltip = "Open the documentation in your browser";
    static constexpr const char* settingsTooltip = "Settings";

    HeaderView (Binding<bool> showsAboutModal, Navigator& navigator, std::function<void()> openDocumentation);

    /** The view's bounds for a header row. */
    static juce::Rectangle<float> boundsForRow (juce::Rectangle<float> row);

    HeaderLogo& getLogo() noexcept { return logo; }
    juce::Button& getDocumentationButton() noexcept { return documentationButton; }
    juce::Button& getSettingsButton() noexcept { return settingsButton; }

    void resized() override;

private:
    HeaderLogo logo;
    IconButton documentationButton;
    IconButton settingsButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderView)
};

} // namespace brellis
