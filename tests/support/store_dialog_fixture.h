// What the store dialog's tests share: an offscreen application, the page
// host built beside the tests, and a Config.ini of the test's own.
#pragma once

#include "support/offscreen_application.h"
#include "web/page_host.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace vemo {
namespace test {

class StoreDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        offscreenApplication();
        setPageHostProgram(QStringLiteral(MARROWLARK_PAGE_HOST));
        ASSERT_TRUE(m_dir.isValid());
        settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
    }
    void TearDown() override { setPageHostProgram(QString()); }

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> settings;
};

} // namespace test
} // namespace vemo
