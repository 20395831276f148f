#pragma once

#include <algorithm>
#include <vector>

namespace brellis
{

/** A fixed delay of whole samples for one channel. */
class SampleDelay
{
public:
    /** Not the audio thread: allocates and clears. */
    void prepare (int delaySamples)
    {
        line.assign (static_cast<size_t> (std::max (1, delaySamples)), 0.0f);
        position = 0;
    }

    /** Audio thread: output n = input n - delay. The output may be the input. */
    void process (const float* input, float* output, int numSamples) noexcept
    {
        const auto length = static_cast<int> (line.size());

        for (int done = 0; done < numSamples;)
        {
            const auto chunk = std::min (numSamples - done, length - position);
            auto* stored = line.data() + position;

            for (int i = 0; i < chunk; ++i)
            {
                const auto delayed = stored[i];
                stored[i] = input[done + i];
                output[done + i] = delayed;
            }

            done += chunk;
            position = (position + chunk) % length;
        }
    }

private:
    std::vector<float> line;
    int position = 0;
};

} // namespace brellis
