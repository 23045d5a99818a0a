/*
 * Turns a render request into a finished WAV. Preset files are read with a size cap, and
 * applySettings pushes the preset, the Bite seed and the explicit controls into a VrakProcessor.
 * openInput checks an input reader, and renderFile streams that reader through the processor block
 * by block into a hidden temporary file, which replaces the output only at the end. Every failure
 * is a one-line message starting with the file's full path, and an empty string means success.
 * describeSettings and crossoverHz read the parameters back for display, with Sub Clean shown in
 * hertz instead of as a step.
 */
#include "OfflineRender.h"

namespace
{
    // Looks up the processor parameter published under the control's parameterId; the index must
    // be below RenderControls::count, because all() is an array of exactly that size.
    juce::RangedAudioParameter* parameterFor (VrakProcessor& processor, RenderControls::Index index)
    {
        return processor.parameters.getParameter (RenderControls::all()[(size_t) index].parameterId);
    }
}

// The checks run cheapest first (folder, existence, size, open); bytes is cleared only after they
// all pass, so on an early error it keeps whatever it held.
juce::String OfflineRender::readPresetFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
        return path + ": is a folder, not a preset file";

    if (! file.existsAsFile())
        return path + ": no such preset file";

    // getSize is only a snapshot of the size; the read below enforces the same limit a second
    // time.
    if (file.getSize() > maximumPresetBytes)
        return path + ": too large for a preset file (" + juce::File::descriptionOfSizeInBytes (file.getSize())
               + ", at most 1 MiB)";

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return path + ": cannot read (" + stream.getStatus().getErrorMessage() + ")";

    // reset empties the block so that the bytes readIntoMemoryBlock appends are the file's alone.
    bytes.reset();

    // Read at most one byte past the limit, so a file that grew since its size was taken still stops there.
    if (stream.readIntoMemoryBlock (bytes, maximumPresetBytes + 1) > (size_t) maximumPresetBytes)
        return path + ": too large for a preset file (at most 1 MiB)";

    // Success: bytes now holds the whole file.
    return {};
}

// The order matters: the preset is restored first so that the seed and the explicit controls
// override it, and a failed restore returns before either of them is applied.
juce::String OfflineRender::applySettings (VrakProcessor& processor, const juce::MemoryBlock* preset,
                                           const RenderOptions& options)
{
    if (preset != nullptr)
    {
        // The message carries the preset's path only when options names a preset file; otherwise
        // it has no path.
        if (! processor.restoreState (preset->getData(), (int) preset->getSize()))
            return options.preset.has_value() ? options.preset->getFullPathName() + ": damaged or not a VRAK preset"
                                              : juce::String ("damaged or not a VRAK preset");
    }

    if (options.seed.has_value())
        processor.setBiteSeed (*options.seed);

    // Only controls the user gave are touched; an unset entry keeps the preset's value or the
    // default.
    for (int i = 0; i < RenderControls::count; ++i)
    {
        const auto& value = options.controls[(size_t) i];

        if (! value.has_value())
            continue;

        auto* parameter = parameterFor (processor, (RenderControls::Index) i);
        jassert (parameter != nullptr);
        // Values are in the control's own units (Sub Clean as a step, as parseControlValue returns
        // it), so convertTo0to1 maps them to the normalised value the parameter takes.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (*value));
    }

    return {};
}

// Each control is read back as its denormalised value and written as "Name value unit", with a
// comma between the entries.
juce::String OfflineRender::describeSettings (VrakProcessor& processor)
{
    juce::StringArray parts;

    for (int i = 0; i < RenderControls::count; ++i)
    {
        const auto& control = RenderControls::all()[(size_t) i];
        auto* parameter = parameterFor (processor, (RenderControls::Index) i);
        const auto value = parameter->convertFrom0to1 (parameter->getValue());
        // Sub Clean's parameter holds a step, so its shown value is replaced by the crossover
        // frequency; for example, step 2 shows as subCleanHz[2].
        const auto shown = i == RenderControls::subClean ? crossoverHz (processor) : value;
        // Whole values print with no decimals and all others with one, so 24.0 shows as 24 and
        // 80.5 as 80.5.
        parts.add (juce::String (control.displayName) + " " + juce::String (shown, shown == std::floor (shown) ? 0 : 1)
                   + " " + control.unit);
    }

    return parts.joinIntoString (", ");
}

