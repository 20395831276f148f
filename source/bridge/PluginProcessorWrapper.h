#pragma once

#include "analysis/LevelMeterKernel.h"
#include "analysis/TapReader.h"
#include "bridge/BridgedParameter.h"
#include "bridge/ProcessorHandles.h"
#include "bridge/SpectrumAnalyzerProxy.h"
#include "bridge/TapReaderAutoUpdater.h"
#include "bridge/WidthAnalyzer.h"

#include <functional>
#include <memory>
#include <vector>

namespace brellis
{

class ObservablePluginState;

/** A processor's parameters as editor-side models. */
class BridgedProcessor
{
public:
    using MakeParameterListener = std::function<std::shared_ptr<ParameterListenerHandle>()>;

    /** Without a listener maker, listeners are made through Factory::shared(). */
    explicit BridgedProcessor (std::shared_ptr<AudioPluginAudioProcessorWrapper> processor,
                               MakeParameterListener makeParameterListener = nullptr);
    virtual ~BridgedProcessor() = default;

    /** A new model for every parameter, in parameter-index order, on every call. */
    std::vector<std::shared_ptr<BridgedParameter>> processorParameters() const;

    const juce::AudioProcessorParameterGroup& processorParameterTree() const { return processor->getParameterTree(); }

    AudioPluginAudioProcessorWrapper& getProcessor() const noexcept { return *processor; }

protected:
    std::shared_ptr<AudioPluginAudioProcessorWrapper> processor;

private:
    MakeParameterListener makeParameterListener;
};

/** The plug-in's four parameters by name. method and lowBandSolo are the stored models;
    intensity and frequency are new float models on every access (null if the processor
    has fewer parameters). */
class Parameters
{
public:
    explicit Parameters (std::vector<std::shared_ptr<BridgedParameter>> processorParameters);

    std::shared_ptr<BridgedParameter> method() const { return at (methodIndex); }
    std::shared_ptr<BridgedFloatParameter> intensity() const { return makeFloat (intensityIndex); }
    std::shared_ptr<BridgedFloatParameter> frequency() const { return makeFloat (frequencyIndex); }
    std::shared_ptr<BridgedParameter> lowBandSolo() const { return at (lowBandSoloIndex); }

    const std::vector<std::shared_ptr<BridgedParameter>>& processorParameters() const noexcept { return parameters; }

    static constexpr int methodIndex = 0;
    static constexpr int intensityIndex = 1;
    static constexpr int frequencyIndex = 2;
    static constexpr int lowBandSoloIndex = 3;

private:
    std::shared_ptr<BridgedParameter> at (int index) const;
    std::shared_ptr<BridgedFloatParameter> makeFloat (int index) const;

    std::vector<std::shared_ptr<BridgedParameter>> parameters;
};

/** The editor's view of the plug-in processor: its taps read once per display refresh, the
    input spectrum, the output levels and the parameter models. Made, used and destroyed on
    the message thread; the processor must outlive it. */
class PluginProcessorWrapper : public BridgedProcessor
{
public:
    explicit PluginProcessorWrapper (std::shared_ptr<AudioPluginAudioProcessorWrapper> processor,
                                     MakeParameterListener makeParameterListener = nullptr);
    ~PluginProcessorWrapper() override;

    TapReader& inputTapReader() noexcept { return *inputReader; }
    TapReader& outputTapReader() noexcept { return *outputReader; }
    TapReaderAutoUpdater<TapReader>& tapReaderUpdater() noexcept { return *updater; }
    SpectrumAnalyzerProxy& spectrumAnalyzerWrapper() noexcept { return *spectrumAnalyzer; }
    LevelMeterKernel& outputLevelMeterKernel() noexcept { return *levelMeterKernel; }

    /** The low-band correlation of input and output and the input's side spectrum, over
        the non-LFE channels of the plug-in state's channel list. */
    WidthAnalyzer& widthAnalyzer() noexcept { return *width; }

    /** Whether the spectrum shows the width curve (the plug-in state's "showWidth"); it
        publishes each change. */
    ObservableValue<bool>& showWidth() noexcept { return showWidthValue; }

    /** Made on first access and kept. */
    Parameters& parameters();

private:
    std::unique_ptr<TapReader> inputReader;
    std::unique_ptr<TapReader> outputReader;
    std::unique_ptr<TapReaderAutoUpdater<TapReader>> updater;
    std::unique_ptr<SpectrumAnalyzerProxy> spectrumAnalyzer;
    std::unique_ptr<LevelMeterKernel> levelMeterKernel;
    std::unique_ptr<WidthAnalyzer> width;
    std::shared_ptr<ObservablePluginState> pluginState;
    ObservableValue<bool> showWidthValue { true };
    Subscription pluginStateSubscription;
    std::unique_ptr<Parameters> parameterModels;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PluginProcessorWrapper)
};

} // namespace brellis
