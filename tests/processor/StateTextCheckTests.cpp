/*
 * Tests the guards on restoring saved state text. isAcceptableStateText decides whether a buffer
 * holds one well-formed document of the allowed shape. parseAcceptableStateText returns a parsed
 * element for such text and null for anything else. The text samples include a real state, saved
 * from a fresh processor with an awkward preset name. The tests compare the framework's parse with
 * expat's outline of the same bytes, run a table of refused inputs through both the check and the
 * parser, and trace readableStateText's rewrites case by case.
 */
#include "processor/StateTextCheck.h"
#include "processor/VrakProcessor.h"
#include "support/XmlOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
    // Passes data() with size(), so bytes after an embedded NUL still reach the check.
    bool check (const std::string& text) { return isAcceptableStateText (text.data(), text.size()); }

    // Writes depth opening tags and then as many closing ones, so the result is depth elements
    // deep: nested(2) gives "<a><a></a></a>", and nested(0) gives an empty string.
    std::string nested (int depth)
    {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<a>";
        for (int i = 0; i < depth; ++i)
            s += "</a>";
        return s;
    }

    std::string savedText (const juce::String& presetName)
    {
        VrakProcessor processor ({});
        processor.changeProgramName (0, presetName);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        // Drops the block's first 8 bytes and its last byte, leaving the state text that these
        // tests feed to the check and the parser.
        return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
    }

    // Holds a double quote, an ampersand, angle brackets, apostrophes and a two-byte UTF-8
    // character, so the save has to escape markup and carry multi-byte text.
    const juce::String unusualName = juce::CharPointer_UTF8 ("Quotes \" & <angles> 'apostrophes' \xc3\xbc");

    // Well-formed documents that the check accepts; the text before the first NUL is the document.
    std::vector<std::string> acceptedTexts()
    {
        // Saved once and used twice: on its own, and followed by a NUL and garbage that must be
        // ignored.
        const auto saved = savedText (unusualName);
        return {
            saved,
            "<VRAK/>",
            "<?xml version=\"1.0\"?>\n<!-- note --><VRAK a='1' b = \"&amp;&lt;&gt;&quot;&apos;&#65;&#x41;&#x10FFFF;\">"
            "text<![CDATA[<raw>]]><x/><!-- <y> --></VRAK>\n<!-- end -->  ",
            "<a:b-c.d_1 x:y=\"1\" z.2-_=\"&#60;a&#62;\">\xe2\x9c\x93 > ]</a:b-c.d_1>",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><VRAK a=\"\xc3\xbc\"/>", // read as UTF-8, as the framework reads it
            nested (maximumStateNesting),
            saved + std::string ("\0<garbage", 9),
        };
    }
}

TEST (StateTextCheck, AcceptsWellFormedDocumentsOfTheStateShape)
{
    for (const auto& text : acceptedTexts())
    {
        // Labels any failure with the first 80 bytes of the text.
        SCOPED_TRACE (text.substr (0, 80));
        EXPECT_TRUE (check (text));
    }
}

// What expat checked is what the framework parses: the same elements, nested the same way, with
// the same attributes, and nothing after a NUL byte.
TEST (StateTextCheck, TheFrameworkParsesTheElementsExpatChecked)
{
    for (const auto& text : acceptedTexts())
    {
        SCOPED_TRACE (text.substr (0, 80));
        // find returns npos when there is no NUL, and npos is the largest size_t, so min yields
        // the full size. For saved plus "\0<garbage" it yields saved.size().
        const auto documentLength = std::min (text.size(), text.find ('\0'));
        const auto parsed = parseAcceptableStateText (text.data(), text.size());
        // Expat is given only the bytes before the NUL, so equal outlines show that the framework
        // read nothing past it.
        EXPECT_EQ (xmloutline::fromFramework (parsed.get()), xmloutline::fromExpat (text.data(), documentLength));
    }

    const auto saved = savedText (unusualName);
    const auto parsed = parseAcceptableStateText (saved.data(), saved.size());
    // ASSERT ends the test on null, so the dereferences below never run on it.
    ASSERT_NE (parsed, nullptr);
    // Reading the name back through the nested elements shows that the escaped characters and the
    // UTF-8 character survive both saving and parsing.
    EXPECT_EQ (parsed->getChildByName ("InformationGroups")->getChildByName ("Group")->getChildByName ("Parameter")->getStringAttribute ("value"),
               unusualName);
}

