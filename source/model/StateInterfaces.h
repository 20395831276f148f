#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

namespace brellis
{

/** An object with a text form. */
class IStringConvertible
{
public:
    virtual ~IStringConvertible() = default;
    virtual juce::String toString() const = 0;
};

/** An object that sends asynchronous change messages to its change listeners. */
class IChangeBroadcaster
{
public:
    virtual ~IChangeBroadcaster() = default;
    virtual void addChangeListener (juce::ChangeListener* listener) = 0;
    virtual void removeChangeListener (juce::ChangeListener* listener) = 0;
    virtual void sendChangeMessage() = 0;
};

/** An indexed sequence of elements. */
template <typename Element>
class Iterable
{
public:
    virtual ~Iterable() = default;
    virtual int size() const = 0;

    /** The element at the index, or null when the index is out of range. */
    virtual Element* operator[] (int index) const = 0;
};

} // namespace brellis
