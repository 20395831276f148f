/*
 * Passes filter designs between the audio thread and the shared designer thread through the atomic
 * states of the three slots. prepare lays out the slots and installs a first design while the bank
 * is unregistered. request wakes the designer; designPending claims a ready or free slot, fills it
 * and marks it ready. switchToReady swaps that slot in on the audio thread, and releaseReplaced
 * frees the old slot after its fade frame.
 */
#include "dsp/LinearPhaseFilterBank.h"

#include <thread>

namespace brellis
{

namespace
{
    /** The process's designer, made when the first bank needs it and ended with the last. */
    std::shared_ptr<LinearPhaseDesigner> sharedDesigner()
    {
        static std::mutex lock;
        static std::weak_ptr<LinearPhaseDesigner> shared;

        // The weak pointer lets the designer die with the last bank that holds it. The mutex stops
        // two banks created at once from each making a designer.
        const std::lock_guard guard (lock);
        auto designer = shared.lock();

        if (designer == nullptr)
        {
            designer = std::make_shared<LinearPhaseDesigner>();
            shared = designer;
        }

        return designer;
    }
} // namespace

LinearPhaseFilterBank::LinearPhaseFilterBank() : designer (sharedDesigner()) {}

LinearPhaseFilterBank::~LinearPhaseFilterBank()
{
    // remove waits for any design under way, so the designer thread never touches a destroyed
    // bank.
    designer->remove (*this);
}

void LinearPhaseFilterBank::prepare (double newSampleRate, float crossoverHz)
{
    // The bank is unregistered first, so the designer thread cannot write into the slots,
    // fftBuffer or the FFT while they are reallocated.
    designer->remove (*this);

    sampleRate = newSampleRate;
    geometry = LinearPhaseDesign::geometryFor (sampleRate);

    const auto fftSize = 2 * geometry.partitionSize;
    fft = std::make_unique<juce::dsp::FFT> (juce::roundToInt (std::log2 (fftSize)));
    fftBuffer.assign (static_cast<size_t> (2 * fftSize), 0.0f);

    const auto spectrumSize = static_cast<size_t> (geometry.numPartitions * (geometry.partitionSize + 1));

    for (auto& slot : slots)
    {
        slot.real.assign (spectrumSize, 0.0f);
        slot.imag.assign (spectrumSize, 0.0f);
        slot.state.store (free);
    }

    // The first design is made on the calling thread, so the bank plays a filter for the current
    // crossover from the very first block.
    design (slots[0], crossoverHz);
    slots[0].state.store (playing);
    currentSlot = 0;
    replacedSlot = -1;
    lastRequested = crossoverHz;
    requested.store (crossoverHz);
    // Setting designed equal to requested means designPending finds nothing to do until a
    // different crossover is asked for.
    designed = crossoverHz;

    designer->add (*this);
}

void LinearPhaseFilterBank::request (float crossoverHz) noexcept
{
    // The float comparison is exact: a parameter that holds still wakes nobody, but any change,
    // however small, leads to a redesign.
    if (crossoverHz == lastRequested)
        return;

    lastRequested = crossoverHz;
    requested.store (crossoverHz, std::memory_order_release);
    designer->wake();
}

const LinearPhaseFilterBank::Slot* LinearPhaseFilterBank::switchToReady() noexcept
{
    for (int i = 0; i < static_cast<int> (slots.size()); ++i)
    {
        if (i == currentSlot)
            continue;

        auto expected = static_cast<int> (ready);

        // Only a slot the designer marked ready can move to playing. The compare-exchange settles
        // a race with the designer reclaiming that same ready slot for a newer design.
        if (slots[static_cast<size_t> (i)].state.compare_exchange_strong (expected, playing, std::memory_order_acq_rel))
        {
            replacedSlot = currentSlot;
            currentSlot = i;
            // The replaced slot stays in the playing state until releaseReplaced, and
            // claimForDesign only takes ready or free slots, so the designer cannot claim it
            // during the cross-fade frame.
            return &slots[static_cast<size_t> (replacedSlot)];
        }
    }

    return nullptr;
}

void LinearPhaseFilterBank::releaseReplaced() noexcept
{
    if (replacedSlot >= 0)
        slots[static_cast<size_t> (replacedSlot)].state.store (free, std::memory_order_release);

    replacedSlot = -1;
}

LinearPhaseFilterBank::Slot* LinearPhaseFilterBank::claimForDesign()
{
    // A design the audio thread has not taken yet is replaced by the newer one; otherwise a
    // free slot is taken. One of the two is always there: the audio thread holds at most
    // two slots, and then only for the frame of a cross-fade.
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        for (auto wanted : { ready, free })
        {
            for (auto& slot : slots)
            {
                auto expected = static_cast<int> (wanted);

                if (slot.state.compare_exchange_strong (expected, designing, std::memory_order_acq_rel))
                    return &slot;
            }
        }

        // When every slot is busy, it sleeps 1 ms and retries, giving up after 1000 tries (at
        // least a second). designPending then returns, and the request waits for the next wake.
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return nullptr;
}

void LinearPhaseFilterBank::designPending()
{
    // The loop repeats because the audio thread may request again while a design runs. Each pass
    // designs the latest value and stops once it matches the last one designed.
    for (;;)
    {
        const auto wanted = requested.load (std::memory_order_acquire);

        if (wanted == designed)
            return;

        auto* slot = claimForDesign();

        if (slot == nullptr)
            return;

        design (*slot, wanted);
        // This release store pairs with the audio thread's acquire compare-exchange, so the
        // spectra written by design are visible before the slot is played.
        slot->state.store (ready, std::memory_order_release);
        designed = wanted;
    }
}

void LinearPhaseFilterBank::design (Slot& slot, float crossoverHz)
{
    const auto taps = LinearPhaseDesign::impulseResponse (crossoverHz, sampleRate, geometry);
    const auto partition = geometry.partitionSize;
    const auto bins = partition + 1;

    for (int p = 0; p < geometry.numPartitions; ++p)
    {
        // The buffer is zeroed each time so that the second half of the 2 * partition frame stays
        // zero padding behind the partition's taps.
        std::fill (fftBuffer.begin(), fftBuffer.end(), 0.0f);
        const auto first = p * partition;
        // The last partition may be short. At 44.1 kHz, for example, numTaps is 6544 with a
        // partition of 256, giving 26 partitions; the last holds 6544 - 25 * 256 = 144 taps.
        const auto count = juce::jmin (partition, geometry.numTaps - first);
        std::copy (taps.begin() + first, taps.begin() + first + count, fftBuffer.begin());

        // Passing true computes only the non-negative frequencies, as interleaved real and
        // imaginary pairs for bins 0 to partitionSize, which the loop below splits apart.
        fft->performRealOnlyForwardTransform (fftBuffer.data(), true);

        for (int bin = 0; bin < bins; ++bin)
        {
            slot.real[static_cast<size_t> (p * bins + bin)] = fftBuffer[static_cast<size_t> (2 * bin)];
            slot.imag[static_cast<size_t> (p * bins + bin)] = fftBuffer[static_cast<size_t> (2 * bin + 1)];
        }
    }

    slot.crossoverHz = crossoverHz;
}

} // namespace brellis
