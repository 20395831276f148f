#pragma once

#include "visualisation/SpectrumAnalyzerKernel.h"
#include "visualisation/SpectrumAnalyzerViewWithFreqFilter.h"

namespace brellis
{

/** The spectrum card's content: the display over a kernel of its own on the editor's
    analyser. The analyser must outlive it. */
class SpectrumDisplay : public juce::Component
{
public:
    SpectrumDisplay (SpectrumProviderWithPublisher& analyzer, std::shared_ptr<ObservableAudioParameterFloat> freq)
        : kernel (analyzer), view (kernel, std::move (freq))
    {
        addAndMakeVisible (view);
    }

    SpectrumAnalyzerViewWithFreqFilter& getView() noexcept { return view; }
    void resized() override { view.setBounds (getLocalBounds()); }

private:
    SpectrumAnalyzerKernel kernel;
    SpectrumAnalyzerViewWithFreqFilter view;
};

} // namespace brellis
