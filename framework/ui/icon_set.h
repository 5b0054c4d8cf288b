// The toolkit's own icons (SVG drawings in the Qt resources): acquisition, selection and application icons.
#pragma once

class QAbstractButton;
class QIcon;
class QSize;
class QString;

enum class QD_IconName { application, scan, pause, stop, selectRectangle, selectLasso, selectInside, selectOutside };

// The icon drawn at the usual sizes (16 to 64 pixels, and twice that for high-density screens).
// Empty when the drawing cannot be read (it always can in a build: the drawings are compiled in).
QIcon QD_Icon(QD_IconName name);

// Makes `button` an icon button: the icon at `iconSize`, its text (kept, translated as it was) moved to the
// tool tip and the accessible name, so the button needs no room for it.
void QD_SetIconButton(QAbstractButton* button, QD_IconName name, const QSize& iconSize);
// A button's text in the language in force: the tool tip and accessible name of an icon button,
// the text of any other.
void QD_SetButtonText(QAbstractButton* button, const QString& text);
