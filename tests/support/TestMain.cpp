#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test runs on the thread that owns the JUCE message manager, so tests can
// drive the message loop for real and observe asynchronous messages.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();
    return result;
}
