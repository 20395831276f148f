/*
 * Collects incoming multichannel audio in a ring one FFT long. Each time the ring fills, it
 * windows and transforms every channel into a magnitude spectrum, drops the older half, and hands
 * the result to the registered listeners. The public class forwards everything to its Impl, which
 * owns the ring, the scratch buffers, the precomputed window and twiddle factors, and the listener
 * list. Listener calls happen inside addSamples, and a listener may add or remove listeners,
 * itself included, while it is being called.
 */
#include "analysis/SpectrumAnalyzer.h"

#include "analysis/RingBuffer.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace brellis
{

// All sizes derive from the order: order 10 gives fftSize 1024, hop 512 and 513 bins, while the
// complex FFT runs at order 9, on 512 points.
class SpectrumAnalyzer::Impl
{
public:
    Impl (SpectrumAnalyzer& ownerToUse, int channels, int order)
        : owner (ownerToUse),
          fft (order - 1),
          numChannels (channels),
          fftOrder (order),
          fftSize (1 << order),
          hop (fftSize / 2),
          binSize (fftSize / 2 + 1),
          frame (channels, fftSize),
          work (static_cast<std::size_t> (fftSize / 2)),
          output (static_cast<std::size_t> (fftSize / 2)),
          twiddles (static_cast<std::size_t> (fftSize / 2 + 1)),
          spectrum (channels, binSize),
          window (static_cast<std::size_t> (fftSize))
    {
        ring.resize (numChannels, fftSize);
        frame.clear();
        spectrum.clear();

        double sum = 0.0;

        for (int i = 0; i < fftSize; ++i)
        {
            // Symmetric Hann window, zero at both ends; for fftSize 4 it is 0, 0.75, 0.75, 0.
            const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (fftSize - 1));
            window[static_cast<std::size_t> (i)] = static_cast<float> (w);
            sum += w;
        }

        // Scaling the window to a mean of 1 lets a constant input of 1 come out as exactly 1 in
        // bin 0 after transform divides by fftSize; for fftSize 4 the raw window sums to 1.5, so
        // the scale is 4 / 1.5.
        const auto scale = static_cast<float> (fftSize / sum);

        for (auto& w : window)
            w *= scale;

        // Twiddle k is exp(-2πik / fftSize), one per output bin from 0 to fftSize / 2 inclusive,
        // used in transform to rotate the odd samples' spectrum.
        for (int k = 0; k <= fftSize / 2; ++k)
        {
            const auto angle = -juce::MathConstants<double>::twoPi * k / fftSize;
            twiddles[static_cast<std::size_t> (k)] = { static_cast<float> (std::cos (angle)), static_cast<float> (std::sin (angle)) };
        }
    }

    void addSamples (const juce::AudioBuffer<float>& buffer)
    {
        const auto n = buffer.getNumSamples();
        int pos = 0;

        while (pos < n)
        {
            // Each chunk is capped at the ring's free space so a write never runs past it. When
            // the ring holds a full frame, computeFrame discards hop samples and makes room for
            // the rest, so one buffer can complete several frames, each announced before the next
            // chunk is written.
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
        // Only hop samples go, so the newer half of this frame becomes the older half of the next.
        ring.discard (hop);

        for (int ch = 0; ch < numChannels; ++ch)
            transform (frame.getReadPointer (ch), spectrum.getWritePointer (ch));

        // Listeners are called only after every channel's bins have been written.
        notifyListeners();
    }

    /** The magnitudes of one channel's windowed frame. A real signal's transform of length
        N follows from one complex transform of length N / 2: the even samples go in as the
        real parts and the odd ones as the imaginary parts, and the two halves' spectra are
        then separated and joined with the twiddle factors. */
    void transform (const float* samples, float* bins)
    {
        const auto norm = 1.0f / static_cast<float> (fftSize);
        const auto half = fftSize / 2;

        // Even-indexed windowed samples become the real parts and odd ones the imaginary parts of
        // fftSize / 2 complex values.
        for (int n = 0; n < half; ++n)
            work[static_cast<std::size_t> (n)] = { samples[2 * n] * window[static_cast<std::size_t> (2 * n)],
                                                   samples[2 * n + 1] * window[static_cast<std::size_t> (2 * n + 1)] };

        fft.perform (work.data(), output.data(), false);

        // Written out in real arithmetic: the compiler calls a library function for each
        // complex product otherwise.
        for (int k = 0; k <= half; ++k)
        {
            // For k = 0 and k = half both indices wrap to 0, so bin 0 becomes the sum of even and
            // odd samples and the Nyquist bin, with twiddle -1, their difference.
            const auto z = output[static_cast<std::size_t> (k % half)];
            const auto m = output[static_cast<std::size_t> ((half - k) % half)];
            const auto w = twiddles[static_cast<std::size_t> (k)];
            const auto evenRe = 0.5f * (z.real() + m.real()), evenIm = 0.5f * (z.imag() - m.imag());
            const auto oddRe = 0.5f * (z.imag() + m.imag()), oddIm = -0.5f * (z.real() - m.real());
            const auto re = evenRe + w.real() * oddRe - w.imag() * oddIm;
            const auto im = evenIm + w.real() * oddIm + w.imag() * oddRe;
            // With the mean-1 window, dividing by fftSize makes bin 0 the windowed mean of the
            // input, e.g. 1 for a constant 1.
            bins[k] = std::sqrt (re * re + im * im) * norm;
        }
    }

    void notifyListeners()
    {
        // The depth counts nested notifications, since a listener may feed samples again, and
        // emptied slots are erased only when the outermost one ends.
        ++notifyDepth;

        // Walking backwards by index stays valid because removals only null slots; listeners added
        // during the walk land past the current index and are first called on the next frame.
        for (auto i = listeners.size(); i-- > 0;)
            if (i < listeners.size() && listeners[i] != nullptr)
                listeners[i]->onAnalysisFrame (&owner, spectrum);

        if (--notifyDepth == 0)
            std::erase (listeners, nullptr);
    }

    void addListener (IListener* listener)
    {
        // Null is refused because null marks slots emptied during a notification, and duplicates
        // are refused so each listener is called once per frame.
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
    std::vector<juce::dsp::Complex<float>> work, output, twiddles;
    SpectrumData spectrum;
    std::vector<float> window;
    std::vector<IListener*> listeners;
    int notifyDepth = 0;
};

// The Impl keeps a reference to this object so listeners receive the analyser itself as the
// source.
SpectrumAnalyzer::SpectrumAnalyzer (int numChannels, int fftOrder)
    : impl (std::make_unique<Impl> (*this, numChannels, fftOrder))
{
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    // Runs in the body, before impl is destroyed, so destruction listeners can still use the
    // getters.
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
// Points at fftSize window values already scaled to a mean of 1.
const float* SpectrumAnalyzer::getWindow() const noexcept { return impl->window.data(); }
const SpectrumData& SpectrumAnalyzer::getSpectrum() const noexcept { return impl->spectrum; }

} // namespace brellis
