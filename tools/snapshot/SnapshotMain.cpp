#include "editor/VrakEditor.h"
#include "processor/VrakAudioProcessor.h"

#include <iostream>
#include <memory>

// Renders the editor of a fresh processor into PNG files without a display:
//     vrak-snapshot <output folder> [--sweep]
// Writes editor-600x800.png and editor-1200x1600.png; with --sweep also editor-knobs-N.png at
// 600 x 800 with every control set to N percent of its range (0, 25, 50, 75, 100), to check the
// knob pointers and the Sub Clean labels at several positions, and editor-info.png with the
// info popup shown.
namespace
{
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        return ! stream.failedToOpen() && png.writeImageToStream (image, stream);
    }

    bool render (juce::Component& editor, const juce::File& file)
    {
        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

        if (! writePng (image, file))
        {
            std::cerr << "vrak-snapshot: cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        std::cout << file.getFullPathName() << "\n";
        return true;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && juce::String (argv[2]) != "--sweep"))
    {
        std::cerr << "usage: vrak-snapshot <output folder> [--sweep]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! folder.createDirectory())
    {
        std::cerr << "vrak-snapshot: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    VrakAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    if (editor == nullptr)
    {
        std::cerr << "vrak-snapshot: the processor made no editor\n";
        return 1;
    }

    if (! render (*editor, folder.getChildFile ("editor-600x800.png")))
        return 1;

    if (argc == 3)
    {
        for (int percent = 0; percent <= 100; percent += 25)
        {
            // Set on the message thread: the attachments move the controls at once.
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost ((float) percent / 100.0f);

            if (! render (*editor, folder.getChildFile ("editor-knobs-" + juce::String (percent) + ".png")))
                return 1;
        }

        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

        // The info popup as the pointer resting on the info button shows it.
        if (auto* vrakEditor = dynamic_cast<VrakEditor*> (editor.get()))
        {
            auto& info = vrakEditor->content.infoButton;
            info.onHoverChanged (true);

            if (! render (*editor, folder.getChildFile ("editor-info.png")))
                return 1;

            info.onHoverChanged (false);
        }
    }

    editor->setSize (1200, 1600);

    if (! render (*editor, folder.getChildFile ("editor-1200x1600.png")))
        return 1;

    editor.reset();
    return 0;
}
