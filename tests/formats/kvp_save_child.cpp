// The child of the kill test: saves one version of the kill document over
// TARGET again and again, fast and full saves in turn, until it is killed;
// with "once", a single full save. Prints "ready" when the document is
// built and the saves begin.
//
//   kvp_save_child TARGET VERSION [once]
#include "formats/kvp/kvp_document.h"
#include "kvp_kill_doc.h"

#include <QtCore/QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace vemo;

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::wstring target = QString::fromLocal8Bit(argv[1]).toStdWString();
    const bool once = argc > 3 && std::string(argv[3]) == "once";
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    test::buildKillDoc(doc, std::atoi(argv[2]));
    // Every layer is new to the file on disk, which may hold the other
    // version.
    for (int i = 0; i < doc.layerCount(); ++i)
        doc.markLayerChanged(i);
    std::printf("ready\n");
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        TKvpFastSaveInfo info;
        TKvpSaveParam param;
        if (!saveKvpDocument(doc, target, !once && i % 2 == 0, info, param))
            return 1;
        if (once)
            return 0;
    }
}
