// The toolkit's icons: each SVG of framework/ui/icons rendered to pixmaps for a QIcon.
#include "framework/ui/icon_set.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QSvgRenderer>

// Turns an icon name into a QIcon by rendering its SVG resource at several sizes, and puts such
// icons on buttons. QD_SetIconButton sets the icon before it calls QD_SetButtonText, because the
// latter looks at the icon to choose between label and tool tip. The resource function stands
// outside the namespace since Q_INIT_RESOURCE cannot be used inside one.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace {

const char* fileOf(QD_IconName name)
{
    switch (name) {
    case QD_IconName::application:
        return "application";
    case QD_IconName::scan:
        return "scan";
    case QD_IconName::pause:
        return "pause";
    case QD_IconName::stop:
        return "stop";
    case QD_IconName::selectRectangle:
        return "select-rectangle";
    case QD_IconName::selectLasso:
        return "select-lasso";
    case QD_IconName::selectInside:
        return "select-inside";
    case QD_IconName::selectOutside:
        return "select-outside";
    }
    return "";
}

} // namespace

QIcon QD_Icon(QD_IconName name)
{
    // A static local runs the registration once, before the first drawing is looked up.
    static const bool loaded = (initIconResources(), true);
    (void)loaded;
    QSvgRenderer renderer(QStringLiteral(":/quenda/icons/%1.svg").arg(QLatin1String(fileOf(name))));
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (int side : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void QD_SetIconButton(QAbstractButton* button, QD_IconName name, const QSize& iconSize)
{
    if (!button)
        return;
    // Read before the label is cleared below. If the drawing could not be loaded, the icon is null
    // and QD_SetButtonText puts this text back as the label.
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
    QString plain = text;
    // Drops the mnemonic mark, so "&Scan" shows as "Scan" in the tool tip.
    plain.remove(QLatin1Char('&'));
    button->setToolTip(plain);
    button->setAccessibleName(plain);
}
