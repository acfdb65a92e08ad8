// Brush > Add a Brush from the Brush Store...: the store's dialog, and the
// brushes its page asks for, downloaded and read through the brush import
// into the brush list after the current brush.
#pragma once

#include "history/update_flags.h"

#include <QtCore/QString>

#include <memory>

class DialogStore;
class QWidget;
class WidgetBrush;

namespace vemo {

class CommandHost;

class StoreDownloads;
struct TCommandContext;
struct TStoreClient;

// What the store is told of this installation: the interface language and
// its country, the installation id and the window style.
TStoreClient storeClient(const CommandHost& window);

// Commits floating work, then runs the store's dialog over the window. A
// download running when it closes goes on.
TUpdateFlags onBrushStore(TCommandContext& context);

// The store's dialog for the window, set up, not yet shown: its page is one
// visit of the window's downloads, which ends when the page's host stops or
// the dialog goes (the requests still waiting are dropped then).
std::unique_ptr<DialogStore> makeStoreDialog(CommandHost& window);

// The window's one set of store downloads, made on first use; each kept
// file is installed into the window's brush dock. The first of a visit is
// installed at once, each further one only when the user agrees.
StoreDownloads& storeDownloads(CommandHost& window);

// The downloaded brush file at path after the dock's current brush, named
// name, made current. A carried script is installed only when the user
// agrees; a file that is no brush file adds nothing and is reported by the
// brush's name. False when nothing was added.
bool installStoreBrush(WidgetBrush& dock, const QString& path, const QString& name, QWidget* parent);

} // namespace vemo
