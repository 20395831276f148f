#pragma once

#include <chrono>
#include <functional>

namespace brellis
{

/** A clock in seconds; injectable so that ballistics can be tested with a fake one. */
using CurrentTimeProvider = std::function<double()>;

/** Seconds on the monotonic clock. */
inline double getCurrentTime()
{
    using namespace std::chrono;
    return duration<double> (steady_clock::now().time_since_epoch()).count();
}

} // namespace brellis