TEST (StateTextCheck, RefusesWhatTheParserCannotBeTrustedWith)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    // Texts holding a NUL are built with an explicit length, so the bytes after the NUL are kept.
    const Case cases[] = {
        { "empty", "" },
        { "only a NUL before the document", std::string ("\0<VRAK/>", 8) },
        { "NUL inside the root", std::string ("<VRAK>\0</VRAK>", 14) },
        { "text only", "hello" },
        { "text before the root", "x<VRAK/>" },
        { "unclosed root", "<VRAK><state>" },
        { "mismatched end tag", "<VRAK><state></VRAK></state>" },
        { "two roots", "<VRAK/><VRAK/>" },
        { "text after the root", "<VRAK/>tail" },
        { "too deep", nested (maximumStateNesting + 1) },
        { "too deep inside a wide document", "<r><a/><a></a>" + nested (maximumStateNesting) + "</r>" },
        { "doctype with an entity", "<!DOCTYPE VRAK [<!ENTITY e \"<a/>\">]><VRAK>&e;</VRAK>" },
        { "doctype alone", "<!DOCTYPE VRAK><VRAK/>" },
        { "external doctype", "<!DOCTYPE VRAK SYSTEM \"/etc/passwd\"><VRAK/>" },
        { "processing instruction inside", "<VRAK><?x?></VRAK>" },
        { "processing instruction before the root", "<?x y?><VRAK/>" },
        { "unterminated processing instruction", "<VRAK><?x</VRAK>" },
        { "second declaration inside an attribute", "<VRAK><PARAM id=\"<?xml0version=\"/></VRAK>" },
        { "whitespace before the declaration", "  <?xml version=\"1.0\"?><VRAK/>" },
        { "byte order mark", "\xef\xbb\xbf<VRAK/>" },
        { "unknown entity", "<VRAK a=\"&bi;\"/>" },
        { "entity name in capitals", "<VRAK a=\"&AMP;\"/>" },
        { "bare ampersand", "<VRAK>a & b</VRAK>" },
        { "angle in attribute", "<VRAK a=\"<\"/>" },
        { "unquoted attribute", "<VRAK a=1/>" },
        { "attribute without space", "<VRAK a=\"1\"b=\"2\"/>" },
        { "attribute twice", "<VRAK a=\"1\" a=\"2\"/>" },
        { "unterminated comment", "<VRAK><!-- </VRAK>" },
        { "unterminated CDATA", "<VRAK><![CDATA[ </VRAK>" },
        { "space after angle", "< VRAK/>" },
        { "element name beyond ASCII", "<VRAK\xc3\xbc/>" },
        { "attribute name beyond ASCII", "<VRAK \xc3\xa9=\"1\"/>" },
        { "invalid UTF-8", "<VRAK a=\"\xff\"/>" },
        { "overlong UTF-8", "<VRAK a=\"\xc0\xaf\"/>" },
        { "multi-byte sequence cut at the end", "<VRAK/>\xf0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (check (c.text));
        // The parser must refuse everything the check refuses, so both are asserted for each case.
        EXPECT_EQ (parseAcceptableStateText (c.text.data(), c.text.size()), nullptr);
    }
}

// The framework's XML writer writes characters that XML 1.0 cannot hold as character references,
// which expat refuses. They are dropped before the check, so a state saved that way still loads;
// the strict check itself still refuses them.
TEST (StateTextCheck, ReferencesToCharactersXmlCannotHoldAreDroppedBeforeTheCheck)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string readable;
    };
    const Case cases[] = {
        { "control character", "<VRAK a=\"x&#1;y\"/>", "<VRAK a=\"xy\"/>" },
        { "surrogate half in text", "<VRAK>&#xD800;</VRAK>", "<VRAK></VRAK>" },
        { "U+FFFE and U+FFFF (\"&#X\" is no reference)", "<VRAK a=\"&#xFFFE;&#XFFFF;&#65535;\"/>", "<VRAK a=\"&#XFFFF;\"/>" },
        { "beyond Unicode", "<VRAK a=\"&#123456789012;&#x110000;\"/>", "<VRAK a=\"\"/>" },
        { "NUL", "<VRAK a=\"&#0;&#x0;\"/>", "<VRAK a=\"\"/>" },
        { "single quotes, text between tags", "<VRAK a='x&#1;\"'>&#2;<b c=\"'&#3;\"/>&#4;</VRAK>",
          "<VRAK a='x\"'><b c=\"'\"/></VRAK>" },
        { "'>' inside a value", "<VRAK a=\">&#1;\">&#2;</VRAK>", "<VRAK a=\">\"></VRAK>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (readableStateText (c.text.data(), c.text.size()), c.readable);
    }

    // Legal references, escaped ampersands and incomplete references are left as they are.
    for (const std::string kept : { "<VRAK a=\"&#65;&#x1F600;&#9;&#xD7FF;&#xE000;\"/>", "<VRAK a=\"&amp;#1;\"/>",
                                    "<VRAK a=\"&#1\"/>", "<VRAK a=\"&#;&#x;\"/>" })
        EXPECT_EQ (readableStateText (kept.data(), kept.size()), kept);

    // Outside character data and attribute values an ampersand is no reference: dropping it
    // there would make markup that expat refuses acceptable.
    for (const std::string markup : { "<&#1;VRAK/>", "<VRAK&#1; a=\"\"/>", "<VRAK a&#1;=\"\"/>", "<VRAK a=\"\"&#1;/>",
                                      "<VRAK></VRAK&#1;>" })
    {
        SCOPED_TRACE (markup);
        EXPECT_EQ (readableStateText (markup.data(), markup.size()), markup);
        // Left in place, these references keep the markup malformed, so parsing still fails.
        EXPECT_EQ (parseAcceptableStateText (markup.data(), markup.size()), nullptr);
    }

    // Comments, CDATA sections and the declaration are copied unchanged, including any references
    // inside them.
    for (const std::string verbatim : { "<VRAK><!-- &#1; --></VRAK>", "<VRAK><![CDATA[&#1;]]></VRAK>",
                                        "<?xml version=\"1.0\"?><VRAK a=\"&#9;\"/>" })
        EXPECT_EQ (readableStateText (verbatim.data(), verbatim.size()), verbatim);

    const std::string saved = "<VRAK a=\"A&#1;B&#65534;C\"/>";
    // The strict check sees the raw references and refuses them.
    EXPECT_FALSE (check (saved));
    const auto parsed = parseAcceptableStateText (saved.data(), saved.size());
    ASSERT_NE (parsed, nullptr);
    // Both references are dropped before the check, "&#1;" and "&#65534;" (0xFFFE), leaving only
    // A, B and C.
    EXPECT_EQ (parsed->getStringAttribute ("a"), "ABC");
}
