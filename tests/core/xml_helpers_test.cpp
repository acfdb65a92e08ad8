/*
 * Tests the helpers that count, find, read and write XML elements and attributes, on a small
 * document parsed anew for each test. Lookups that find nothing return null, and the attribute
 * readers take null and give an empty string, so the calls can be nested without a check between
 * them.
 */
#include "core/xml_helpers.h"

#include <gtest/gtest.h>

namespace {

class XmlHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An Other stands between two Layers, two Layers share a name and one has no attributes,
        // so position, first match and missing attribute can be told apart. The title is spelled
        // as UTF-8 bytes, independent of the source file's encoding.
        const char* xml =
            "<Doc>"
            "<Layer name='a'/><Other/><Layer name='b' id='2'/><Layer/><Layer name='b' id='4'/>"
            "<Title text='\xe6\xbc\xab\xe7\x94\xbb \xc3\xa4'/>"
            "</Doc>";
        m_doc.Parse(xml);
        ASSERT_FALSE(m_doc.Error());
        m_root = m_doc.RootElement();
        ASSERT_NE(m_root, nullptr);
    }

    TiXmlDocument m_doc;
    // Points into m_doc, which owns the element; it must not be deleted or outlive the document.
    TiXmlElement* m_root = nullptr;
};

TEST_F(XmlHelpers, CountAndIndex)
{
    EXPECT_EQ(vemo::xmlChildCount(m_root, "Layer"), 4);
    EXPECT_EQ(vemo::xmlChildCount(m_root, "Missing"), 0);
    EXPECT_EQ(vemo::xmlChildCount(nullptr, "Layer"), 0);

    EXPECT_EQ(vemo::xmlAttr(vemo::xmlChildAt(m_root, "Layer", 0), "name"), "a");
    // The index counts Layers alone: the Other in between is skipped.
    EXPECT_EQ(vemo::xmlAttr(vemo::xmlChildAt(m_root, "Layer", 1), "id"), "2");
    EXPECT_EQ(vemo::xmlChildAt(m_root, "Layer", 4), nullptr);
    EXPECT_EQ(vemo::xmlChildAt(m_root, "Layer", -1), nullptr);

    EXPECT_EQ(vemo::xmlAttr(vemo::xmlLastChild(m_root, "Layer"), "id"), "4");
    EXPECT_EQ(vemo::xmlLastChild(m_root, "Missing"), nullptr);
}

TEST_F(XmlHelpers, FindByAttribute)
{
    // Two Layers are named b; the first in document order wins, so the id is 2 and not 4.
    EXPECT_EQ(vemo::xmlAttr(vemo::xmlFindChild(m_root, "Layer", "name", "b"), "id"), "2");
    EXPECT_EQ(vemo::xmlFindChild(m_root, "Layer", "name", "c"), nullptr);
    // An attribute that is missing does not match an empty value.
    EXPECT_EQ(vemo::xmlFindChild(m_root, "Layer", "id", ""), nullptr);
    EXPECT_EQ(vemo::xmlFindChild(m_root, "Other", "name", "a"), nullptr);
}

TEST_F(XmlHelpers, AttributesAndUtf8)
{
    const TiXmlElement* title = vemo::xmlChildAt(m_root, "Title", 0);
    EXPECT_EQ(vemo::xmlAttrW(title, "text"), L"\u6f2b\u753b \u00e4");
    EXPECT_EQ(vemo::xmlAttr(title, "missing"), "");
    EXPECT_EQ(vemo::xmlAttr(nullptr, "text"), "");

    TiXmlElement e("Name");
    vemo::xmlSetAttrW(&e, "value", L"Tinte \u00fc \u6f2b");
    // The wide text is stored as UTF-8: U+00FC becomes the two bytes C3 BC.
    EXPECT_EQ(vemo::xmlAttr(&e, "value"), "Tinte \xc3\xbc \xe6\xbc\xab");
    EXPECT_EQ(vemo::xmlAttrW(&e, "value"), L"Tinte \u00fc \u6f2b");
}

} // namespace
