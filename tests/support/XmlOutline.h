#pragma once

#include <juce_core/juce_core.h>

#include <expat.h>

#include <memory>
#include <string>
#include <type_traits>

// The elements and attribute names of a document, in document order ("<a x y><b></></>"), as
// expat reads it and as the framework's parser read it. The state text check hands the framework
// only text for which the two agree; tests and the state fuzzer compare them.
namespace xmloutline
{
    inline std::string fromExpat (const char* text, size_t length)
    {
        struct Free
        {
            void operator() (XML_Parser p) const noexcept { XML_ParserFree (p); }
        };
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, Free> parser (XML_ParserCreate ("UTF-8"));
        std::string outline;

        XML_SetUserData (parser.get(), &outline);
        XML_SetElementHandler (
            parser.get(),
            [] (void* data, const XML_Char* name, const XML_Char** attributes) {
                auto& out = *static_cast<std::string*> (data);
                out += "<";
                out += name;
                for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
                    out += std::string (" ") + *attribute;
                out += ">";
            },
            [] (void* data, const XML_Char*) { *static_cast<std::string*> (data) += "</>"; });

        if (XML_Parse (parser.get(), text, (int) length, XML_TRUE) != XML_STATUS_OK)
            return "expat refuses the text";

        return outline;
    }

    inline void appendElement (const juce::XmlElement& element, std::string& out)
    {
        out += "<" + element.getTagName().toStdString();
        for (int i = 0; i < element.getNumAttributes(); ++i)
            out += " " + element.getAttributeName (i).toStdString();
        out += ">";

        for (auto* child : element.getChildIterator())
            if (! child->isTextElement())
                appendElement (*child, out);

        out += "</>";
    }

    inline std::string fromFramework (const juce::XmlElement* element)
    {
        if (element == nullptr)
            return "the framework parses nothing";

        std::string outline;
        appendElement (*element, outline);
        return outline;
    }
}
