#pragma once

#include "analysis/AudioTap.h"
#include "bridge/ChangeListener.h"
#include "bridge/GuardedHandle.h"

#include <optional>

namespace brellis
{

/** An audio tap as the editor side sees it. Every query returns nothing and every
    operation does nothing once the tap is gone. Message thread. */
class AudioTapWrapper : public GuardedHandle
{
public:
    explicit AudioTapWrapper (AudioTap* tapToUse) : GuardedHandle (tapToUse), tap (tapToUse) {}

    AudioTap* getInternalPtr() const noexcept { return tap; }

    std::optional<juce::Uuid> getID() const;
    std::optional<int> getReadableSize() const;
    std::optional<int> getNumChannels() const;
    std::optional<double> getSampleRate() const;
    std::optional<int> getBlockSize() const;

    /** Fills the whole buffer with the oldest samples and consumes them; false (nothing
        consumed) when fewer are readable or the tap is gone. */
    bool readAndDiscardAudioSamplesWithBuffer (juce::AudioBuffer<float>& buffer);

    /** Consumes up to n samples. */
    void discardAudioSamplesWithSize (int n);

    /** The listener is called on the thread that prepares the tap when its channel count
        changes. */
    void addNumChannelsChangeListener (ChangeListenerHandle& listener);

    /** Acts only on the message thread and while the tap lives. */
    void removeNumChannelsChangeListener (ChangeListenerHandle& listener);

private:
    AudioTap* live() const noexcept { return isInternalAvailable() ? tap : nullptr; }

    AudioTap* tap;
};

} // namespace brellis
