#include "editor/EmbeddedFont.h"

#include <cmath>
#include <cstring>

namespace
{
    // Big-endian reads, bounds-checked against the whole file.
    class FontBytes
    {
    public:
        FontBytes (const void* data, size_t size) : bytes (static_cast<const juce::uint8*> (data)),
                                                    length (size) {}

        bool has (size_t offset, size_t count) const { return bytes != nullptr && offset <= length && count <= length - offset; }

        std::optional<juce::uint16> u16 (size_t offset) const
        {
            if (! has (offset, 2))
                return {};

            return (juce::uint16) ((bytes[offset] << 8) | bytes[offset + 1]);
        }

        std::optional<juce::uint32> u32 (size_t offset) const
        {
            const auto high = u16 (offset), low = u16 (offset + 2);

            if (! high || ! low)
                return {};

            return ((juce::uint32) *high << 16) | *low;
        }

        // The offset of a table from the table directory.
        std::optional<size_t> table (const char* tag) const
        {
            const auto numTables = u16 (4);

            if (! numTables)
                return {};

            for (size_t i = 0; i < *numTables; ++i)
            {
                const auto record = 12 + 16 * i;

                if (! has (record, 16))
                    return {};

                if (std::memcmp (bytes + record, tag, 4) == 0)
                {
                    const auto offset = u32 (record + 8), tableLength = u32 (record + 12);

                    if (offset && tableLength && has (*offset, *tableLength))
                        return (size_t) *offset;

                    return {};
                }
            }

            return {};
        }

    private:
        const juce::uint8* bytes;
        size_t length;
    };

    // The glyph of a character through a format 4 subtable (Unicode BMP) of 'cmap'.
    std::optional<int> glyphFor (const FontBytes& font, size_t cmap, juce::uint16 character)
    {
        const auto numSubtables = font.u16 (cmap + 2);

        if (! numSubtables)
            return {};

        for (size_t i = 0; i < *numSubtables; ++i)
        {
            const auto record = cmap + 4 + 8 * i;
            const auto platform = font.u16 (record), encoding = font.u16 (record + 2);
            const auto offset = font.u32 (record + 4);

            if (! platform || ! encoding || ! offset)
                return {};

            const bool unicode = *platform == 0 || (*platform == 3 && *encoding == 1);
            const auto subtable = cmap + *offset;

            if (! unicode || font.u16 (subtable) != juce::uint16 (4))
                continue;

            const auto segCountX2 = font.u16 (subtable + 6);

            if (! segCountX2)
                return {};

            const auto endCodes = subtable + 14;
            const auto startCodes = endCodes + *segCountX2 + 2;
            const auto deltas = startCodes + *segCountX2;
            const auto rangeOffsets = deltas + *segCountX2;

            for (size_t segment = 0; segment < (size_t) *segCountX2 / 2; ++segment)
            {
                const auto end = font.u16 (endCodes + 2 * segment), start = font.u16 (startCodes + 2 * segment);
                const auto delta = font.u16 (deltas + 2 * segment), rangeOffset = font.u16 (rangeOffsets + 2 * segment);

                if (! end || ! start || ! delta || ! rangeOffset)
                    return {};

                if (character > *end || character < *start)
                    continue;

                if (*rangeOffset == 0)
                    return (character + *delta) & 0xffff;

                const auto glyphAt = rangeOffsets + 2 * segment + *rangeOffset + 2 * (size_t) (character - *start);
                const auto glyph = font.u16 (glyphAt);

                if (! glyph)
                    return {};

                return *glyph == 0 ? 0 : (*glyph + *delta) & 0xffff;
            }
        }

        return {};
    }
}

