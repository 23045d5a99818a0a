/*
 * Checks the saved-state format and how restoring treats it. Helpers build blocks in the
 * framework's layout (a four-byte magic, a four-byte length, UTF-8 XML text, a closing zero byte),
 * take a Snapshot of the published normalised values plus the preset name, and move a processor
 * off its defaults so that any change from a restore shows. The tests cover the exact bytes for
 * the defaults, round trips, malformed blocks and unusable value texts that must leave the
 * processor as it was, where the preset name is taken from, how value texts are read, what a
 * re-save holds, and preset names with characters XML 1.0 cannot hold.
 */
#include "processor/VrakProcessor.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
    juce::MemoryBlock saveState (VrakProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    juce::String xmlText (const juce::MemoryBlock& block)
    {
        // Skips the 8-byte header and drops the trailing zero byte, taking size - 9 bytes of text
        // whatever the length field says.
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    }

    // Wraps XML text in the framework's container: magic, length, text, zero byte.
    juce::MemoryBlock wrap (const juce::String& xml, int storedLengthAdjustment = 0)
    {
        juce::MemoryBlock block;
        // The stream appends to block, and the flush() before returning makes sure every written
        // byte is in it.
        juce::MemoryOutputStream out (block, false);
        // writeInt stores little-endian, the byte order that BlockBytesForTheDefaults reads back.
        out.writeInt (0x21324356);
        // storedLengthAdjustment skews only the length field and leaves the text intact.
        out.writeInt ((int) xml.getNumBytesAsUTF8() + storedLengthAdjustment);
        out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
        out.writeByte (0);
        out.flush();
        return block;
    }

    // Holds the published values in normalised form plus the preset name; internal settings fall
    // outside it and are checked separately where needed.
    struct Snapshot
    {
        explicit Snapshot (VrakProcessor& p)
        {
            for (auto* parameter : p.getParameters())
                values.add (parameter->getValue());
            name = p.presetName.toString();
        }
        bool operator== (const Snapshot& other) const { return values == other.values && name == other.name; }
        juce::Array<float> values;
        juce::String name;
    };

    // A processor with every published value away from its default and a recognisable name.
    void makeUnusual (VrakProcessor& p)
    {
        auto& m = p.multiBandParameters;
        PreparedProcessor::set (*m.stereoMix, 12.5f);
        PreparedProcessor::set (*m.distortionInGain, 24.0f);
        PreparedProcessor::set (*m.biteMix, 30.0f);
        PreparedProcessor::set (*m.distortionMix, 75.0f);
        PreparedProcessor::set (*m.multiBandFreq, 2.0f);
        PreparedProcessor::set (*p.weightParameters.weightInGain, 6.0f);
        p.changeProgramName (0, "Before");
    }
}

// The byte layout of a default save: a little-endian magic, a length field equal to the text
// length (size minus 9), a final zero, and exactly this XML text.
TEST (State, BlockBytesForTheDefaults)
{
    VrakProcessor processor ({});
    const auto block = saveState (processor);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // Only the six published parameters appear, sorted by id rather than in host order, followed
    // by an information group with the preset name and the version; any change in spacing or order
    // breaks this exact comparison.
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
        "<VRAK><state>"
        "<PARAM id=\"biteMix\" value=\"0.0\"/>"
        "<PARAM id=\"distortionInGain\" value=\"0.0\"/>"
        "<PARAM id=\"distortionMix\" value=\"100.0\"/>"
        "<PARAM id=\"multiBandFreq\" value=\"1.0\"/>"
        "<PARAM id=\"stereoMix\" value=\"0.0\"/>"
        "<PARAM id=\"weightInGain\" value=\"0.0\"/>"
        "</state>"
        "<InformationGroups><Group name=\"Information\">"
        "<Parameter id=\"presetName\" value=\"Default Preset\"/>"
        "<Parameter id=\"version\" value=\"" JucePlugin_VersionString "\"/>"
        "</Group></InformationGroups></VRAK>";
    EXPECT_EQ (xmlText (block), expected);
}

