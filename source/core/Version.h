#pragma once

namespace brellis
{

inline constexpr const char* productName = "Tolvane";
inline constexpr const char* versionString = "1.5.0";

/** major * 65536 + minor * 256 + patch */
inline constexpr int versionCode = 1 * 65536 + 5 * 256 + 0;

} // namespace brellis