float OfflineRender::crossoverHz (VrakProcessor& processor)
{
    // The stored step is clamped to the table's indices before indexing, so a step above the last
    // index reads the last frequency and a negative one reads the first.
    const auto step = juce::jlimit (0, (int) RenderControls::subCleanHz.size() - 1,
                                    (int) processor.multiBandParameters.multiBandFreq->get());
    return (float) RenderControls::subCleanHz[(size_t) step];
}

// Each check fills error with a path-prefixed message and returns null; only a reader that passes
// all of them is returned.
std::unique_ptr<juce::AudioFormatReader> OfflineRender::openInput (juce::AudioFormatManager& formats,
                                                                   const juce::File& file,
                                                                   juce::String& error)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
    {
        error = path + ": is a folder, not an audio file";
        return nullptr;
    }

    if (! file.existsAsFile())
    {
        error = path + ": no such file";
        return nullptr;
    }

    {
        // This stream is opened only to tell an unreadable file apart from an unknown format; it
        // closes at the end of this scope, before the reader opens the file.
        juce::FileInputStream probe (file);

        if (! probe.openedOk())
        {
            error = path + ": cannot read (" + probe.getStatus().getErrorMessage() + ")";
            return nullptr;
        }
    }

    // createReaderFor tries each format registered in formats; a null result means none of them
    // recognised the file.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = path + ": not a readable WAV, AIFF, FLAC or Ogg Vorbis file";
        return nullptr;
    }

    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = path + ": has " + juce::String (reader->numChannels) + " channels; only mono and stereo are supported";
        return nullptr;
    }

    // The range test is written negated so that a NaN rate fails too.
    if (! (reader->sampleRate >= 8000.0 && reader->sampleRate <= 768000.0))
    {
        error = path + ": unsupported sample rate " + juce::String (reader->sampleRate) + " Hz";
        return nullptr;
    }

    if (reader->lengthInSamples < 0)
    {
        error = path + ": damaged (negative length)";
        return nullptr;
    }

    // An empty input would produce no blocks, so it is refused here instead of becoming an empty
    // WAV.
    if (reader->lengthInSamples == 0)
    {
        error = path + ": holds no samples; nothing to render";
        return nullptr;
    }

    return reader;
}

