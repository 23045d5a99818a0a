#include "processor/StateTextCheck.h"
#include "processor/VrakProcessor.h"

#include <gtest/gtest.h>

namespace
{
    bool check (const std::string& text) { return isAcceptableStateText (text.data(), text.size()); }

    std::string nested (int depth)
    {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<a>";
        for (int i = 0; i < depth; ++i) s += "</a>";
        return s;
    }
}

TEST (StateTextCheck, AcceptsWellFormedDocumentsOfTheStateShape)
{
    VrakProcessor processor ({});
    processor.changeProgramName (0, "Quotes \" & <angles> 'apostrophes' \xc3\xbc");
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const std::string saved (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);

    const std::string accepted[] = {
        saved,
        "<VRAK/>",
        "  <?xml version=\"1.0\"?>\n<!-- note --><VRAK a='1' b = \"&amp;&lt;&gt;&quot;&apos;&#65;&#x41;\">text<![CDATA[<raw>]]><x/></VRAK>\n<!-- end -->  ",
        nested (maximumStateNesting),
        saved + std::string ("\0<garbage", 9), // the framework's string ends at the NUL
    };

    for (const auto& text : accepted)
    {
        SCOPED_TRACE (text.substr (0, 80));
        EXPECT_TRUE (check (text));
    }
}

TEST (StateTextCheck, RefusesWhatTheParserCannotBeTrustedWith)
{
    struct Case { const char* name; std::string text; };
    const Case cases[] = {
        { "empty", "" },
        { "text only", "hello" },
        { "unclosed root", "<VRAK><state>" },
        { "mismatched end tag", "<VRAK><state></VRAK></state>" },
        { "two roots", "<VRAK/><VRAK/>" },
        { "text after the root", "<VRAK/>tail" },
        { "too deep", nested (maximumStateNesting + 1) },
        { "doctype", "<!DOCTYPE VRAK [<!ENTITY e \"<a/>\">]><VRAK>&e;</VRAK>" },
        { "processing instruction inside", "<VRAK><?x?></VRAK>" },
        { "unterminated processing instruction", "<VRAK><?x</VRAK>" },
        { "second declaration inside an attribute", "<VRAK><PARAM id=\"<?xml0version=\"/></VRAK>" },
        { "unknown entity", "<VRAK a=\"&bi;\"/>" },
        { "bare ampersand", "<VRAK>a & b</VRAK>" },
        { "angle in attribute", "<VRAK a=\"<\"/>" },
        { "unquoted attribute", "<VRAK a=1/>" },
        { "attribute without space", "<VRAK a=\"1\"b=\"2\"/>" },
        { "unterminated comment", "<VRAK><!-- </VRAK>" },
        { "unterminated CDATA", "<VRAK><![CDATA[ </VRAK>" },
        { "huge character reference", "<VRAK a=\"&#123456789012;\"/>" },
        { "space after angle", "< VRAK/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (check (c.text));
    }
}
