#include "look/ServedTypeface.h"

#include "look/UiStyle.h"

#include <RuvelloResources.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// JUCE 7's font-to-typeface hook: juce_graphics calls it for every typeface it
// has not cached, and juce_gui_basics sets it to ask the default look-and-feel.
namespace juce
{
    using GetTypefaceForFont = Typeface::Ptr (*) (const Font&);
    extern GetTypefaceForFont juce_getTypefaceForFont;
}

namespace ruvello
{

namespace
{

/** Which characters of the Basic Multilingual Plane a TrueType face maps to a
    real glyph. FreeType answers an unmapped character with the face's
    ".notdef" glyph (a hollow box in Open Sans), which JUCE draws like any
    other; the face's own character map tells the two apart. */
class GlyphCoverage
{
public:
    GlyphCoverage (const void* data, size_t size)
        : bytes (static_cast<const juce::uint8*> (data)), numBytes (size), covered (0x10000, false)
    {
        readCharacterMap();
    }

    bool covers (juce::juce_wchar c) const noexcept
    {
        const auto code = static_cast<juce::uint32> (c);
        return code < covered.size() && covered[code];
    }

private:
    const juce::uint8* bytes;
    size_t numBytes;
    std::vector<bool> covered;

    bool has (size_t offset, size_t length) const noexcept { return offset <= numBytes && length <= numBytes - offset; }

    juce::uint32 u16 (size_t offset) const noexcept
    {
        return has (offset, 2) ? (juce::uint32 (bytes[offset]) << 8) | bytes[offset + 1] : 0u;
    }

    juce::uint32 u32 (size_t offset) const noexcept
    {
        return (u16 (offset) << 16) | u16 (offset + 2);
    }

    size_t findTable (const char* tag) const noexcept
    {
        const auto numTables = u16 (4);

        for (juce::uint32 i = 0; i < numTables; ++i)
        {
            const size_t record = 12 + 16 * size_t (i);

            if (has (record, 16) && std::memcmp (bytes + record, tag, 4) == 0)
                return u32 (record + 8);
        }

        return 0;
    }

    void readCharacterMap()
    {
        const auto cmap = findTable ("cmap");

        if (cmap == 0)
            return;

        // A Unicode BMP subtable in format 4: Windows (3, 1) or Unicode (0, x).
        const auto numSubtables = u16 (cmap + 2);

        for (juce::uint32 i = 0; i < numSubtables; ++i)
        {
            const size_t record = cmap + 4 + 8 * size_t (i);
            const auto platform = u16 (record);
            const auto encoding = u16 (record + 2);
            const size_t subtable = cmap + u32 (record + 4);

            if (((platform == 3 && encoding == 1) || platform == 0) && u16 (subtable) == 4)
            {
                readFormat4 (subtable);
                return;
            }
        }
    }

    void readFormat4 (size_t table)
    {
        const size_t segments = u16 (table + 6) / 2;
        const size_t endCodes = table + 14;
        const size_t startCodes = endCodes + 2 * segments + 2;
        const size_t deltas = startCodes + 2 * segments;
        const size_t rangeOffsets = deltas + 2 * segments;

        if (! has (rangeOffsets, 2 * segments))
            return;

        for (size_t s = 0; s < segments; ++s)
        {
            const auto first = u16 (startCodes + 2 * s);
            const auto last = u16 (endCodes + 2 * s);
            const auto delta = u16 (deltas + 2 * s);
            const size_t rangeOffsetAt = rangeOffsets + 2 * s;
            const auto rangeOffset = u16 (rangeOffsetAt);

            for (auto c = first; c <= last && c < 0xffff; ++c)
            {
                auto glyph = 0u;

                if (rangeOffset == 0)
                {
                    glyph = (c + delta) & 0xffffu;
                }
                else
                {
                    const auto at = rangeOffsetAt + rangeOffset + 2 * size_t (c - first);

                    if (has (at, 2) && (glyph = u16 (at)) != 0)
                        glyph = (glyph + delta) & 0xffffu;
                }

                if (glyph != 0)
                    covered[c] = true;
            }
        }
    }
};

/** One embedded face and its character coverage, shared by every style drawn in it. */
struct EmbeddedFace final : public juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<EmbeddedFace>;

