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
        return t->getSampleRate();
    return std::nullopt;
}

std::optional<int> AudioTapWrapper::getBlockSize() const
{
    if (auto* t = live())
        return t->getBlockSize();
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
    if (mayRemoveListeners())
        tap->removeNumChannelsChangeListener (listener.getInternalPtr());
}

} // namespace brellis
