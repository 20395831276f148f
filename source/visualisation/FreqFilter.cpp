#include "visualisation/FreqFilter.h"

#include "visualisation/DecibelScales.h"
#include "visualisation/FrequencyScales.h"
#include "visualisation/VisualisationColours.h"

namespace brellis
{

FreqFilter::FreqFilter (std::shared_ptr<ObservableAudioParameterFloat> parameter)
    : slider ([this] { return relativeX (frequency); },
              [this] (float x)
              {
                  if (freq != nullptr)
                      freq->setRangedValueNotifyingHost (frequencyForPosition (x));
              })
{
    setInterceptsMouseClicks (false, true);
    setBufferedToImage (true); // redrawn when the frequency changes, not with every frame beneath it
    addAndMakeVisible (slider);
    setParameter (std::move (parameter));
}

void FreqFilter::setParameter (std::shared_ptr<ObservableAudioParameterFloat> parameter)
{
    freqSubscription.cancel();
    freq = std::move (parameter);

    if (freq != nullptr)
        freqSubscription = freq->willChange().subscribe ([this] (const ModelChange&) { parameterChanged(); });

    parameterChanged();
}

void FreqFilter::parameterChanged()
{
    frequency = freq != nullptr ? freq->rangedValue() : 0.0f;
    slider.updateHandlePosition();
    repaint();
}

float FreqFilter::levelLineY()
{
    return static_cast<float> (DecibelsToRelativePositions().convert (levelLineDecibels));
}

float FreqFilter::relativeX (float frequency)
{
    return frequencyToRelativeX (frequency);
}

float FreqFilter::frequencyForPosition (float x)
{
    return RelativePositionToFreqs::convert (x);
}

juce::Path FreqFilter::makeShape() const
{
    const auto w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const auto f = frequency;
    const auto yF = levelLineY() * h;
    const auto xC = relativeX (f) * w;
    const auto xB = relativeX (bottomCornerRatio * f) * w;

    juce::Path shape;
    shape.startNewSubPath (0.0f, yF);
    shape.lineTo (xC, yF);
    shape.lineTo (xB, h);
    shape.lineTo (0.0f, h);
    shape.closeSubPath();
    shape.setUsingNonZeroWinding (true);
    return shape;
}

void FreqFilter::paint (juce::Graphics& g)
{
    if (freq == nullptr)
        return;

    // One shape at opacity 0.7 is the shape with every stop's alpha scaled by 0.7.
    const auto h = static_cast<float> (getHeight());
    juce::ColourGradient gradient (VisualisationColours::orangeLight.withMultipliedAlpha (shapeOpacity), 0.0f, 0.0f,
                                   VisualisationColours::orangeDark.withAlpha (0.2f * shapeOpacity), 0.0f, h, false);
    gradient.addColour (0.8, VisualisationColours::orangeDark.withAlpha (0.8f * shapeOpacity));

    g.setGradientFill (gradient);
    g.fillPath (makeShape());
}

void FreqFilter::resized()
{
    const auto h = static_cast<float> (getHeight());
    const auto bandTop = levelLineY() * h - CrossoverSlider::handleHeight * 0.5f;
    slider.setBounds (juce::Rectangle<float> (0.0f, bandTop, static_cast<float> (getWidth()), CrossoverSlider::handleHeight)
                          .getSmallestIntegerContainer());
}

} // namespace brellis
