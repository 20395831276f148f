#pragma once

#include "editor/about/WrappedText.h"
#include "editor/controls/RoundedCard.h"
#include "editor/settings/CustomNavBar.h"

#include <functional>
#include <vector>

namespace brellis
{

/** The about modal's frame: a modal card of at most maxWidth × maxHeight over the
    backdrop holding, inside its padding, the navigation bar (the product view at the
    leading edge, "close" at the trailing edge) and, at the bottom, a vertical scroll area
    of white text: each software licence, a gap, each developer's name. The space between
    the bar and the text is flexible; text that does not fit under the bar scrolls while
    the bar stays. */
class AboutView : public juce::Component
{
public:
    static constexpr float maxWidth = 500.0f;
    static constexpr float maxHeight = 300.0f;
    static constexpr float padding = 20.0f;
    static constexpr float spacing = 10.0f;
    static constexpr float entrySpacing = 5.0f;
    static constexpr float gapBeforeNames = 8.0f; ///< the flexible space between the lists takes this in a scroll area

    AboutView (CustomNavBar::Item product, juce::StringArray softwareLicenses, juce::StringArray developerNames,
               std::function<void()> onClose);

    RoundedCard& getCard() noexcept { return card; }
    CustomNavBar& getNavBar() noexcept;
    juce::Button& getCloseButton() noexcept;
    juce::Viewport& getScrollArea() noexcept;

    /** The texts of the scroll area, licences first, then names. */
    std::vector<WrappedText*> getEntries() const;

    void resized() override;

private:
    class Entries;
    class Frame;
    Frame& frame;
    RoundedCard card;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutView)
};

} // namespace brellis
