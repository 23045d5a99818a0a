#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// A font compiled into the plug-in, sized and placed by the metrics in its own file.
//
// The framework takes a font's height as its ascent plus descent, but each platform reads them
// from other tables of the file: FreeType (Linux) from 'hhea', GDI (Windows) from the 'OS/2'
// table's win ascent and descent. A font whose tables disagree comes out at another size, and on
// another baseline, on each. Here the height always means the 'hhea' ascent plus descent: the
// platform typeface's own size is measured once (the advance of "H" against the file's 'hmtx'),
// and where it differs the typeface is wrapped in one that scales its outlines and advances by
// the difference and gives the 'hhea' ascent.
class EmbeddedFont
{
public:
    // The file's bytes must outlive this object (they are the plug-in's embedded data).
    EmbeddedFont (const void* fontFileData, size_t fontFileSize);

    // The font whose 'hhea' ascent plus descent is `height` pixels, on every platform.
    juce::Font withHeight (float height) const;

    juce::Typeface::Ptr getTypeface() const { return typeface; }

    // How much the platform's outlines are scaled (1 where the platform already reads 'hhea';
    // 1 also when the file cannot be read, which leaves the platform's size).
    float getHeightCorrection() const { return heightCorrection; }

    // What the file says, in font units.
    struct FileMetrics
    {
        int ascender = 0, descender = 0; // 'hhea'; the descender is negative
        int advanceOfH = 0;              // 'hmtx' advance of the glyph 'cmap' gives for "H"
    };

    // Reads the metrics from an OpenType or TrueType file; nothing if a table is missing or
    // out of bounds.
    static std::optional<FileMetrics> readFileMetrics (const void* fontFileData, size_t fontFileSize);

private:
    juce::Typeface::Ptr typeface;
    float heightCorrection = 1.0f;
};
