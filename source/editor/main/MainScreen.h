#pragma once

#include "editor/main/MainScreenLayout.h"
#include "editor/main/ParameterPanels.h"
#include "editor/shell/CardView.h"
#include "editor/shell/HeaderView.h"
#include "editor/shell/ViewFactories.h"

namespace brellis
{

/** The main screen's page content: the header, the spectrum card, the parameter card and
    the level-meter card, laid out by MainScreenLayout. The header and the meter card
    come and go as the window crosses their thresholds (the meter's view is made anew
    each time it comes back); resizing never remakes the models. */
class MainScreen : public juce::Component
{
public:
    static constexpr float parameterPanelWidth = 250.0f;

    MainScreen (PluginProcessorWrapper& processor, Binding<bool> showsAboutModal, Navigator& navigator,
                ViewFactories factories, std::function<void()> openDocumentation);

    /** The accent colours of the parameter panels: orange dark, then orange light. */
    static juce::Array<juce::Colour> panelColours();

    const MainScreenLayout& getLayout() const noexcept { return layout; }
    HeaderView* getHeader() const noexcept { return header.get(); }
    CardView& getSpectrumCard() noexcept { return spectrumCard; }
    CardView& getParameterCard() noexcept { return parameterCard; }
    CardView* getLevelMeterCard() const noexcept { return levelMeterCard.get(); }
    ParameterPanels& getParameterPanels() noexcept { return *parameterPanels; }

    void resized() override;

private:
    PluginProcessorWrapper& processor;
    Binding<bool> showsAboutModal;
    Navigator& navigator;
    ViewFactories factories;
    std::function<void()> openDocumentation;

    MainScreenLayout layout;
    std::unique_ptr<HeaderView> header;
    CardView spectrumCard { MainScreenLayout::spectrumCardPadding, MainScreenLayout::plotLabelOverhang };
    CardView parameterCard { MainScreenLayout::parameterCardPadding };
    std::unique_ptr<CardView> levelMeterCard;
    ParameterPanels* parameterPanels = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainScreen)
};

} // namespace brellis