TEST (State, RoundTripRestoresValuesAndName)
{
    // Names with XML-special characters, non-ASCII text, an empty string and a path-like string
    // must each survive unchanged, because Snapshot compares names exactly.
    const juce::String names[] = {
        "Crunch",
        "Quotes \" & <angles> 'apostrophes'",
        juce::String (juce::CharPointer_UTF8 ("Grüße – 音 ✓")),
        "",
        "../../etc/passwd",
    };

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        VrakProcessor source ({});
        makeUnusual (source);
        source.changeProgramName (0, name);
        const auto block = saveState (source);

        VrakProcessor target ({});
        // restoreState reports whether the block was accepted; this valid block must be accepted.
        EXPECT_TRUE (target.restoreState (block.getData(), (int) block.getSize()));

        EXPECT_EQ (Snapshot (target), Snapshot (source));
        EXPECT_FLOAT_EQ (target.multiBandParameters.distortionInGain->get(), 24.0f);
        EXPECT_FLOAT_EQ (target.multiBandParameters.multiBandFreq->get(), 2.0f);
        EXPECT_FLOAT_EQ (target.weightParameters.weightInGain->get(), 6.0f);
        // Internal settings are not part of the state and keep their defaults.
        EXPECT_FLOAT_EQ (target.multiBandParameters.distortionLowpass->get(), 22000.0f);
        EXPECT_EQ (target.weightParameters.weightOversampler->getIndex(), 1);
        // The saved text has no entry at all for an internal setting.
        EXPECT_FALSE (xmlText (block).contains ("distortionLowpass"));
    }
}

