#pragma once

#include "visualisation/SpectrumAnalyzerKernel.h"
#include "visualisation/SpectrumAnalyzerViewWithFreqFilter.h"

namespace brellis
{

/** The spectrum card's content: the display over a kernel of its own on the editor's
    analyser and, when a side spectrum is given, the width curve over it, shown while the
    showWidth value is true. The analyser, the side spectrum and the value must outlive it. */
class SpectrumDisplay : public juce::Component
{
public:
    SpectrumDisplay (SpectrumProviderWithPublisher& analyzer, std::shared_ptr<ObservableAudioParameterFloat> freq,
                     SpectrumProviderWithPublisher* sideSpectrum = nullptr, ObservableValue<bool>* showWidth = nullptr)
        : kernel (analyzer), view (kernel, std::move (freq))
    {
        addAndMakeVisible (view);
        view.setWidthSource (sideSpectrum);

        if (showWidth != nullptr)
        {
            view.setWidthVisible (showWidth->get());
            showWidthSubscription = showWidth->getPublisher().subscribe ([this] (const bool& shows) { view.setWidthVisible (shows); });
        }
    }

    SpectrumAnalyzerViewWithFreqFilter& getView() noexcept { return view; }
    void resized() override { view.setBounds (getLocalBounds()); }

private:
    SpectrumAnalyzerKernel kernel;
    SpectrumAnalyzerViewWithFreqFilter view;
    Subscription showWidthSubscription;
};

} // namespace brellis
