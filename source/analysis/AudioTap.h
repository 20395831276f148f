#pragma once

#include "analysis/RingBuffer.h"
#include "dsp/ProcessorBase.h"

#include <memory>
#include <mutex>

namespace brellis
{

/** Copies every block it processes into a ring buffer holding the latest ringLengthSeconds
    of audio, for a reader on the message thread.

    Writer: the audio thread, in processBlock (no lock, no allocation). Reader: the message
    thread, through the reader operations below. prepareToPlay replaces the ring buffer and
    records the rate it was made for; the reader operations and that replacement are
    serialised by a lock that the audio thread never takes (the host does not run
    processBlock during prepareToPlay).

    When the reader falls a whole ring behind (or no reader is there, as while no editor is
    open), the blocks that do not fit are dropped; the reader's next operation then discards
    the stale samples, so that it goes on from fresh audio.
*/
class AudioTap : public ProcessorBase
{
public:
    explicit AudioTap (float ringLengthSeconds);
    ~AudioTap() override;

    const juce::String getName() const override { return "AudioTap"; }

    /** One input bus and no output bus, with any channel set. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Replaces the ring buffer with an empty one for the input bus's channel count and
        ringLengthSeconds at this sample rate; if the channel count changed, calls the
        num-channels listeners synchronously on this thread. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;

    /** Appends the block to the ring buffer; a block that does not fit is dropped. The
        block is not changed. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using ProcessorBase::processBlock;

    //==============================================================================
    // Reader side (message thread)
    const juce::Uuid& getID() const noexcept { return id; }
    float getRingLengthSeconds() const noexcept { return ringLengthSeconds; }
    int getCapacity() const;
    int getNumChannels() const;

    /** The sample rate and block size of the last preparation: those the ring holds audio
        of (0 before the first). Read these, not the processor's own, on the reader's side:
        they change together with the ring. */
    double getTapSampleRate() const;
    int getTapBlockSize() const;

    /** The samples ready to read, after any stale ones were discarded. */
    int getReadableSize();

    /** Discards any stale samples, then copies the oldest destination-length samples into
        the destination from sample 0 and consumes them; false (nothing copied or consumed)
        if fewer are readable. */
    bool readAndDiscardAudioSamples (juce::AudioBuffer<float>& destination);

    /** Consumes up to n samples (never more than are readable). */
    void discardAudioSamples (int n);

    /** Any thread. Listeners are called synchronously on the thread that prepares the
        tap; once removal returns, a listener is neither being called nor called again, so
        an editor may go on whatever thread its host destroys it. */
    void addNumChannelsChangeListener (juce::ChangeListener* listener);
    void removeNumChannelsChangeListener (juce::ChangeListener* listener);

private:
    // Named as the source of the change; the listeners themselves are kept below, under
    // a lock, because hosts prepare and destroy editors on threads of their own.
    juce::ChangeBroadcaster numChannelsBroadcaster;
    juce::ListenerList<juce::ChangeListener, juce::Array<juce::ChangeListener*, juce::CriticalSection>> numChannelsListeners;
    std::unique_ptr<RingBuffer<float>> ringBuffer;
    double tapSampleRate = 0.0;
    int tapBlockSize = 0;
    const juce::Uuid id;
    const float ringLengthSeconds;
    mutable std::mutex readerLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioTap)
};

} // namespace brellis