// Every block here must be refused whole. The published values and preset name set by makeUnusual
// must stay, through setStateInformation and through restoreState.
TEST (State, MalformedBlocksChangeNothing)
{
    const juce::String informationPart =
        "<InformationGroups><Group name=\"Information\"><Parameter id=\"presetName\" value=\"Hostile\"/></Group></InformationGroups>";
    const juce::String statePart = "<state><PARAM id=\"distortionInGain\" value=\"40.0\"/></state>";

    // 200000 nested open tags, once bare and once with decoy tag text inside each level's
    // attribute values and comments, so refusal is tested on nesting far deeper than any real
    // state.
    std::string deepText, deepInValuesText = "<VRAK>";
    for (int i = 0; i < 200000; ++i)
    {
        deepText += "<a>";
        deepInValuesText += "<a x=\"/>/>/>\"><!-- </a></a> -->";
    }
    const juce::String deep (deepText), deepInValues (deepInValuesText);

    const auto full = "<VRAK>" + statePart + informationPart + "</VRAK>";
    const auto valid = wrap (full);
    // prefix(n) keeps the first n bytes of a valid block: 8 leaves only the header, and 40 cuts
    // the XML text after 32 bytes.
    auto prefix = [&valid] (size_t n) { return juce::MemoryBlock (valid.getData(), n); };
    // withWord overwrites one 32-bit word of a valid block in native byte order: index 0 is the
    // magic and index 1 the length field.
    auto withWord = [&valid] (int index, juce::uint32 word) { auto b = valid; static_cast<juce::uint32*> (b.getData())[index] = word; return b; };

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };
    std::vector<Case> cases;
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "eight bytes", prefix (8) });
    cases.push_back ({ "wrong magic", withWord (0, 0x12345678u) });
    cases.push_back ({ "stored length zero", withWord (1, 0u) });
    // Read as a signed 32-bit length, 0x80000000 is negative.
    cases.push_back ({ "stored length negative", withWord (1, 0x80000000u) });
    cases.push_back ({ "truncated text", prefix (40) });
    cases.push_back ({ "not xml", wrap ("this is not xml at all") });
    // Each of these is well-formed XML with the wrong root or without one required part: the
    // information group, its Group, its Parameter, or the state element.
    cases.push_back ({ "wrong root", wrap ("<OTHER>" + statePart + informationPart + "</OTHER>") });
    cases.push_back ({ "missing information", wrap ("<VRAK>" + statePart + "</VRAK>") });
    cases.push_back ({ "missing group", wrap ("<VRAK>" + statePart + "<InformationGroups/></VRAK>") });
    cases.push_back ({ "missing parameter", wrap ("<VRAK>" + statePart + "<InformationGroups><Group name=\"Information\"/></InformationGroups></VRAK>") });
    cases.push_back ({ "missing state", wrap ("<VRAK>" + informationPart + "</VRAK>") });
    cases.push_back ({ "invalid UTF-8 in a value", [&] {
        auto text = "<VRAK>" + statePart + informationPart + "</VRAK>";
        juce::MemoryBlock b = wrap (text);
        auto* bytes = static_cast<char*> (b.getData());
        const auto at = text.indexOf ("Hostile") + 3;   // inside the preset name
        bytes[at] = (char) 0xf5;                           // a lead byte no UTF-8 sequence uses
        return b; }() });
    cases.push_back ({ "multi-byte sequence cut at the end", [&] {
        juce::MemoryBlock b = wrap ("<VRAK>" + statePart + informationPart + "</VRAK>");
        static_cast<char*> (b.getData())[b.getSize() - 2] = (char) 0xf0; // last text byte starts a 4-byte sequence
        return b; }() });
    cases.push_back ({ "deeply nested", wrap (deep) });
    cases.push_back ({ "deeply nested behind quotes and comments", wrap (deepInValues) });

    // Parameter values that are not numbers a parameter can hold.
    const auto withDriveText = [&informationPart] (const juce::String& valueText) {
        return wrap ("<VRAK><state><PARAM id=\"stereoMix\" value=\"20.0\"/><PARAM id=\"distortionInGain\" value=\""
                     + valueText + "\"/></state>" + informationPart + "</VRAK>");
    };

    // Each text goes into Drive's value beside a valid Stereo entry, and any of them refuses the
    // whole block, so Stereo's 20.0 must not land either. For example, 3.5e38 is beyond the
    // largest float, while 3.4e38 is accepted in ValueTextsAreReadAsDecimalNumbers; "24.0dB" is
    // refused here although typed text accepts "12 dB".
    for (const auto* valueText : { "nan", "-nan", "NaN", "nan(0x7fc00000)", "inf", "-inf", "infinity", "1e39",
                                   "-1e39", "3.5e38", "0x1p200", "0x10", "", "   ", "-", ".", "1e", "1e+",
                                   "1E8888888888", "-3e+44444444444444", "24.0dB", "12 13", "1,5", "++1", "1e5.5" })
        cases.push_back ({ valueText, withDriveText (valueText) });

    // One bad entry refuses the whole block, even though an earlier entry for the same id was
    // valid.
    cases.push_back ({ "a second entry with a bad value", wrap ("<VRAK><state><PARAM id=\"distortionInGain\" value=\"20.0\"/>"
                                                                "<PARAM id=\"distortionInGain\" value=\"nan\"/></state>"
                                                                + informationPart + "</VRAK>") });
    // 4096 bytes from a fixed seed, so this case is the same on every run.
    cases.push_back ({ "random bytes", [] { juce::MemoryBlock b (4096); juce::Random r (3); for (size_t i = 0; i < b.getSize(); ++i) b[i] = (char) r.nextInt (256); return b; }() });

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VrakProcessor processor ({});
        makeUnusual (processor);
        const Snapshot before (processor);

        // setStateInformation returns nothing, so the Snapshot is the only sign of its effect;
        // restoreState must then refuse the same block.
        processor.setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_EQ (Snapshot (processor), before);

        EXPECT_FALSE (processor.restoreState (c.block.getData(), (int) c.block.getSize()));
        EXPECT_EQ (Snapshot (processor), before);
    }
}

