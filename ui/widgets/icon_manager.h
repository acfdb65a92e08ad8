// Icons of actions that follow the window style: every action made here is
// remembered with its icon path, and a style switch looks all of them up
// again through a file selector (a style may bring its own variant under
// "+<style>/"). The program's own icons are drawn SVGs, so one file serves
// every interface scale; a freedesktop theme name, where a row gives one,
// is asked first and the own icon stands in where the theme has none.
#pragma once

#include <QtCore/QFileSelector>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QIcon>

class QAction;

class QWidget;

namespace vemo {

class UIIconManager : public QObject {
    Q_OBJECT
public:
    // The one manager; its resources are registered on the first call.
    static UIIconManager& instance();

    // An action with the text and parent whose icon is path's (a resource
    // path without extension, ":/images/tool_brush").
    QAction* createAction(const QString& path, const QString& text, QObject* parent,
                          const QString& themeName = QString());
    // Remembers path (and theme name) for the action and sets its icon; an
    // action registered again takes the new path.
    void registerAction(QAction* action, const QString& path,
                        const QString& themeName = QString());

    // The file path's icon is read from: the path with ".svg", as the
    // selector resolves it for the current style.
    QString iconFile(const QString& path) const;
    // The path registered for action (with its extension), empty if none.
    QString registeredFile(const QAction* action) const;
    int registeredCount() const { return int(m_actions.size()); }
    QString styleName() const;

public Q_SLOTS:
    // Makes style (lower case, empty for the default style) the selector's
    // one extra selector and sets every remembered action's icon again;
    // with the dark theme on, the icons are drawn light (tintIconImage).
    void updateIcons(const QString& style);

private:
    UIIconManager();
    QIcon iconFor(const QString& file, const QString& themeName) const;
    void forget(QObject* action);

    struct TEntry {
        QString path; // without extension
        QString themeName;
    };
    QFileSelector m_selector;
    QHash<QAction*, TEntry> m_actions;
};

// The style switch's call: updateIcons on the one manager.
void updateIconsForStyle(const QString& styleName);

// An icon no manager remembers: the theme's icon of themeName where it has
// one, else the own icon of path, drawn light at every paint while the
// theme is dark, so it follows a style change by itself.
QIcon loadThemedIcon(const QString& path, const QString& themeName = QString());

// Called with each modeless tool window when it is created (the logs, and
// later the editors and the animation preview). Nothing is needed on this
// desktop; the one place for a tool window's platform touches.
void prepareToolWindow(QWidget* window);

// Recolours an icon image in place for the current theme: every pixel keeps
// its alpha and gets grey 220 in a dark theme, 128 otherwise.
void tintIconImage(QImage& image);

} // namespace vemo
