// Small documents written to disk for the interface's open, save and
// autosave tests: a kvp of its own making, the same document's autosave
// parts, and files damaged in the ways readers meet them.
#pragma once

#include "_manga/manga_doc.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "ui/texts/message_box.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <string>

namespace uitest {

// A document of its own, with its own shared parts: size 64 by 48, one
// 32-bit layer.
struct TSampleDoc {
    vemo::TPartsBundle parts;
    std::unique_ptr<vemo::CMangaDoc> doc = std::make_unique<vemo::CMangaDoc>(&parts);
    TSampleDoc()
    {
        doc->resetWithSize(64, 48);
        int pos = 0;
        (void)doc->addLayer32(pos, false, false);
    }
};

inline bool writeSampleKvp(const QString& path)
{
    TSampleDoc sample;
    vemo::TKvpSaveParam param;
    return vemo::saveKvpFile(*sample.doc, path.toStdWString(), param);
}

// The two autosave parts of the sample (XML and chunks) at kviPath and the
// same name with the suffix "kvibin".
inline bool writeSampleParts(const QString& kviPath)
{
    TSampleDoc sample;
    vemo::TKvpSaveParam param;
    return vemo::writeKvpParts(*sample.doc, kviPath.toStdWString(), param);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every message box shown while it lives is answered with `answer` and its
// text kept, instead of blocking the test.
class MessageRecorder {
public:
    explicit MessageRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok) : m_answer(answer)
    {
        m_previous = vemo::setMessageBoxHook(
            [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
                texts << text;
                return m_answer;
            });
    }
    ~MessageRecorder() { vemo::setMessageBoxHook(std::move(m_previous)); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void setAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }
    QString joined() const { return texts.join(QStringLiteral(" | ")); }

    QStringList texts;

private:
    QMessageBox::StandardButton m_answer;
    vemo::TMessageBoxHook m_previous;
};

} // namespace uitest
