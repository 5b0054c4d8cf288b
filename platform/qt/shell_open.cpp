// The shell's "open" verb on a folder: Qt's desktop services with a local-file URL.
#include "platform/qt/shell_open.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform {

bool openFolderInShell(const std::u16string& folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdU16String(folder)));
}

} // namespace platform
