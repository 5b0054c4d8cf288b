// Screenshots of the windows the tests show, written only when tools/screenshots asks for them.
#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace window_shots {

// The folder tools/screenshots names ("QUENDA_SCREENSHOT_DIR"); empty in ordinary test runs.
inline QString folder()
{
    const char* dir = std::getenv("QUENDA_SCREENSHOT_DIR");
    return dir && *dir ? QString::fromLocal8Bit(dir) : QString();
}

// Writes `image` as "<folder>/<name>.png"; false when no folder is named or the file cannot be written.
inline bool saveImage(const QImage& image, const QString& name)
{
    const QString dir = folder();
    if (dir.isEmpty() || image.isNull())
        return false;
    QDir().mkpath(dir);
    return image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
}

// Shows `window` (when hidden), lets it lay out and paint, and writes it as "<name>.png".
inline bool save(QWidget* window, const QString& name)
{
    if (!window || folder().isEmpty())
        return false;
    if (!window->isVisible())
        window->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return saveImage(window->grab().toImage(), name);
}

} // namespace window_shots
