/*
 * Help texts shown with each parameter panel, kept as compile-time strings that the panels take by
 * pointer.
 */
#pragma once

namespace brellis
{

/** The help texts of the parameters. */
struct ParameterDescriptions
{
    // Passed as the frequency panel's description when the panels are built.
    static constexpr const char* frequency = "Crossover frequency for splitting the low band and the other bands.";
    static constexpr const char* intensity = "The intensity of the monauralization effect. For example, when processing a stereo source, "
                                             "0% preserves the original stereo width, while 100% produces full mono.";
    static constexpr const char* method = "The method parameter allow you to select the algorithm for monauralization.";
    static constexpr const char* lowBandSolo = "The Low Band Solo parameter allows monitoring only the low frequencies.";
};

} // namespace brellis
