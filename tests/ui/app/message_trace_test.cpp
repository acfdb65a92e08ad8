// The program traces every message box it shows, on one line, so scenario
// tests can fail on boxes they did not expect.
#include "app_test_support.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>

namespace {

class MessageTraceTest : public apptest::XdgFoldersTest {};

TEST_F(MessageTraceTest, BoxForAFileThatIsNoDocumentIsOneTraceLine)
{
    // Not a document: its box has two paragraphs, the second with the path.
    const QString path = root() + QStringLiteral("/broken.kvp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a document");
    file.close();

    apptest::Program program(root());
    program.start({path});
    // The box stays up, so the program keeps running; 60 s for a busy machine.
    QByteArray line;
    const QDeadlineTimer deadline(60000);
    while (line.isEmpty() && !deadline.hasExpired() && program.process().state() != QProcess::NotRunning) {
        program.process().waitForReadyRead(100);
        for (const QByteArray& l : program.trace().split('\n'))
            if (l.startsWith("marrowlark: message "))
                line = l;
    }
    ASSERT_FALSE(line.isEmpty()) << program.trace().toStdString();
    // The empty title, then the text with its line breaks as spaces: the
    // path of the second paragraph is on the same line.
    EXPECT_TRUE(line.startsWith("marrowlark: message : ")) << line.toStdString();
    EXPECT_TRUE(line.contains(path.toUtf8())) << line.toStdString();
}

} // namespace