namespace
{
    // The platform's typeface with the file's own vertical metrics: ascent and descent from
    // 'hhea', and outlines and advances scaled so that a height is the 'hhea' ascent plus
    // descent. Text then lies where it lies on a platform that reads 'hhea' itself, not only at
    // the same size: the framework places lines and baselines from the ascent.
    class FileMetricsTypeface : public juce::Typeface
    {
    public:
        FileMetricsTypeface (juce::Typeface::Ptr platformTypeface, float glyphScale, float fileAscent)
            : juce::Typeface (platformTypeface->getName(), platformTypeface->getStyle()),
              platform (std::move (platformTypeface)),
              scale (glyphScale),
              ascent (fileAscent)
        {
        }

        float getAscent() const override { return ascent; }
        float getDescent() const override { return 1.0f - ascent; }
        float getHeightToPointsFactor() const override { return platform->getHeightToPointsFactor() * scale; }

        float getStringWidth (const juce::String& text) override { return platform->getStringWidth (text) * scale; }

        void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
        {
            platform->getGlyphPositions (text, glyphs, xOffsets);

            for (auto& x : xOffsets)
                x *= scale;
        }

        // Outlines have their baseline at y = 0, so scaling about the origin keeps it.
        bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
        {
            if (! platform->getOutlineForGlyph (glyphNumber, path))
                return false;

            path.applyTransform (juce::AffineTransform::scale (scale));
            return true;
        }

    private:
        juce::Typeface::Ptr platform;
        float scale, ascent;
    };
}

std::optional<EmbeddedFont::FileMetrics> EmbeddedFont::readFileMetrics (const void* fontFileData, size_t fontFileSize)
{
    const FontBytes font (fontFileData, fontFileSize);
    const auto hhea = font.table ("hhea"), hmtx = font.table ("hmtx"), cmap = font.table ("cmap");

    if (! hhea || ! hmtx || ! cmap)
        return {};

    const auto ascender = font.u16 (*hhea + 4), descender = font.u16 (*hhea + 6);
    const auto numberOfHMetrics = font.u16 (*hhea + 34);
    const auto glyph = glyphFor (font, *cmap, (juce::uint16) 'H');

    if (! ascender || ! descender || ! numberOfHMetrics || *numberOfHMetrics == 0 || ! glyph || *glyph == 0)
        return {};

    // Glyphs past the last full metric share its advance.
    const auto metric = (size_t) juce::jmin (*glyph, (int) *numberOfHMetrics - 1);
    const auto advance = font.u16 (*hmtx + 4 * metric);

    FileMetrics metrics;
    metrics.ascender = (juce::int16) *ascender;
    metrics.descender = (juce::int16) *descender;
    metrics.advanceOfH = advance ? (int) *advance : 0;

    if (metrics.ascender - metrics.descender <= 0 || metrics.advanceOfH <= 0)
        return {};

    return metrics;
}

EmbeddedFont::EmbeddedFont (const void* fontFileData, size_t fontFileSize)
    : typeface (juce::Typeface::createSystemTypefaceFor (fontFileData, fontFileSize))
{
    const auto metrics = readFileMetrics (fontFileData, fontFileSize);

    if (typeface == nullptr || ! metrics)
        return;

    // The advance of "H" at height 1 as this platform scales the face, against the same
    // advance at a height of one 'hhea' ascent plus descent.
    const auto platformAdvance = typeface->getStringWidth ("H");
    const auto fileAdvance = (float) metrics->advanceOfH / (float) (metrics->ascender - metrics->descender);

    if (platformAdvance <= 0.0f)
        return;

    // Where the platform reads 'hhea' the two agree up to the rounding of the two divisions;
    // a correction that small would only move edges by a fraction of a level.
    const auto correction = fileAdvance / platformAdvance;

    if (std::abs (correction - 1.0f) <= 1.0e-4f)
        return;

    heightCorrection = correction;
    typeface = new FileMetricsTypeface (typeface, correction,
                                        (float) metrics->ascender / (float) (metrics->ascender - metrics->descender));
}

juce::Font EmbeddedFont::withHeight (float height) const
{
    if (typeface == nullptr)
        return juce::Font (height);

    return juce::Font (typeface).withHeight (height);
}
