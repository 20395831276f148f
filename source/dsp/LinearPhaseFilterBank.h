#pragma once

#include "dsp/LinearPhaseDesign.h"
#include "dsp/LinearPhaseDesigner.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace brellis
{

/** The partition spectra of the linear-phase filter for the current crossover, and of the
    next one while the crossover moves.

    Three preallocated slots change hands through atomic states: the audio thread plays one
    (and, for the one frame of a cross-fade, the one it replaces), the shared designer
    thread fills a free one, or refills a design the audio thread has not taken yet, and
    marks it ready. Nothing is allocated, locked or designed on the audio thread. */
class LinearPhaseFilterBank : private LinearPhaseDesigner::Client
{
public:
    /** One design: for each partition p, bins 0 to partitionSize of its spectrum at
        [p * (partitionSize + 1)], real and imaginary parts apart. */
    struct Slot
    {
        std::vector<float> real, imag;
        float crossoverHz = 0.0f;
        std::atomic<int> state { 0 };
    };

    LinearPhaseFilterBank();
    ~LinearPhaseFilterBank() override;

    /** Not the audio thread, while no audio runs through the bank: lays the bank out for
        a sample rate and designs the filter for a crossover, which becomes the one played. */
    void prepare (double sampleRate, float crossoverHz);

    const LinearPhaseDesign::Geometry& getGeometry() const noexcept { return geometry; }

    /** Audio thread: asks for the filter of a crossover frequency (the designer is woken
        only when it differs from the last one asked for). */
    void request (float crossoverHz) noexcept;

    /** Audio thread: the slot played now. */
    const Slot& current() const noexcept { return slots[static_cast<size_t> (currentSlot)]; }

    /** Audio thread, at a frame boundary: switches to a newly designed slot, if there is
        one, and returns the slot it replaces (to be faded out over the frame), else null. */
    const Slot* switchToReady() noexcept;

    /** Audio thread, once the frame that faded the replaced slot out is done. */
    void releaseReplaced() noexcept;

    /** The crossover of the filter played now. */
    float currentCrossover() const noexcept { return current().crossoverHz; }

private:
    enum SlotState : int
    {
        free = 0,
        designing = 1,
        ready = 2,
        playing = 3
    };

    void designPending() override;
    void design (Slot& slot, float crossoverHz);
    Slot* claimForDesign();

    std::shared_ptr<LinearPhaseDesigner> designer;
    LinearPhaseDesign::Geometry geometry;
    double sampleRate = 0.0;
    std::array<Slot, 3> slots;

    // Audio thread.
    int currentSlot = 0;
    int replacedSlot = -1;
    float lastRequested = 0.0f;

    std::atomic<float> requested { 0.0f };

    // Designer thread (or prepare, while the bank is not registered).
    float designed = 0.0f;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> fftBuffer;
};

} // namespace brellis
