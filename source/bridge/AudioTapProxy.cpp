/*
 * Adapts an AudioTapWrapper to the tap source interface, replacing a dead tap's answers with a
 * null id, 0 samples, 0 channels and a 0.0 rate. It also republishes the tap's channel-count
 * changes through its own publisher on the message thread.
 */
#include "bridge/AudioTapProxy.h"

namespace brellis
{

AudioTapProxy::AudioTapProxy (std::shared_ptr<AudioTapWrapper> wrapperToUse)
    : wrapper (std::move (wrapperToUse))
{
    juce::WeakReference<AudioTapProxy> weakThis (this);

    // The listener stays registered for the proxy's whole life, so the callback itself may use the
    // proxy; the weak reference matters for the posted call, which may run after the proxy is
    // gone.
    numChannelsListener.setChangeListenerCallback ([this, weakThis] (JuceChangeBroadcasterWrapper&)
    {
        auto publish = [weakThis]
        {
            if (auto* proxy = weakThis.get())
                proxy->numChannelsSubject.send (proxy->numChannels());
        };

        if (GuardedHandle::isOnMessageThread())
            publish();
        else
            poster.post (publish); // the proxy is alive here: it is registered until it dies
    });

    wrapper->addNumChannelsChangeListener (numChannelsListener);
}

AudioTapProxy::~AudioTapProxy()
{
    // Unregistering first stops new callbacks; clearing the master reference then makes any
    // already posted publish find no proxy and return.
    wrapper->removeNumChannelsChangeListener (numChannelsListener);
    masterReference.clear();
}

juce::Uuid AudioTapProxy::id() const
{
    return wrapper->getID().value_or (juce::Uuid::null());
}

int AudioTapProxy::readableSize() const
{
    return wrapper->getReadableSize().value_or (0);
}

int AudioTapProxy::numChannels() const
{
    return wrapper->getNumChannels().value_or (0);
}

double AudioTapProxy::sampleRate() const
{
    return wrapper->getSampleRate().value_or (0.0);
}

bool AudioTapProxy::readAndDiscardAudioSamples (juce::AudioBuffer<float>& buffer)
{
    return wrapper->readAndDiscardAudioSamplesWithBuffer (buffer);
}

void AudioTapProxy::discardAudioSamples (int size)
{
    wrapper->discardAudioSamplesWithSize (size);
}

} // namespace brellis
