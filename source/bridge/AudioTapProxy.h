#pragma once

#include "analysis/AudioTapSource.h"
#include "bridge/AudioTapWrapper.h"

#include <memory>

namespace brellis
{

/** The tap source a TapReader reads from, over one AudioTapWrapper.

    A dead tap reads as 0 readable samples and 0 channels. Channel-count changes arrive on
    whatever thread prepares the tap; they are published on the message thread (posted when
    they come from elsewhere, and dropped if the proxy is gone by then), carrying the tap's
    channel count at the time of delivery. Create, use and destroy on the message thread.
*/
class AudioTapProxy : public AudioTapSource
{
public:
    explicit AudioTapProxy (std::shared_ptr<AudioTapWrapper> wrapper);
    ~AudioTapProxy() override;

    juce::Uuid id() const override;
    int readableSize() const override;
    int numChannels() const override;
    Publisher<int>& numChannelsPublisher() override { return numChannelsSubject; }
    double sampleRate() const override;
    bool readAndDiscardAudioSamples (juce::AudioBuffer<float>& buffer) override;
    void discardAudioSamples (int size) override;

    AudioTapWrapper& getWrapper() noexcept { return *wrapper; }

private:
    std::shared_ptr<AudioTapWrapper> wrapper;
    ChangeListenerHandle numChannelsListener;
    Publisher<int> numChannelsSubject;
    MessageThreadPoster poster;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioTapProxy)
    JUCE_DECLARE_NON_COPYABLE (AudioTapProxy)
};

} // namespace brellis
