// Language setting codes to language identifiers.
#include "scanner/framework/interface_language.h"

#include <string>

uint16_t InterfaceLanguageForCode(std::u16string_view code)
{
    std::u16string upper(code);
    // Only the ASCII letters are folded, so the result does not depend on the locale; "jpn" and
    // "Jpn" both become "JPN".
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    uint16_t primary = kLanguageEnglish;
    if (upper == u"JP" || upper == u"JPN")
        primary = kLanguageJapanese;
    else if (upper == u"DE")
        primary = kLanguageGerman;
    else if (upper == u"FR")
        primary = kLanguageFrench;
    else if (upper == u"IT")
        primary = kLanguageItalian;
    else if (upper == u"RU")
        primary = kLanguageRussian;
    else if (upper == u"CN")
        primary = kLanguageChinese;
    // The shift binds tighter than the OR: "de" gives 7 | (1 << 10) = 1031, and an empty code
    // gives 9 | 1024 = 1033.
    return uint16_t(primary | kSubLanguageDefault << 10);
}
