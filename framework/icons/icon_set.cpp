// The toolkit's icons: each SVG of framework/icons rendered to pixmaps for a QIcon or a picture.
#include "framework/icons/icon_set.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QSvgRenderer>

#include <iterator>

// Turns a drawing's name into pixmaps and puts them on widgets. An enumerator is an index into a
// table of file names; the file found there is loaded into an SVG renderer, which paints onto
// transparent pixmaps. The widget helpers then set the result and move the widget's text into its
// tool tip and accessible name. This function stays outside the namespaces because Q_INIT_RESOURCE
// cannot be used inside one.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace {

#define QD_ICON_FILE(name, file) file,
// Expanded from the same list as the enum, so an enumerator's value is its index here. Giving an
// enumerator its own value would break that.
const char* const kFiles[] = {QD_ICON_SET(QD_ICON_FILE)};
#undef QD_ICON_FILE
#define QD_ICON_ALL(name, file) QD_IconName::name,
const QD_IconName kAll[] = {QD_ICON_SET(QD_ICON_ALL)};
#undef QD_ICON_ALL

// The renderer of a drawing; the resources are registered on first use.
bool loadDrawing(QD_IconName name, QSvgRenderer& renderer)
{
    static const bool loaded = (initIconResources(), true);
    (void)loaded;
    return renderer.load(QStringLiteral(":/quenda/icons/%1.svg").arg(QLatin1String(QD_IconFile(name)))) &&
           renderer.isValid();
}

QString plainText(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    return plain;
}

} // namespace

const QD_IconName* QD_AllIcons(int* count)
{
    if (count)
        *count = int(std::size(kAll));
    return kAll;
}

const char* QD_IconFile(QD_IconName name)
{
    const auto index = size_t(name);
    // A negative value cast to size_t becomes huge, so this one comparison rejects both ends.
    return index < std::size(kFiles) ? kFiles[index] : "";
}

QIcon QD_Icon(QD_IconName name)
{
    QSvgRenderer renderer;
    QIcon icon;
    if (!loadDrawing(name, renderer))
        return icon;
    for (int side : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter);
        // Painting must be finished before the icon takes the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap QD_Picture(QD_IconName name, const QSize& size)
{
    QSvgRenderer renderer;
    if (!loadDrawing(name, renderer) || size.isEmpty())
        return QPixmap();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter);
    return pixmap;
}

void QD_SetIconButton(QAbstractButton* button, QD_IconName name, const QSize& iconSize)
{
    if (!button)
        return;
    // Read before the text is cleared below. The icon is set first too, since QD_SetButtonText
    // chooses by it: "&Scan" becomes the tool tip "Scan", but goes back on the button if the
    // drawing failed to load.
    const QString text = button->text();
    button->setIcon(QD_Icon(name));
    button->setIconSize(iconSize);
    button->setText(QString());
    if (!text.isEmpty())
        QD_SetButtonText(button, text);
}

void QD_SetButtonText(QAbstractButton* button, const QString& text)
{
    if (!button)
        return;
    if (button->icon().isNull()) {
        button->setText(text);
        return;
    }
    const QString plain = plainText(text);
    button->setToolTip(plain);
    button->setAccessibleName(plain);
}

void QD_SetPicture(QLabel* label, QD_IconName name, const QSize& size)
{
    if (!label)
        return;
    // Must come before setPixmap, which clears the label's text. On a later call the text is empty
    // and the earlier tool tip stays.
    if (!label->text().isEmpty()) {
        const QString plain = plainText(label->text());
        label->setToolTip(plain);
        label->setAccessibleName(plain);
    }
    label->setPixmap(QD_Picture(name, size));
}
