/*
 * Builds the main screen from a spectrum card and a parameter card, made once in the constructor,
 * and a header and a level-meter card that resized() creates or destroys to match the layout.
 * resized() takes the parameter panels' size, adds the card padding on both sides, computes the
 * layout from it and then places each part.
 */
#include "editor/main/MainScreen.h"

#include "bridge/PluginProcessorWrapper.h"
#include "editor/toolkit/Palette.h"

namespace brellis
{

namespace
{
    // An empty factory gives a null content, so the card is set up without a view.
    std::unique_ptr<juce::Component> make (const ViewFactories::MakeCardContent& factory, PluginProcessorWrapper& processor)
    {
        return factory != nullptr ? factory (processor) : nullptr;
    }
} // namespace

MainScreen::MainScreen (PluginProcessorWrapper& processorToUse, Binding<bool> showsAboutModalToUse, Navigator& navigatorToUse,
                        ViewFactories factoriesToUse, std::function<void()> openDocumentationToUse)
    : processor (processorToUse),
      showsAboutModal (std::move (showsAboutModalToUse)),
      navigator (navigatorToUse),
      factories (std::move (factoriesToUse)),
      openDocumentation (std::move (openDocumentationToUse))
{
    setInterceptsMouseClicks (false, true);

    // The raw pointer is kept before ownership moves into the card, so resized() can still ask the
    // panels for their size; the card keeps them alive for the screen's life.
    auto panels = std::make_unique<ParameterPanels> (processor, panelColours(), parameterPanelWidth);
    parameterPanels = panels.get();
    parameterCard.setContent (std::move (panels));
    spectrumCard.setContent (make (factories.spectrumView, processor));

    addAndMakeVisible (spectrumCard);
    addAndMakeVisible (parameterCard);
}

juce::Array<juce::Colour> MainScreen::panelColours()
{
    return Palette::orangeGradient();
}

void MainScreen::resized()
{
    const auto panelsSize = parameterPanels->preferredSize();
    // The padding lies on both sides, so a padding of 24 adds 48 to each dimension.
    const auto cardPadding = 2.0f * MainScreenLayout::parameterCardPadding;
    layout = MainScreenLayout::compute (getLocalBounds().toFloat(), { panelsSize.x + cardPadding, panelsSize.y + cardPadding });

    // A part is made or dropped only when its presence in the layout differs from what exists, so
    // an existing header survives repeated resizes.
    if (layout.header.has_value() != (header != nullptr))
    {
        if (layout.header.has_value())
        {
            header = std::make_unique<HeaderView> (showsAboutModal, navigator, openDocumentation);
            addAndMakeVisible (*header);
        }
        else
        {
            header.reset();
        }
    }

    if (header != nullptr)
        header->setBounds (HeaderView::boundsForRow (*layout.header).toNearestInt());

    if (layout.levelMeterCard.has_value() != (levelMeterCard != nullptr))
    {
        if (layout.levelMeterCard.has_value())
        {
            // A returning meter card gets freshly made content from the factory, since the old
            // card and its view were destroyed.
            levelMeterCard = std::make_unique<CardView> (MainScreenLayout::levelMeterCardPadding, MainScreenLayout::plotLabelOverhang);
            levelMeterCard->setContent (make (factories.levelMeterView, processor));
            addAndMakeVisible (*levelMeterCard);
        }
        else
        {
            levelMeterCard.reset();
        }
    }

    if (levelMeterCard != nullptr)
        levelMeterCard->setCardBounds (*layout.levelMeterCard);

    // These two cards always exist, so they are placed on every resize.
    spectrumCard.setCardBounds (layout.spectrumCard);
    parameterCard.setCardBounds (layout.parameterCard);
}

} // namespace brellis
