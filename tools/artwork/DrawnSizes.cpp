#include "DrawnSizes.h"

#include "editor/PixelFile.h"

#include <functional>
#include <iostream>

namespace
{
    juce::Image loadMaster (const juce::File& folder, const char* fileName)
    {
        return juce::ImageFileFormat::loadFrom (folder.getChildFile (fileName));
    }

    // Paints `draw` into an image of the drawn size times `scale`, with the same calls the
    // editor makes at paint time, so the framework's resampler produces the same pixels; the
    // editor then draws the result 1:1.
    template <typename Draw>
    juce::Image render (int width, int height, int scale, Draw&& draw)
    {
        juce::Image image (juce::Image::ARGB, width * scale, height * scale, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        draw (g);
        return image;
    }
}

namespace artwork
{
    bool writeDrawnSizes (const juce::File& resources)
    {
        const auto bg = loadMaster (resources, "bg.png");
        const auto spider = loadMaster (resources, "spider.png");
        const auto mixKnob = loadMaster (resources, "mixKnob.png");
        const auto smallKnob = loadMaster (resources, "smallKnob.png");
        const auto thumb = loadMaster (resources, "Slider_part1.png");
        const auto track = loadMaster (resources, "Slider_part2.png");
        const auto pointer = loadMaster (resources, "polygon.png");

        for (auto* image : { &bg, &spider, &mixKnob, &smallKnob, &thumb, &track, &pointer })
        {
            if (! image->isValid())
            {
                std::cerr << "vrak-artwork: a full-size picture in " << resources.getFullPathName()
                          << " is missing or does not decode\n";
                return false;
            }
        }

        struct Drawn
        {
            const char* name;
            int width, height;
            std::function<void (juce::Graphics&)> draw;
        };

        // The drawing calls of the content's paint and the look-and-feels, at the origin.
        const Drawn pictures[] = {
            { "backdrop", 600, 800, [&] (juce::Graphics& g) {
                 g.drawImage (bg, 0, 0, 600, 800, 0, 0, 1800, 2400);
                 juce::Graphics::ScopedSaveState state (g);
                 g.addTransform (juce::AffineTransform::rotation (0.1570796f));
                 g.setOpacity (0.35f);
                 g.drawImage (spider, 416, -128, 178, 360, 0, 0, 850, 1714);
             } },
            { "mixKnob", 204, 204, [&] (juce::Graphics& g) { g.drawImage (mixKnob, 0, 0, 204, 204, 0, 0, 862, 864); } },
            { "smallKnob", 108, 108, [&] (juce::Graphics& g) { g.drawImage (smallKnob, 0, 0, 108, 108, 0, 0, 435, 435); } },
            // Half the 186-pixel track wide, 2.5 times the 38-pixel slider high.
            { "sliderThumb", 93, 95, [&] (juce::Graphics& g) { g.drawImage (thumb, 0, 0, 93, 95, 0, 0, 1202, 969); } },
            // The slider's 204 pixels less the thumb radius of 9 at each end.
            { "sliderTrack", 186, 38, [&] (juce::Graphics& g) { g.drawImage (track, 0, 0, 186, 38, 0, 0, 1924, 364); } },
        };

        const auto folder = resources.getChildFile ("drawn");

        if (! folder.createDirectory())
        {
            std::cerr << "vrak-artwork: cannot create " << folder.getFullPathName() << "\n";
            return false;
        }

        auto write = [&folder] (const juce::Image& image, const juce::String& fileName) {
            auto file = folder.getChildFile (fileName);
            file.deleteFile();
            juce::FileOutputStream stream (file);

            if (stream.failedToOpen() || ! PixelFile::write (image, stream))
            {
                std::cerr << "vrak-artwork: cannot write " << file.getFullPathName() << "\n";
                return false;
            }

            std::cout << "drawn/" << fileName << " " << image.getWidth() << "x" << image.getHeight() << "\n";
            return true;
        };

        for (auto& picture : pictures)
            for (int scale : { 1, 2 })
                if (! write (render (picture.width, picture.height, scale, picture.draw),
                             juce::String (picture.name) + "_" + juce::String (scale) + "x.vrpx"))
                    return false;

        // The pointer turns with the knob, so it is kept at full size.
        return write (pointer, "pointer.vrpx");
    }
}
