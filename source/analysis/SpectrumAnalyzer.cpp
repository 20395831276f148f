#include "analysis/SpectrumAnalyzer.h"

#include "analysis/RingBuffer.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace brellis
{

class SpectrumAnalyzer::Impl
{
public:
    Impl (SpectrumAnalyzer& ownerToUse, int channels, int order)
        : owner (ownerToUse),
          fft (order),
          numChannels (channels),
          fftOrder (order),
          fftSize (1 << order),
          hop (fftSize / 2),
          binSize (fftSize / 2 + 1),
          frame (channels, fftSize),
          work (static_cast<std::size_t> (fftSize)),
          output (static_cast<std::size_t> (fftSize)),
          spectrum (channels, binSize),
          window (static_cast<std::size_t> (fftSize))
    {
        ring.resize (numChannels, fftSize);
        frame.clear();
        spectrum.clear();

        double sum = 0.0;

        for (int i = 0; i < fftSize; ++i)
        {
            const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (fftSize - 1));
            window[static_cast<std::size_t> (i)] = static_cast<float> (w);
            sum += w;
        }

        const auto scale = static_cast<float> (fftSize / sum);

        for (auto& w : window)
            w *= scale;
    }

    void addSamples (const juce::AudioBuffer<float>& buffer)
    {
        const auto n = buffer.getNumSamples();
        int pos = 0;

        while (pos < n)
        {
            const auto chunk = std::min (n - pos, ring.getFreeSpace());
            ring.write (buffer, pos, chunk);

            if (ring.getReadableSize() == fftSize)
                computeFrame();

            pos += chunk;
        }
    }

    void computeFrame()
    {
        frame.clear();
        ring.read (frame, 0);
        ring.discard (hop);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto* samples = frame.getReadPointer (ch);

            for (std::size_t i = 0; i < work.size(); ++i)
                work[i] = { samples[i] * window[i], 0.0f };

            std::fill (output.begin(), output.end(), juce::dsp::Complex<float> {});
            fft.perform (work.data(), output.data(), false);

            auto* bins = spectrum.getWritePointer (ch);
            const auto norm = 1.0f / static_cast<float> (fftSize);

            for (int k = 0; k < binSize; ++k)
                bins[k] = std::hypot (output[static_cast<std::size_t> (k)].real(), output[static_cast<std::size_t> (k)].imag()) * norm;
        }

        notifyListeners();
    }

    void notifyListeners()
    {
        ++notifyDepth;

        for (auto i = listeners.size(); i-- > 0;)
            if (i < listeners.size() && listeners[i] != nullptr)
                listeners[i]->onAnalysisFrame (&owner, spectrum);

        if (--notifyDepth == 0)
            std::erase (listeners, nullptr);
    }

    void addListener (IListener* listener)
    {
        if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back (listener);
    }

    void removeListener (IListener* listener)
    {
        const auto it = std::find (listeners.begin(), listeners.end(), listener);

        if (it == listeners.end())
            return;

        // During a notification the slot is emptied rather than erased, so that the
        // remaining listeners keep their positions.
        if (notifyDepth > 0)
            *it = nullptr;
        else
            listeners.erase (it);
    }

    SpectrumAnalyzer& owner;
    juce::dsp::FFT fft;
    const int numChannels, fftOrder, fftOverlapCount = 1, fftSize, hop, binSize;
    RingBuffer<float> ring;
    juce::AudioBuffer<float> frame;
    std::vector<juce::dsp::Complex<float>> work, output;
    SpectrumData spectrum;
    std::vector<float> window;
    std::vector<IListener*> listeners;
    int notifyDepth = 0;
};

SpectrumAnalyzer::SpectrumAnalyzer (int numChannels, int fftOrder)
    : impl (std::make_unique<Impl> (*this, numChannels, fftOrder))
{
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    notifyDestructionListeners();
}

void SpectrumAnalyzer::addSamples (const juce::AudioBuffer<float>& buffer) { impl->addSamples (buffer); }
void SpectrumAnalyzer::addListener (IListener* listener) { impl->addListener (listener); }
void SpectrumAnalyzer::removeListener (IListener* listener) { impl->removeListener (listener); }

int SpectrumAnalyzer::getNumChannels() const noexcept { return impl->numChannels; }
int SpectrumAnalyzer::getFFTOrder() const noexcept { return impl->fftOrder; }
int SpectrumAnalyzer::getFFTSize() const noexcept { return impl->fftSize; }
int SpectrumAnalyzer::getBinSize() const noexcept { return impl->binSize; }
int SpectrumAnalyzer::getFFTOverlapCount() const noexcept { return impl->fftOverlapCount; }
const float* SpectrumAnalyzer::getWindow() const noexcept { return impl->window.data(); }
const SpectrumData& SpectrumAnalyzer::getSpectrum() const noexcept { return impl->spectrum; }

} // namespace brellis
