// A translator for tests of the text lookups: it answers only in the
// "QObject" context, from a fixed list.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QTranslator>

namespace vemo {
namespace test {

class ListTranslator : public QTranslator {
public:
    QHash<QString, QString> entries;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QObject") != 0)
            return QString();
        const auto it = entries.find(QString::fromUtf8(source));
        return it == entries.end() ? QString() : *it;
    }
};

} // namespace test
} // namespace vemo
