// Shared by the start-up tests: one application object, private data,
// settings and cache folders per test, and the real program started as a
// child process with those folders.
#pragma once

#include "support/offscreen_application.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtWidgets/QApplication>

#include <memory>

namespace apptest {

inline QApplication* application()
{
    static bool first = true;
    QApplication* app = vemo::test::offscreenApplication();
    if (first) {
        first = false;
        // Arguments for child processes are encoded as UTF-8, as the child's
        // C.UTF-8 locale decodes them.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        QCoreApplication::setOrganizationName(QStringLiteral("Marrowlark"));
        QCoreApplication::setApplicationName(QStringLiteral("Marrowlark"));
    }
    return app;
}

// XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME inside a private folder,
// for this process and for the programs it starts.
class XdgFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(application());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(name, folder(name).toUtf8());
    }

    QString folder(const char* xdgName) const { return m_root.filePath(QString::fromLatin1(xdgName)); }
    QString root() const { return m_root.path(); }
    // The program's data folder under these folders.
    QString dataFolder() const { return folder("XDG_DATA_HOME") + QStringLiteral("/Marrowlark/Marrowlark/"); }

    QTemporaryDir m_root;
};

// The program as a child, with the start-up trace on and the test's folders.
class Program {
public:
    explicit Program(const QString& workingFolder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MARROWLARK_TRACE"), QStringLiteral("1"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(workingFolder);
        m_process.setProgram(QStringLiteral(MARROWLARK_PROGRAM));
    }

    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
    }

    void start(const QStringList& files = QStringList())
    {
        m_process.setArguments(files);
        m_process.start();
        ASSERT_TRUE(m_process.waitForStarted(-1));
    }

    // Waits (without a time limit: the test runner has one) until the trace
    // holds "marrowlark: " + line as a whole line; false when the program
    // ended before.
    bool waitForLine(const QString& line)
    {
        const QByteArray wanted = "marrowlark: " + line.toUtf8() + '\n';
        for (;;) {
            m_trace += m_process.readAllStandardError();
            if (m_trace.contains(wanted))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(100);
        }
    }

    int waitForExit()
    {
        m_process.waitForFinished(-1);
        m_trace += m_process.readAllStandardError();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    QByteArray trace()
    {
        m_trace += m_process.readAllStandardError();
        return m_trace;
    }

    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_trace;
};

} // namespace apptest
