// A test fixture with a private temporary folder and whole-file helpers.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <string>

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::wstring path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)).toStdWString(); }

    // The whole file; empty when it cannot be read.
    static QByteArray readAll(const std::wstring& p)
    {
        QFile f(QString::fromStdWString(p));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void writeAll(const std::wstring& p, const QByteArray& bytes)
    {
        QFile f(QString::fromStdWString(p));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QTemporaryDir m_dir;
};
