#include "ArtworkCommon.h"
#include "DrawnSizes.h"

#include <iostream>

// Writes the editor's full-size pictures as 8-bit RGBA PNG files into the given folder, and
// from them the pictures at the sizes they are drawn into its folder "drawn":
//     vrak-artwork <resources folder>
//     vrak-artwork --drawn-only <resources folder>   (the drawn sizes from the PNG files there)
// Every picture is painted from fixed seeds, so a second run writes the same bytes.
int main (int argc, char** argv)
{
    const bool drawnOnly = argc == 3 && juce::String (argv[1]) == "--drawn-only";

    if (argc != 2 && ! drawnOnly)
    {
        std::cerr << "usage: vrak-artwork [--drawn-only] <resources folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[argc - 1]));

    if (drawnOnly)
        return artwork::writeDrawnSizes (folder) ? 0 : 1;

    if (! folder.createDirectory())
    {
        std::cerr << "vrak-artwork: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    struct Picture
    {
        const char* fileName;
        juce::Image (*paint)();
        int width, height;
    };

    const Picture pictures[] = {
        { "bg.png", artwork::paintBackground, 1800, 2400 },
        { "spider.png", artwork::paintSpider, 850, 1714 },
        { "mixKnob.png", artwork::paintMixKnob, 862, 864 },
        { "polygon.png", artwork::paintPointer, 754, 749 },
        { "smallKnob.png", artwork::paintSmallKnob, 435, 435 },
        { "Slider_part1.png", artwork::paintSliderThumb, 1202, 969 },
        { "Slider_part2.png", artwork::paintSliderTrack, 1924, 364 },
    };

    for (auto& picture : pictures)
    {
        auto image = picture.paint();
        jassert (image.getWidth() == picture.width && image.getHeight() == picture.height);

        auto file = folder.getChildFile (picture.fileName);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;

        if (stream.failedToOpen() || ! png.writeImageToStream (image, stream))
        {
            std::cerr << "vrak-artwork: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        std::cout << picture.fileName << " " << image.getWidth() << "x" << image.getHeight() << "\n";
    }

    return artwork::writeDrawnSizes (folder) ? 0 : 1;
}
