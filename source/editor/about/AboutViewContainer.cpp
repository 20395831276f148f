/*
 * Builds the about modal's content and hands it to an AboutView that fills this component. The nav
 * bar's leading item is the product lettering with the version under it, created together with its
 * ideal size. The scroll area gets the licence texts and developer names, both static and read
 * from the credits. The close callback holds a copy of the binding and only ever sets it to false.
 */
#include "editor/about/AboutViewContainer.h"

#include "editor/about/Credits.h"
#include "editor/shell/ProductNameShape.h"
#include "editor/toolkit/Layout.h"
#include "editor/toolkit/TolvaneLookAndFeel.h"

namespace brellis
{

namespace
{
    CustomNavBar::Item productItem (const juce::String& version)
    {
        // The size is read before the pointer is moved into the item, because the unique_ptr is
        // empty after the move.
        auto product = std::make_unique<AboutViewContainer::ProductView> (version);
        const auto size = product->idealSize();
        return { std::move (product), size };
    }
} // namespace

AboutViewContainer::ProductView::ProductView (const juce::String& version)
    : versionView (version, TolvaneLookAndFeel::bodyFont(), juce::Colours::white, juce::Justification::centredLeft)
{
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (versionView);
}

juce::Point<float> AboutViewContainer::ProductView::idealSize() const
{
    // The height follows the lettering's aspect ratio at the fixed 250 width. The spacing and one
    // body-font line for the version are added, and the total is rounded up so the item gets whole
    // pixels.
    const auto nameHeight = nameWidth / ProductNameShape::originalAspectRatio;
    return { nameWidth, std::ceil (nameHeight + spacing + TolvaneLookAndFeel::bodyFont().getHeight()) };
}

juce::Rectangle<float> AboutViewContainer::ProductView::nameBounds() const
{
    const auto box = juce::Rectangle<float> (nameWidth, nameWidth / ProductNameShape::originalAspectRatio);
    return aspectFit (box, ProductNameShape::originalAspectRatio, juce::Justification::centredLeft);
}

void AboutViewContainer::ProductView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.fillPath (ProductNameShape::path (nameBounds()));
}

void AboutViewContainer::ProductView::resized()
{
    // The version line starts `spacing` below the lettering's box, spans the view's full width and
    // is one body-font line high. It is enlarged to the smallest integer rectangle around that
    // area.
    const auto top = nameBounds().getBottom() + spacing;
    versionView.setBounds (juce::Rectangle<float> (0.0f, top, (float) getWidth(), TolvaneLookAndFeel::bodyFont().getHeight())
                               .getSmallestIntegerContainer());
}

AboutViewContainer::AboutViewContainer (Binding<bool> showsAboutModal, const juce::String& version)
    : view (productItem (version), softwareLicenses(), developerNames(), [showsAboutModal] { showsAboutModal.set (false); })
{
    addAndMakeVisible (view);
}

const juce::StringArray& AboutViewContainer::softwareLicenses()
{
    // Built once on the first call and kept for the program's life. The acknowledgement always
    // comes first, followed by the maker's notices in their AUTHORS order.
    static const auto licences = []
    {
        juce::StringArray texts { acknowledgement };
        texts.addArray (Credits::product().notices);
        return texts;
    }();

    return licences;
}

const juce::StringArray& AboutViewContainer::developerNames()
{
    return Credits::product().developers;
}

AboutViewContainer::ProductView& AboutViewContainer::getProductView() noexcept
{
    // The nav bar's leading view is the ProductView that productItem created in the constructor.
    return *dynamic_cast<ProductView*> (view.getNavBar().getLeft());
}

void AboutViewContainer::resized()
{
    view.setBounds (getLocalBounds());
}

} // namespace brellis