    EmbeddedFace (const char* data, int size)
        : typeface (juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size))),
          coverage (data, static_cast<size_t> (size))
    {
    }

    juce::Typeface::Ptr typeface;
    GlyphCoverage coverage;

    JUCE_DECLARE_NON_COPYABLE (EmbeddedFace)
};

/** The program's family in one style: runs of characters the primary face has
    are laid out by it, the rest by the fallback face. Glyph numbers of the
    fallback face carry a flag bit, so outlines go back to the face that laid
    them out. */
class ServedTypeface final : public juce::Typeface
{
public:
    ServedTypeface (const juce::String& styleName, EmbeddedFace::Ptr primaryFace, EmbeddedFace::Ptr fallbackFace)
        : juce::Typeface (getTypefaceName(), styleName), primary (std::move (primaryFace)), fallback (std::move (fallbackFace))
    {
    }

    float getAscent() const override { return primary->typeface->getAscent(); }
    float getDescent() const override { return primary->typeface->getDescent(); }
    float getHeightToPointsFactor() const override { return primary->typeface->getHeightToPointsFactor(); }

    float getStringWidth (const juce::String& text) override
    {
        if (! needsFallback (text))
            return primary->typeface->getStringWidth (text);

        auto width = 0.0f;

        forEachRun (text, [&width] (juce::Typeface& face, const juce::String& run, bool)
        {
            width += face.getStringWidth (run);
        });

        return width;
    }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
    {
        if (! needsFallback (text))
        {
            primary->typeface->getGlyphPositions (text, glyphs, xOffsets);
            return;
        }

        xOffsets.add (0.0f);
        auto x = 0.0f;

        forEachRun (text, [&] (juce::Typeface& face, const juce::String& run, bool isFallback)
        {
            juce::Array<int> runGlyphs;
            juce::Array<float> runOffsets;
            face.getGlyphPositions (run, runGlyphs, runOffsets);

            for (int i = 0; i < runGlyphs.size(); ++i)
            {
                glyphs.add (isFallback ? (runGlyphs[i] | fallbackGlyphFlag) : runGlyphs[i]);
                xOffsets.add (x + runOffsets[i + 1]);
            }

            x += runOffsets[runGlyphs.size()];
        });
    }

    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
    {
        return faceOf (glyphNumber).getOutlineForGlyph (glyphNumber & ~fallbackGlyphFlag, path);
    }

    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override
    {
        return faceOf (glyphNumber).getEdgeTableForGlyph (glyphNumber & ~fallbackGlyphFlag, transform, fontHeight);
    }

private:
    // Above every Unicode code point, which is what JUCE's FreeType faces use as glyph numbers.
    static constexpr int fallbackGlyphFlag = 0x1000000;

    // Held by reference count: a font may keep this typeface past the registry's shutdown.
    EmbeddedFace::Ptr primary, fallback;

    bool usesFallback (juce::juce_wchar c) const noexcept
    {
        return c >= 0x20 && ! primary->coverage.covers (c) && fallback->coverage.covers (c);
    }

    bool needsFallback (const juce::String& text) const noexcept
    {
        for (auto t = text.getCharPointer(); ! t.isEmpty();)
            if (usesFallback (t.getAndAdvance()))
                return true;

        return false;
    }

    juce::Typeface& faceOf (int glyphNumber) const noexcept
    {
        return (glyphNumber & fallbackGlyphFlag) != 0 ? *fallback->typeface : *primary->typeface;
    }