// The preset name comes from the first Parameter in the Group whatever its id, and the Group needs
// no name attribute. A Parameter without a value gives the text "Error!", entities are decoded,
// and Drive at 33 is restored in every case.
TEST (State, FirstParameterGivesTheNameWhateverItsIdAndMissingValueGivesError)
{
    struct Case
    {
        const char* name;
        juce::String entries;
        const char* expectedName;
    };
    const Case cases[] = {
        { "version first", "<Parameter id=\"version\" value=\"1.0.0\"/><Parameter id=\"presetName\" value=\"X\"/>", "1.0.0" },
        { "no value", "<Parameter id=\"presetName\"/>", "Error!" },
        { "escaped", "<Parameter id=\"presetName\" value=\"a &amp; b\"/>", "a & b" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VrakProcessor processor ({});
        const auto block = wrap ("<VRAK><state><PARAM id=\"distortionInGain\" value=\"33.0\"/></state>"
                                 "<InformationGroups><Group>"
                                 + c.entries + "</Group></InformationGroups></VRAK>");
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (processor.presetName.toString(), juce::String (c.expectedName));
        EXPECT_FLOAT_EQ (processor.multiBandParameters.distortionInGain->get(), 33.0f) << "parameters are restored all the same";
    }
}

TEST (State, StoredLengthBeyondTheBlockParsesWhatIsPresent)
{
    VrakProcessor source ({});
    makeUnusual (source);
    const auto good = saveState (source);

    // A length field larger than the bytes present: the text is complete, so it still restores.
    juce::MemoryBlock longer (good);
    // Index 1 is the length field; it now claims 1000 more bytes than actually follow, yet the
    // complete text still restores.
    static_cast<juce::uint32*> (longer.getData())[1] = (juce::uint32) good.getSize() + 1000;

    VrakProcessor target ({});
    target.setStateInformation (longer.getData(), (int) longer.getSize());
    EXPECT_EQ (Snapshot (target), Snapshot (source));
}

TEST (State, RestoreReachesTheEngineBeforeTheNextBlock)
{
    VrakProcessor source ({});
    PreparedProcessor::set (*source.multiBandParameters.multiBandFreq, 0.0f);
    const auto block = saveState (source);

    PreparedProcessor fixture;
    auto& processor = *fixture.processor;
    // This only raises the flag; the engine sees Sub Clean 0, a crossover of 80 Hz, once the next
    // block runs.
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_TRUE (processor.isUpdatePending());

    juce::AudioBuffer<float> buffer (2, 32);
    buffer.clear();
    fixture.process (buffer);
    EXPECT_FALSE (processor.isUpdatePending());
    EXPECT_FLOAT_EQ (processor.engine.getCrossoverFrequency(), 80.0f);
}

// A value is read as the number its decimal text gives, then limited to the parameter's range;
// exponents of any length are read without overflow (a negative one too long for a float gives 0).
// Texts that are not such numbers are refused (see the table of malformed blocks).
TEST (State, ValueTextsAreReadAsDecimalNumbers)
{
    const juce::String information =
        "<InformationGroups><Group name=\"Information\"><Parameter id=\"presetName\" value=\"Exponent\"/></Group></InformationGroups>";

    struct Case
    {
        const char* text;
        float drive;
    };
    // "4e0000000000001" is 4e1 = 40, the range's end. The 42-digit mantissa is 1e41, times 1e-40
    // gives 10. 3.4e38 stays finite and limits to 40, -1e30 limits to 0, and surrounding spaces, a
    // plus sign and a bare leading or trailing point are all accepted.
    const Case cases[] = {
        { "1.25e1", 12.5f },
        { "4e0000000000001", 40.0f },
        { "2.5e-00000000000000012345678901", 0.0f },
        { "7e-99999999999999999999", 0.0f },
        { "0e99999999999", 0.0f },
        { " 24.0 ", 24.0f },
        { "+7", 7.0f },
        { ".5", 0.5f },
        { "5.", 5.0f },
        { "100000000000000000000000000000000000000000e-40", 10.0f },
        { "3.4e38", 40.0f }, // finite, beyond the range: the range's end
        { "-1e30", 0.0f },
        { "33", 33.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        VrakProcessor processor ({});
        // Drive starts at 17 so that a result of 0 or 40 cannot be left over from the default of
        // 0.
        PreparedProcessor::set (*processor.multiBandParameters.distortionInGain, 17.0f);
        const auto block = wrap ("<VRAK><state><PARAM id=\"distortionInGain\" value=\"" + juce::String (c.text) + "\"/></state>"
                                 + information + "</VRAK>");
        EXPECT_TRUE (processor.restoreState (block.getData(), (int) block.getSize()));
        // EXPECT_EQ compares exactly: the read value, limited to 0..40, must be exactly the float
        // the case names.
        EXPECT_EQ (processor.multiBandParameters.distortionInGain->get(), c.drive);
        EXPECT_EQ (processor.presetName.toString(), "Exponent");
    }
}

// A restored state may carry entries for the internal settings, for unknown ids, a second entry
// for a parameter or one under another element name; the parameter tree keeps them all. What is
// saved afterwards holds one PARAM per published parameter with the value the processor holds,
// and restores exactly those values.
TEST (State, SavedStateHoldsOnlyThePublishedParametersWhateverWasRestored)
{
    // Reference values for the internal settings, which a restore must not touch.
    VrakProcessor defaults ({});
    juce::String allSeventeen;
    // Every id the processor defines, published or internal, each set to 2.0, including the
    // choices and Sub Clean.
    for (const auto* id : { "stereoMix", "distortionInGain", "distortionLowpass", "distortionHighpass", "biteMix",
                            "distortionCompGain", "distortionMix", "distortionType", "distortionOversampler",
                            "multiBandFreq", "weightType", "weightInGain", "weightLowpass", "weightHighpass",
                            "weightCompGain", "weightMix", "weightOversampler" })
        allSeventeen << "<PARAM id=\"" << id << "\" value=\"2.0\"/>";

    const juce::String information =
        "<InformationGroups><Group name=\"Information\"><Parameter id=\"presetName\" value=\"Extra\"/></Group></InformationGroups>";

    struct Case
    {
        const char* name;
        juce::String entries;
    };
    // The cases bring internal ids, unknown ids, an entry without an id, another tag name, a
    // nested PARAM and duplicates; whatever was restored, the re-save must list each published id
    // exactly once.
    const Case cases[] = {
        { "all seventeen settings", allSeventeen },
        { "unknown ids and extra elements", "<PARAM id=\"stereoMix\" value=\"7.0\"/><PARAM id=\"noSuchThing\" value=\"1\"/>"
                                            "<PARAM value=\"3\"/><Other id=\"weightMix\" value=\"40\"/><Nested><PARAM id=\"biteMix\" value=\"9\"/></Nested>" },
        { "a second entry for a parameter", "<PARAM id=\"distortionInGain\" value=\"10.0\"/><PARAM id=\"distortionInGain\" value=\"30.0\"/>" },
        { "another element name for a parameter", "<Other id=\"biteMix\" value=\"20.0\" extra=\"1\"/>" },
    };

    // Sorted to match ids after its sort(false), which is case-sensitive, since the saved order is
    // not what this test checks.
    const juce::StringArray published { "biteMix", "distortionInGain", "distortionMix", "multiBandFreq", "stereoMix", "weightInGain" };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VrakProcessor restored ({});
        const auto block = wrap ("<VRAK><state>" + c.entries + "</state>" + information + "</VRAK>");
        restored.setStateInformation (block.getData(), (int) block.getSize());
        ASSERT_EQ (restored.presetName.toString(), "Extra");

        const auto saved = saveState (restored);
        const auto xml = juce::parseXML (xmlText (saved));
        ASSERT_NE (xml, nullptr);
        const auto* state = xml->getChildByName ("state");
        ASSERT_NE (state, nullptr);
        // state carries no attributes and each child must be a PARAM with exactly two attributes,
        // so an extra attribute such as extra="1" is not carried into the save.
        EXPECT_EQ (state->getNumAttributes(), 0);

        juce::StringArray ids;
        for (auto* entry : state->getChildIterator())
        {
            EXPECT_TRUE (entry->hasTagName ("PARAM")) << entry->getTagName();
            EXPECT_EQ (entry->getNumAttributes(), 2);
            ids.add (entry->getStringAttribute ("id"));
        }
        ids.sort (false);
        EXPECT_EQ (ids, published);

        // Reloading the re-save must give back the restored published values and name.
        VrakProcessor reloaded ({});
        reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (Snapshot (reloaded), Snapshot (restored));

        // The internal settings are not restored from a state and keep their defaults.
        EXPECT_FLOAT_EQ (restored.multiBandParameters.distortionLowpass->get(), defaults.multiBandParameters.distortionLowpass->get());
        EXPECT_EQ (restored.weightParameters.weightOversampler->getIndex(), defaults.weightParameters.weightOversampler->getIndex());
    }
}

// XML 1.0 cannot hold control characters other than tab and line ends, surrogate halves, U+FFFE
// or U+FFFF, not even as character references; a preset name is saved without them, so that the
// saved state restores.
TEST (State, NamesWithCharactersXmlCannotHoldAreSavedWithoutThem)
{
    // Control characters 0x1 and 0x1f, the lone surrogate half 0xd800, and U+FFFE and U+FFFF are
    // dropped; tab, newline and the code point above U+FFFF are kept.
    const juce::juce_wchar name[] = { 'A', 0x1, 'B', 0x1f, '\t', 0xd800, 'C', 0xfffe, 0xffff, 0x1f600, '\n', 'D', 0 };
    const juce::juce_wchar kept[] = { 'A', 'B', '\t', 'C', 0x1f600, '\n', 'D', 0 };

    VrakProcessor source ({});
    makeUnusual (source);
    source.changeProgramName (0, juce::String (juce::CharPointer_UTF32 (name)));
    const auto block = saveState (source);

    VrakProcessor target ({});
    target.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (target.presetName.toString(), juce::String (juce::CharPointer_UTF32 (kept)));
    EXPECT_FLOAT_EQ (target.multiBandParameters.distortionInGain->get(), 24.0f);
    EXPECT_EQ (source.presetName.toString(), juce::String (juce::CharPointer_UTF32 (name))) << "only what is written changes";
}

// States written before names were saved without such characters carry them as character
// references; they still restore, with the name as it is saved now.
TEST (State, StatesWithReferencesToCharactersXmlCannotHoldStillRestore)
{
    VrakProcessor source ({});
    makeUnusual (source);
    const auto block = saveState (source);

    // Edits the name in a parsed copy of a real save and writes it back through the framework's
    // own writer, producing a block of the kind the comment above describes.
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    auto* nameEntry = xml->getChildByName ("InformationGroups")->getChildByName ("Group")->getChildByName ("Parameter");
    const juce::juce_wchar name[] = { 'O', 0x1, 'l', 0xfffe, 'd', 0 };
    nameEntry->setAttribute ("value", juce::String (juce::CharPointer_UTF32 (name)));
    juce::MemoryBlock old;
    juce::AudioProcessor::copyXmlToBinary (*xml, old);
    ASSERT_TRUE (juce::String::fromUTF8 (static_cast<const char*> (old.getData()) + 8, (int) old.getSize() - 9).contains ("&#1;")) << "the framework writes the control character as a reference";

    VrakProcessor target ({});
    target.setStateInformation (old.getData(), (int) old.getSize());
    // 'O', 0x1, 'l', 0xfffe, 'd' comes back as "Old": the characters are gone by the time the name
    // reaches the processor, just as they would be on save.
    EXPECT_EQ (target.presetName.toString(), "Old");
    EXPECT_FLOAT_EQ (target.multiBandParameters.distortionInGain->get(), source.multiBandParameters.distortionInGain->get());
    EXPECT_FLOAT_EQ (target.multiBandParameters.distortionInGain->get(), 24.0f);
}
