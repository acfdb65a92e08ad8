// The title of a document window: the file name, the full path when asked
// (never for a new document), the view number when the document shows in
// more than one window, and the colour profile.
#include "ui/app/program_title.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowTitle, PartsInOrder)
{
    const struct {
        const char* name;
        const char* path;
        bool fullPath;
        int windows, view;
        const char* profile;
        const char* title;
    } cases[] = {
        {"a new document", "Untitled", false, 1, 1, "", "Untitled"},
        {"a new document, full path asked", "Untitled", true, 1, 1, "", "Untitled"},
        {"the only view", "/x/a.kvp", false, 1, 1, "", "a.kvp"},
        {"the second view", "/x/a.kvp", false, 2, 2, "", "a.kvp #2"},
        {"the second view with the full path", "/x/a.kvp", true, 3, 2, "", "a.kvp - /x/a.kvp #2"},
        {"the first of two views", "/x/a.kvp", false, 2, 1, "", "a.kvp #1"},
        {"a profile", "/x/a.kvp", false, 1, 1, "sRGB IEC61966-2.1", "a.kvp < sRGB IEC61966-2.1 >"},
        {"everything", "/x/b.png", true, 2, 2, "Coated", "b.png - /x/b.png #2 < Coated >"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canvasWindowTitle(QString::fromUtf8(c.path), c.fullPath, c.windows, c.view,
                                    QString::fromUtf8(c.profile)),
                  QString::fromUtf8(c.title))
            << c.name;
}

} // namespace
