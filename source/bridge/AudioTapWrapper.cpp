#include "bridge/AudioTapWrapper.h"

namespace brellis
{

std::optional<juce::Uuid> AudioTapWrapper::getID() const
{
    if (auto* t = live())
        return t->getID();
    return std::nullopt;
}

std::optional<int> AudioTapWrapper::getReadableSize() const
{
    if (auto* t = live())
        return t->getReadableSize();
    return std::nullopt;
}

std::optional<int> AudioTapWrapper::getNumChannels() const
{
    if (auto* t = live())
        return t->getNumChannels();
    return std::nullopt;
}

std::optional<double> AudioTapWrapper::getSampleRate() const
{
    if (auto* t = live())
        return t->getTapSampleRate();
    return std::nullopt;
}

std::optional<int> AudioTapWrapper::getBlockSize() const
{
    if (auto* t = live())
        return t->getTapBlockSize();
    return std::nullopt;
}

bool AudioTapWrapper::readAndDiscardAudioSamplesWithBuffer (juce::AudioBuffer<float>& buffer)
{
    auto* t = live();
    return t != nullptr && t->readAndDiscardAudioSamples (buffer);
}

void AudioTapWrapper::discardAudioSamplesWithSize (int n)
{
    if (auto* t = live())
        t->discardAudioSamples (n);
}

void AudioTapWrapper::addNumChannelsChangeListener (ChangeListenerHandle& listener)
{
    if (auto* t = live())
        t->addNumChannelsChangeListener (listener.getInternalPtr());
}

void AudioTapWrapper::removeNumChannelsChangeListener (ChangeListenerHandle& listener)
{
    // The tap's listener list is locked, so this removal works on any thread: a listener
    // left behind by an editor that its host destroyed elsewhere would be called dead.
    if (auto* t = live())
        t->removeNumChannelsChangeListener (listener.getInternalPtr());
}

} // namespace brellis
