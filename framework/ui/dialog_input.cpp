// Number checks of the dialogs' edit fields, the file-existence test and the module version text.
#include "framework/ui/dialog_input.h"

#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Decides which typed texts pass as numbers and what takes the place of a refused one. There are
// two routes: CheckNumberText normalises the text and falls back to a default, which
// GetDoubleFromEdit writes back to the control, while the field readers go through exchange, which
// shows a message and restores the member's previous text. The character tests look at single
// characters, not at the form of the number. A file-existence test and the version text stand
// apart from this.
CQD_String textOf(const QLineEdit* edit)
{
    const QString text = edit->text();
    return CQD_String(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

QString toQString(const CQD_String& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// The value a text shows as far as it reads as a number.
double leadingValue(const CQD_String& text) { return platform::parseDouble(text.ToUtf8()); }

bool isNumberText(const CQD_String& text)
{
    double value = 0;
    const std::string narrow = text.ToUtf8();
    // A leading number is enough, so "5 mm" passes; an empty text and "inf" do not.
    return std::sscanf(narrow.c_str(), "%lf", &value) == 1 && !std::isinf(value);
}

bool isIntegerText(const CQD_String& text)
{
    int value = 0;
    const std::string narrow = text.ToUtf8();
    // "%d" stops at the first character that does not fit, so "3.7" passes and is later read as 3.
    return std::sscanf(narrow.c_str(), "%d", &value) == 1 && value == std::atoi(narrow.c_str());
}

// The member takes the control's text; a changed text that fails `valid` is put back.
bool exchange(QWidget* dialog, QLineEdit* edit, CQD_String& member, bool (*valid)(const CQD_String&),
              const char* message)
{
    const CQD_String old = member;
    member = textOf(edit);
    // An unchanged text is not checked, so a member that began empty can stay empty without a
    // message.
    if (member != old && !valid(member)) {
        const std::u16string text = QCoreApplication::translate("CQD_DialogInput", message).toStdU16String();
        platform::messageBox(dialog, std::u16string_view(text), std::u16string_view(u""),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        member = old;
        edit->setText(toQString(member));
        return false;
    }
    return true;
}

// The macro only marks the text for translation; exchange looks it up at run time, and the context
// there must be the same string.
constexpr const char* kEnterNumber = QT_TRANSLATE_NOOP("CQD_DialogInput", "Please enter a number.");
constexpr const char* kEnterInteger = QT_TRANSLATE_NOOP("CQD_DialogInput", "Please enter an integer.");

} // namespace

NumberTextResult CheckNumberText(const CQD_String& typed, double defaultValue)
{
    CQD_String text;
    for (char16_t c : typed) {
        if (c == u' ' || c == u'\t')
            continue;
        // Blanks are dropped and the signs unified, so "1,5 e3" becomes "1.5E3" before the tests.
        text += c == u',' ? u'.' : c == u'e' ? u'E' : c;
    }
    const auto b = text.find(u'E');
    const auto c = text.find(u'.');
    // A missing sign becomes -1, which lets the order tests below work without separate cases.
    const long long bPos = b == std::u16string::npos ? -1 : (long long)b;
    const long long cPos = c == std::u16string::npos ? -1 : (long long)c;
    const int n = CountCharacter(text, u'-');
    const long long e = n > 0 ? (long long)text.find(u'-') : -1;
    const long long f = n == 2 ? (long long)text.rfind(u'-') : -1;

    // The point may not follow the exponent sign: "1E2.5" has E at 1 and the point at 3, so it is
    // refused.
    bool accepted = !text.empty() && UsesOnlyCharacters(text, u"-0123456789E.") && CountCharacter(text, u'.') <= 1 &&
                    CountCharacter(text, u'E') <= 1 && (bPos < 0 || bPos >= cPos) && n <= 2;
    if (accepted && n == 1)
        accepted = !(e >= 1 && e < bPos);
    if (accepted && n == 2)
        accepted = e == 0 && f >= bPos;

    NumberTextResult result;
    result.accepted = accepted;
    if (!accepted) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%f", defaultValue);
        text = CQD_String::FromUtf8(buffer);
    }
    const auto point = text.find(u'.');
    if (point != std::u16string::npos && text.size() - point - 1 >= 2) {
        size_t end = text.size();
        // At least one digit stays after the point: a default of 2.5 is printed as "2.500000" and
        // cut to "2.5", and 3 becomes "3.0".
        while (end > point + 2 && text[end - 1] == u'0')
            --end;
        text.resize(end);
    }
    result.text = text;
    // The value is read from the final text, so a replaced default carries at most the six
    // decimals "%f" prints.
    result.value = leadingValue(text);
    return result;
}

bool UsesOnlyCharacters(const CQD_String& text, const char16_t* set)
{
    // An empty text passes, so callers that need content test for it themselves.
    const std::u16string_view allowed(set);
    for (char16_t c : text)
        if (allowed.find(c) == std::u16string_view::npos)
            return false;
    return true;
}

int CountCharacter(const CQD_String& text, char16_t c)
{
    int count = 0;
    for (char16_t x : text)
        count += x == c;
    return count;
}

double ParseDouble(const CQD_String& text)
{
    if (text.empty())
        return 0;
    double value = 0;
    const std::string narrow = text.ToUtf8();
    return std::sscanf(narrow.c_str(), "%lf", &value) == 1 ? value : 0;
}

// F_OK asks only whether the path exists, so a directory counts too.
bool FileExists(CQD_String path) { return ::access(platform::nativePath(path).c_str(), F_OK) == 0; }

CQD_String GetModuleVersionString(const char16_t* modulePath)
{
    if (modulePath && platform::wideLength(modulePath) > 260)
        return {};
    // Our modules carry the build's version in place of a version resource.
    CQD_String version = CQD_String::FromUtf8(QUENDA_VERSION_TEXT);
    int points = 0;
    for (size_t i = 0; i < version.size(); ++i)
        if (version[i] == u'.' && ++points == 3) {
            version.resize(i);
            break;
        }
    return version;
}

bool TextUsesOnly(const QLineEdit* edit, const char16_t* set) { return UsesOnlyCharacters(textOf(edit), set); }

bool IsUnsignedNumberText(const QLineEdit* edit)
{
    const CQD_String text = textOf(edit);
    return !text.empty() && UsesOnlyCharacters(text, u"0123456789.");
}

bool IsSignedNumberText(const QLineEdit* edit)
{
    const CQD_String text = textOf(edit);
    if (UsesOnlyCharacters(text, u"0123456789.-"))
        return true;
    const std::u16string message =
        QCoreApplication::translate("CQD_DialogInput", "%1 is not a valid number").arg(toQString(text)).toStdU16String();
    platform::messageBox(edit, std::u16string_view(message), std::u16string_view(u""), platform::MB_OK);
    return false;
}

bool IsEditEmpty(const QLineEdit* edit) { return edit->text().isEmpty(); }

bool GetDoubleFromEdit(QLineEdit* edit, double& value, double defaultValue)
{
    const NumberTextResult result = CheckNumberText(textOf(edit), defaultValue);
    edit->setText(toQString(result.text));
    // The value is set in both cases; after a refusal it is that of the default now shown in the
    // control.
    value = result.value;
    return result.accepted;
}

double GetDoubleField(QWidget* dialog, QLineEdit* edit, CQD_String& member, bool* ok)
{
    const bool accepted = exchange(dialog, edit, member, isNumberText, kEnterNumber);
    if (ok)
        *ok = accepted;
    // After a refusal this is the value of the restored text, so only `ok` tells the caller.
    return ParseDouble(member);
}

bool CheckDoubleField(QWidget* dialog, QLineEdit* edit, CQD_String& member)
{
    return exchange(dialog, edit, member, isNumberText, kEnterNumber);
}

int GetIntField(QWidget* dialog, QLineEdit* edit, CQD_String& member)
{
    // The result of the check is dropped here; GetIntFieldChecked is the form that reports it.
    exchange(dialog, edit, member, isIntegerText, kEnterInteger);
    return std::atoi(member.ToUtf8().c_str());
}

int GetIntFieldChecked(QWidget* dialog, QLineEdit* edit, CQD_String& member, bool* ok)
{
    const bool accepted = exchange(dialog, edit, member, isIntegerText, kEnterInteger);
    if (ok)
        *ok = accepted;
    return std::atoi(member.ToUtf8().c_str());
}
