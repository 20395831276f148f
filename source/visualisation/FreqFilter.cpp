/*
 * Draws the crossover as a filled shape with a draggable handle, both driven by one frequency
 * parameter. The slider reads the handle's position from the cached frequency and writes dragged
 * positions back to the parameter. Each published change runs parameterChanged(), which moves the
 * handle and rebuilds the shape. The shape is cropped to the path's bounds, but its gradient spans
 * the plot's full height.
 */
#include "visualisation/FreqFilter.h"

#include "visualisation/DecibelScales.h"
#include "visualisation/FrequencyScales.h"
#include "visualisation/LitComponentImage.h"
#include "visualisation/TiledComponentImage.h"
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
    // Only the children take clicks, so clicks outside the handle go to whatever lies beneath.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (shape);
    addAndMakeVisible (slider);
    setParameter (std::move (parameter));
}

void FreqFilter::setParameter (std::shared_ptr<ObservableAudioParameterFloat> parameter)
{
    // Cancelled before the pointer is replaced, so changes to the old parameter no longer reach
    // this view.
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
    updateShape();
}

void FreqFilter::updateShape()
{
    auto path = makeShape();
    const auto bounds = path.getBounds().getSmallestIntegerContainer().getIntersection (getLocalBounds());
    // Moves the path so the cropped bounds' corner becomes the shape's origin; for example, bounds
    // at y 120 shift the path up by 120.
    path.applyTransform (juce::AffineTransform::translation (-static_cast<float> (bounds.getX()), -static_cast<float> (bounds.getY())));

    shape.path = std::move (path);
    // Kept so the gradient runs over the plot's height rather than over the cropped shape's.
    shape.plotHeight = static_cast<float> (getHeight());
    shape.setVisible (freq != nullptr);
    shape.setBounds (bounds);
    shape.repaint();
}

void FreqFilter::setLight (Light* light)
{
    auto& handle = slider.getHandle();

    if (light != nullptr)
    {
        shape.setCachedComponentImage (new LitComponentImage (shape, *light));
        handle.setCachedComponentImage (new LitComponentImage (handle, *light));
    }
    else
    {
        shape.setCachedComponentImage (new TiledComponentImage (shape));
        // Without a light, the shape returns to a tiled image as its constructor set it, and the
        // handle draws directly.
        handle.setCachedComponentImage (nullptr);
    }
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
    // Example: at 1000 Hz the slope runs from relativeX (1000) on the level line to relativeX
    // (2500) on the bottom edge.
    const auto xB = relativeX (bottomCornerRatio * f) * w;

    juce::Path outline;
    outline.startNewSubPath (0.0f, yF);
    outline.lineTo (xC, yF);
    outline.lineTo (xB, h);
    outline.lineTo (0.0f, h);
    outline.closeSubPath();
    outline.setUsingNonZeroWinding (true);
    return outline;
}

FreqFilter::Shape::Shape()
{
    setInterceptsMouseClicks (false, false);
    setCachedComponentImage (new TiledComponentImage (*this));
}

void FreqFilter::Shape::paint (juce::Graphics& g)
{
    // One shape at opacity 0.7 is the shape with every stop's alpha scaled by 0.7. The
    // gradient runs over the plot's height, from the plot's top edge.
    const auto top = -static_cast<float> (getY());
    juce::ColourGradient gradient (VisualisationColours::orangeLight.withMultipliedAlpha (shapeOpacity), 0.0f, top,
                                   VisualisationColours::orangeDark.withAlpha (0.2f * shapeOpacity), 0.0f, top + plotHeight, false);
    // At opacity 0.7 the stop alphas are 0.56 at 80 % and 0.14 at the bottom edge.
    gradient.addColour (0.8, VisualisationColours::orangeDark.withAlpha (0.8f * shapeOpacity));

    g.setGradientFill (gradient);
    g.fillPath (path);
}

void FreqFilter::resized()
{
    const auto h = static_cast<float> (getHeight());
    // The handle's band is centred vertically on the level line; the shape is rebuilt afterwards
    // because it depends on the size.
    const auto bandTop = levelLineY() * h - CrossoverSlider::handleHeight * 0.5f;
    slider.setBounds (juce::Rectangle<float> (0.0f, bandTop, static_cast<float> (getWidth()), CrossoverSlider::handleHeight)
                          .getSmallestIntegerContainer());
    updateShape();
}

} // namespace brellis
