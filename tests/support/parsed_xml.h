// An XML text parsed for a test that reads records from its elements.
#pragma once

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

namespace vemo {
namespace test {

// The text must parse; the test fails (naming the text's start) when not.
class Xml {
public:
    explicit Xml(const std::string& text)
    {
        m_doc.Parse(text.c_str());
        EXPECT_FALSE(m_doc.Error()) << text.substr(0, 200);
    }
    const TiXmlElement* root() const { return m_doc.RootElement(); }

private:
    TiXmlDocument m_doc;
};

} // namespace test
} // namespace vemo