    template <typename Visitor>
    void forEachRun (const juce::String& text, Visitor&& visit)
    {
        auto runStart = text.getCharPointer();
        auto runIsFallback = usesFallback (*runStart);

        for (auto t = runStart; ! t.isEmpty();)
        {
            const auto here = t;
            const auto isFallback = usesFallback (t.getAndAdvance());

            if (isFallback != runIsFallback)
            {
                visit (runIsFallback ? *fallback->typeface : *primary->typeface, juce::String (runStart, here), runIsFallback);
                runStart = here;
                runIsFallback = isFallback;
            }
        }

        if (! runStart.isEmpty())
            visit (runIsFallback ? *fallback->typeface : *primary->typeface, juce::String (runStart), runIsFallback);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ServedTypeface)
};

/** The embedded faces and one served typeface per style asked for. Released
    with JUCE's other singletons at shutdown, so no typeface outlives JUCE's
    font machinery; fonts still holding one keep it alive by reference. */
class ServedTypefaces final : private juce::DeletedAtShutdown
{
public:
    ServedTypefaces() = default;

    ~ServedTypefaces() override
    {
        clearSingletonInstance();
    }

    juce::Typeface::Ptr get (const juce::String& styleName)
    {
        const juce::ScopedLock lock (mutex);

        auto& served = byStyle[styleName];

        if (served == nullptr)
            served = new ServedTypeface (styleName, faceForWeight (getServedWeight (styleName)), dejaVu);

        return served;
    }

    JUCE_DECLARE_SINGLETON (ServedTypefaces, false)

private:
    EmbeddedFace::Ptr regular { new EmbeddedFace (RuvelloResources::OpenSansRegular_ttf, RuvelloResources::OpenSansRegular_ttfSize) };
    EmbeddedFace::Ptr semibold { new EmbeddedFace (RuvelloResources::OpenSansSemibold_ttf, RuvelloResources::OpenSansSemibold_ttfSize) };
    EmbeddedFace::Ptr bold { new EmbeddedFace (RuvelloResources::OpenSansBold_ttf, RuvelloResources::OpenSansBold_ttfSize) };
    EmbeddedFace::Ptr dejaVu { new EmbeddedFace (RuvelloResources::DejaVuSans_ttf, RuvelloResources::DejaVuSans_ttfSize) };

    juce::CriticalSection mutex;
    std::map<juce::String, juce::Typeface::Ptr> byStyle;

    EmbeddedFace::Ptr faceForWeight (const juce::String& weight) const noexcept
    {
        if (weight == "Bold")
            return bold;

        if (weight == "Semibold")
            return semibold;

        return regular;
    }

    JUCE_DECLARE_NON_COPYABLE (ServedTypefaces)
};

JUCE_IMPLEMENT_SINGLETON (ServedTypefaces)

} // namespace

bool isServedFamily (const juce::String& typefaceName)
{
    return typefaceName == getTypefaceName();
}

juce::String getServedWeight (const juce::String& styleName)
{
    const auto style = styleName.toLowerCase().removeCharacters (" -_");

    if (style.contains ("semibold") || style.contains ("demibold") || style.contains ("medium"))
        return "Semibold";

    if (style.contains ("bold") || style.contains ("black") || style.contains ("heavy"))
        return "Bold";

    return "Regular";
}

juce::Typeface::Ptr getServedTypeface (const juce::String& styleName)
{
    return ServedTypefaces::getInstance()->get (styleName);
}

namespace
{
    juce::Typeface::Ptr resolveTypeface (const juce::Font& font)
    {
        if (isServedFamily (font.getTypefaceName()))
            return getServedTypeface (font.getTypefaceStyle());

        return juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (font);
    }
}

void serveFamilyWhateverTheDefaultLook()
{
    // JUCE makes its default look-and-feel on first use, and its constructor
    // installs JUCE's resolver: make it before installing ours.
    juce::LookAndFeel::getDefaultLookAndFeel();

    if (juce::juce_getTypefaceForFont == resolveTypeface)
        return;

    juce::juce_getTypefaceForFont = resolveTypeface;

    // Typefaces JUCE cached for the family before were found by name elsewhere.
    juce::Typeface::clearTypefaceCache();
}

} // namespace ruvello
