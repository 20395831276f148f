/*
 * Checks session bytes from the host before they are used. read parses them with the
 * bounds-checked reader and keeps the tree only if its root has the state type.
 * checkParameterValues rewrites each stored parameter value in place, so that every known
 * parameter can hold it.
 */
#include "core/SessionBlob.h"

#include "model/IDs.h"
#include "model/ValueTreeBlobReader.h"

#include <cmath>

namespace brellis
{

namespace
{
    const juce::Identifier parameterIdProperty { "id" };
    const juce::Identifier parameterValueProperty { "value" };

    bool isFiniteNumber (const juce::var& value)
    {
        // Integers and bools are finite by type, so only doubles need the isfinite test. Strings
        // and any other var type count as not a number.
        if (value.isInt() || value.isInt64() || value.isBool())
            return true;

        return value.isDouble() && std::isfinite (static_cast<double> (value));
    }
} // namespace

juce::ValueTree SessionBlob::read (const void* data, int sizeInBytes)
{
    // A null pointer or a non-positive size gives an invalid tree without calling the reader.
    if (data == nullptr || sizeInBytes <= 0)
        return {};

    auto root = ValueTreeBlobReader::read (data, static_cast<size_t> (sizeInBytes));
    return root.hasType (IDs::state) ? root : juce::ValueTree();
}

void SessionBlob::checkParameterValues (juce::ValueTree& parametersTree, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : parametersTree)
    {
        auto* parameter = parameters.getParameter (child[parameterIdProperty].toString());

        if (parameter == nullptr || ! child.hasProperty (parameterValueProperty))
            continue;

        const auto stored = child[parameterValueProperty];
        const auto& range = parameter->getNormalisableRange();

        // Example: with a range of 0 to 10, a stored 15.0 becomes 10.0f, while a stored NaN or a
        // string becomes the default. getDefaultValue is normalised, hence convertFrom0to1.
        const auto checked = isFiniteNumber (stored)
                                 ? static_cast<float> (juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), static_cast<double> (stored)))
                                 : parameter->convertFrom0to1 (parameter->getDefaultValue());

        child.setProperty (parameterValueProperty, checked, nullptr);
    }
}

} // namespace brellis
