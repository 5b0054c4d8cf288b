// Texts kept with their sources on their controls, translated again when the interface language changes.
#include "framework/ui/translated_text.h"

#include "framework/icons/icon_set.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>

namespace {

// Where a control keeps the context and source of its text.
constexpr const char* kTextContext = "quendaTextContext";
constexpr const char* kTextSource = "quendaTextSource";

void ShowTranslation(QWidget* control, const char* context, const char* source)
{
    const QString text = QCoreApplication::translate(context, source);
    if (control->isWindow())
        control->setWindowTitle(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        QD_SetButtonText(button, text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
}

void Retranslate(QWidget* control)
{
    const QByteArray context = control->property(kTextContext).toByteArray();
    const QByteArray source = control->property(kTextSource).toByteArray();
    if (!source.isEmpty())
        ShowTranslation(control, context.constData(), source.constData());
}

// A control with a kept text hears the language change through its own filter, whatever its window.
// The filter is the control's child: it goes with the control, so no copy of this module (each
// plug-in carries one) leaves an object behind when its library is unloaded.
class LanguageFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange && watched->isWidgetType())
            Retranslate(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void QD_SetTranslatedText(QWidget* control, const char* context, const char* source)
{
    if (!control || !source)
        return;
    const bool kept = !control->property(kTextSource).toByteArray().isEmpty();
    control->setProperty(kTextContext, QByteArray(context));
    control->setProperty(kTextSource, QByteArray(source));
    ShowTranslation(control, context, source);
    if (!kept)
        control->installEventFilter(new LanguageFilter(control));
}

void QD_RetranslateTexts(QWidget* window)
{
    if (!window)
        return;
    Retranslate(window);
    for (QWidget* control : window->findChildren<QWidget*>())
        Retranslate(control);
}