RenderResult OfflineRender::renderFile (VrakProcessor& processor, juce::AudioFormatReader& reader,
                                        const juce::File& output, int blockSize, OutputSampleFormat format,
                                        RenderObserver* observer, const std::atomic<bool>* cancel)
{
    RenderResult result;
    const auto path = output.getFullPathName();
    const auto sampleRate = reader.sampleRate;
    const auto totalSamples = reader.lengthInSamples;
    const auto inputChannels = (int) reader.numChannels;

    // This is checked first, so a missing folder gets its own message instead of a failed
    // temporary file.
    if (! output.getParentDirectory().isDirectory())
    {
        result.error = path + ": the folder does not exist";
        return result;
    }

    // Deleted by its destructor on every early return; only a complete file is renamed.
    juce::TemporaryFile temporary (output, juce::TemporaryFile::useHiddenFile);

    {
        // The stream and writer live in this scope so that destroying the writer, which closes the
        // file, happens before the size check below.
        auto stream = temporary.getFile().createOutputStream();

        if (stream == nullptr || ! stream->openedOk())
        {
            result.error = path + ": cannot write in this folder";
            return result;
        }

        // Only float32 selects 32 bits; every other format writes 24-bit samples.
        const int bitsPerSample = format == OutputSampleFormat::float32 ? 32 : 24;
        // The writer always takes two channels: mono input is duplicated below, so every output is
        // stereo at the input's rate.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            stream.get(), sampleRate, 2, bitsPerSample, {}, 0));

        if (writer == nullptr)
        {
            result.error = path + ": cannot write a WAV file at " + juce::String (sampleRate) + " Hz";
            return result;
        }

        stream.release(); // the writer owns the stream from here on

        // Both are set before prepareToPlay, so the processor is prepared knowing that the render
        // is offline and with the chosen rate and block size.
        processor.setNonRealtime (true);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        // Prepared exactly as a host prepares the plug-in: the gains and mixes start at their
        // settings, so a render and a bounce through any format agree from the first sample.
        processor.prepareToPlay (sampleRate, blockSize);

        // input has two channels even for a mono file, because channel 1 is filled from channel 0
        // after each read.
        juce::AudioBuffer<float> input (2, blockSize);
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;

        if (observer != nullptr)
            observer->renderStarted (sampleRate, totalSamples);

        // The position steps by blockSize; for example, 1000 samples at a block size of 512 give
        // blocks of 512 and 488 samples.
        for (juce::int64 position = 0; position < totalSamples; position += blockSize)
        {
            // Cancellation is checked once per block, before the next read; the early return lets
            // the temporary file delete itself.
            if (cancel != nullptr && cancel->load())
            {
                result.error = path + ": interrupted";
                return result;
            }

            const auto numSamples = (int) juce::jmin ((juce::int64) blockSize, totalSamples - position);

            // Only inputChannels channels are read; for a mono file, channel 1 of input holds the
            // previous block's data until the copy below.
            if (! reader.read (input.getArrayOfWritePointers(), inputChannels, position, numSamples))
            {
                result.error = path + ": reading the input failed at sample " + juce::String (position);
                return result;
            }

            if (inputChannels == 1)
                input.copyFrom (1, 0, input, 0, 0, numSamples);

            // audio is a separate buffer, so the processor can work in place while input stays
            // intact for the observer.
            for (int channel = 0; channel < 2; ++channel)
                audio.copyFrom (channel, 0, input, channel, 0, numSamples);

            // A view of exactly this block's length: the last block is usually shorter.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, numSamples);
            processor.processBlock (block, midi);

            const auto peak = block.getMagnitude (0, numSamples);
            // A non-finite peak counts as zero, so NaN or infinity never becomes the running
            // maximum.
            result.outputPeak = juce::jmax (result.outputPeak, std::isfinite (peak) ? peak : 0.0f);

            if (! writer->writeFromAudioSampleBuffer (block, 0, numSamples))
            {
                result.error = path + ": writing failed (disk full?)";
                return result;
            }

            if (observer != nullptr)
            {
                observer->blockRendered (input, block, numSamples);
                // samplesDone counts up to the end of this block and reaches totalSamples after
                // the last one.
                observer->progress (position + numSamples, totalSamples);
            }
        }

        processor.releaseResources();
        // Destroying the writer completes the header and closes the stream.
    }

    // The stream reports no error when it is closed, so a short file is how a full disk shows.
    const int bytesPerSample = format == OutputSampleFormat::float32 ? 4 : 3;

    // The expected size counts sample data alone, e.g. 48000 samples × 2 channels × 3 bytes =
    // 288000 bytes; the header only adds to that, so a complete file always passes.
    if (temporary.getFile().getSize() < totalSamples * 2 * bytesPerSample)
    {
        result.error = path + ": writing failed (disk full?)";
        return result;
    }

    if (observer != nullptr)
    {
        // renderFinished runs before the rename, so an error it returns still leaves no output
        // file.
        result.error = observer->renderFinished();

        if (result.error.isNotEmpty())
            return result;
    }

    // A folder in the way is never replaced: Wine's ReplaceFile would move it aside under a
    // temporary name and report success.
    if (output.isDirectory() || ! temporary.overwriteTargetFileWithTemporary())
    {
        result.error = path + ": cannot replace the file";
        return result;
    }

    // Only 24-bit output can clip; float output keeps values above full scale as they are.
    result.clipped = format == OutputSampleFormat::pcm24 && result.outputPeak > 1.0f;
    // This is the input's duration; for example, 96000 samples at 48000 Hz give 2 seconds.
    result.seconds = (double) totalSamples / sampleRate;
    return result;
}
