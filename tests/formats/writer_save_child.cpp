// The child of the writers' kill test: runs one writer over TARGET again
// and again, one version, until it is killed; with "once", a single run.
// Prints "ready" when its content is built and the writes begin.
//
//   writer_save_child WRITER TARGET VERSION [once]
#include "writer_kill_table.h"

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace vemo;

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const test::TKillWriter* writer = test::killWriterNamed(argv[1]);
    if (!writer)
        return 2;
    const QString target = QString::fromLocal8Bit(argv[2]);
    const int version = std::atoi(argv[3]) & 1;
    const bool once = argc > 4 && std::string(argv[4]) == "once";
    (void)test::killWriterDoc(version);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        if (writer->clearsFolder) {
            QDir folder(target);
            for (const QString& name : folder.entryList(QDir::Files))
                folder.remove(name);
        }
        if (!writer->write(target.toStdWString(), version))
            return 1;
        if (once)
            return 0;
    }
}
