/*
 * Reports how many physical pixels one logical pixel covers, either for a component, from JUCE's
 * estimate times the peer's platform scale on Linux and BSD, or for a Graphics context.
 */
#include "look/DisplayScale.h"

namespace ruvello
{

namespace
{
    float usableScale (float scale) noexcept
    {
        // A NaN, infinite, zero or negative scale becomes 1, so callers can always multiply or
        // divide by the result.
        return std::isfinite (scale) && scale > 0.0f ? scale : 1.0f;
    }
} // namespace

float getPhysicalPixelScale (const juce::Component* component)
{
    if (component == nullptr)
        return 1.0f;

    auto scale = juce::Component::getApproximateScaleFactorForComponent (component);

   #if JUCE_LINUX || JUCE_BSD
    // A component with no peer keeps JUCE's estimate alone.
    if (auto* peer = component->getPeer())
        scale *= static_cast<float> (peer->getPlatformScaleFactor());
   #endif

    return usableScale (scale);
}

float getPhysicalPixelScale (juce::Graphics& g)
{
    return usableScale (g.getInternalContext().getPhysicalPixelScaleFactor());
}

} // namespace ruvello
