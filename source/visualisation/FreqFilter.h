#pragma once

#include "bridge/ObservableParameters.h"
#include "visualisation/CrossoverSlider.h"
#include "visualisation/Light.h"

#include <memory>

namespace brellis
{

/** The crossover on the spectrum: a filter shape flat at -40 dB up to the crossover
    frequency and sloping to the bottom edge at 2.5 times it, filled with its gradient at
    opacity 0.7, and a handle on the -40 dB line that sets the frequency by dragging.

    The handle writes the plain frequency of its relative position through
    setRangedValueNotifyingHost (0 for a position of exactly 0, otherwise within
    10..20000 Hz); the parameter limits it to its own range. Shape and handle follow the
    parameter's changes. */
class FreqFilter : public juce::Component
{
public:
    static constexpr float levelLineDecibels = -40.0f;
    static constexpr float bottomCornerRatio = 2.5f;
    static constexpr float shapeOpacity = 0.7f;

    explicit FreqFilter (std::shared_ptr<ObservableAudioParameterFloat> freq);

    void setParameter (std::shared_ptr<ObservableAudioParameterFloat> freq);

    /** The light of the lit view beneath, which the shape and the handle are drawn for;
        null: none. It must outlive this view or be replaced first. */
    void setLight (Light* light);

    /** Relative y of the level line: 3/7. */
    static float levelLineY();
    /** Relative x of a frequency, 0 for 0 Hz. */
    static float relativeX (float frequency);
    /** The frequency a handle position writes. */
    static float frequencyForPosition (float relativeX);

    /** The shape's corners at the current frequency, in this component's coordinates. */
    juce::Path makeShape() const;

    CrossoverSlider& getSlider() noexcept { return slider; }
    float getFrequency() const noexcept { return frequency; }

    void resized() override;

private:
    /** The filled shape, in bounds no larger than the shape, drawn once into an image and
        redrawn only when the frequency or the size changes. */
    struct Shape : juce::Component
    {
        Shape();
        void paint (juce::Graphics&) override;
        juce::Path path;
        float plotHeight = 0.0f;
    };

    void parameterChanged();
    void updateShape();

    std::shared_ptr<ObservableAudioParameterFloat> freq;
    float frequency = 0.0f; // the parameter's plain value as last published
    Subscription freqSubscription;
    Shape shape;
    CrossoverSlider slider;
};

} // namespace brellis
