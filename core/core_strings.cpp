// The core's message texts in the seven interface languages, chosen by the thread's language.
#include "core/core_strings.h"

#include "core/ui_language.h"

namespace core {
namespace {

// Keeps the message texts in one constant table and looks them up by identifier and language.
// coreString asks for the thread's language and passes it to coreStringIn, which turns it into a
// column and searches the rows; formatCoreString then fills in an argument. A missing translation
// falls back to English, and an identifier without a row yields a bare "%s". Nothing here changes
// at run time, and the returned pointers stay valid because they refer to literals.
struct CoreStringRow {
    CoreStringId id;
    // English, French, German, Italian, Japanese, Russian, Chinese; null: the English text.
    const char16_t* text[7];
};

// Rows are found by identifier, so their order is free. The English text must be present, as it is
// the fallback for the other columns. Each translation needs the same directives in the same order
// as the English, since the caller supplies the same arguments whatever the language.
// IDS_PROBE_POINT has null for French, so a French thread gets the English line.
constexpr CoreStringRow kRows[] = {
    {IDS_DATA_NOT_CONFORM,
     {u"Data not conform or more data needed\r\n",
      u"Donn\u00e9es non conformes ou donn\u00e9es suppl\u00e9mentaires n\u00e9cessaires\r\n",
      u"Daten nicht konform oder weitere Daten erforderlich\r\n",
      u"Dati non conformi o dati aggiuntivi necessari\r\n", u"データが不適合か、さらにデータが必要です\r\n",
      u"Данные не соответствуют или нужны дополнительные данные\r\n", u"数据不符合或需要更多数据\r\n"}},
    {IDS_NOT_A_VALID_NUMBER,
     {u"%s is not a valid number", u"%s n'est pas un nombre valide", u"%s ist keine gültige Zahl",
      u"%s non è un numero valido", u"%s は有効な数値ではありません", u"%s не является допустимым числом",
      u"%s 不是有效的数字"}},
    {IDS_INCORRECT_DIAMETER,
     {u"Warning: incorrect diameter", u"Mauvais diam\u00e8tre", u"Warnung: falscher Durchmesser",
      u"Attenzione: diametro errato", u"警告: 直径が正しくありません", u"Внимание: неверный диаметр",
      u"警告：直径不正确"}},
    {IDS_PROBE_POINT, {u"Point %d : %.3lf   %.3lf   %.3lf\r\n", nullptr, u"Punkt %d : %.3lf   %.3lf   %.3lf\r\n",
                       u"Punto %d : %.3lf   %.3lf   %.3lf\r\n", u"点 %d : %.3lf   %.3lf   %.3lf\r\n",
                       u"Точка %d : %.3lf   %.3lf   %.3lf\r\n", u"点 %d : %.3lf   %.3lf   %.3lf\r\n"}},
    {IDS_SELECTED_PROBE,
     {u"Selected probe: %s (diameter = %.3f mm)\r\n", u"Probe s\u00e9lectionn\u00e9 : %s (diam\u00e8tre = %.3f mm)\r\n",
      u"Gewählter Taster: %s (Durchmesser = %.3f mm)\r\n", u"Tastatore selezionato: %s (diametro = %.3f mm)\r\n",
      u"選択したプローブ: %s (直径 = %.3f mm)\r\n", u"Выбранный щуп: %s (диаметр = %.3f мм)\r\n",
      u"所选测头：%s (直径 = %.3f mm)\r\n"}},
    {IDS_PROBE_CALIBRATED_ON_SPHERE,
     {u"\r\nProbe calibrated. Diameter = %.3lf  Sigma = %.3lf\r\n",
      u"\r\nProbe calibr\u00e9. Diam\u00e8tre = %.3lf  Sigma = %.3lf\r\n",
      u"\r\nTaster kalibriert. Durchmesser = %.3lf  Sigma = %.3lf\r\n",
      u"\r\nTastatore calibrato. Diametro = %.3lf  Sigma = %.3lf\r\n",
      u"\r\nプローブを校正しました。直径 = %.3lf  Sigma = %.3lf\r\n",
      u"\r\nЩуп откалиброван. Диаметр = %.3lf  Sigma = %.3lf\r\n", u"\r\n测头已校准。直径 = %.3lf  Sigma = %.3lf\r\n"}},
    {IDS_PROBE_CALIBRATED,
     {u"\r\nProbe calibrated. Sigma : %.3f\r\n", u"\r\nProbe calibr\u00e9. Sigma : %.3f\r\n",
      u"\r\nTaster kalibriert. Sigma : %.3f\r\n", u"\r\nTastatore calibrato. Sigma : %.3f\r\n",
      u"\r\nプローブを校正しました。Sigma : %.3f\r\n", u"\r\nЩуп откалиброван. Sigma : %.3f\r\n",
      u"\r\n测头已校准。Sigma : %.3f\r\n"}},
    {IDS_ONE_POINT_REJECTED,
     {u"1 point has been rejected.\r\n", u"1 point a \u00e9t\u00e9 rejet\u00e9.\r\n", u"1 Punkt wurde verworfen.\r\n",
      u"1 punto è stato scartato.\r\n", u"1 点が除外されました。\r\n", u"1 точка отброшена.\r\n", u"已剔除 1 个点。\r\n"}},
    {IDS_POINTS_REJECTED,
     {u"%d points have been rejected.\r\n", u"%d points ont \u00e9t\u00e9 rejet\u00e9s.\r\n",
      u"%d Punkte wurden verworfen.\r\n", u"%d punti sono stati scartati.\r\n", u"%d 点が除外されました。\r\n",
      u"Отброшено точек: %d.\r\n", u"已剔除 %d 个点。\r\n"}},
    {IDS_UNABLE_TO_LOAD_LIBRARY,
     {u"Unable to load the library %s. Check your installation.",
      u"Impossible de charger la DLL %s ! V\u00e9rifiez votre installation.",
      u"Die Bibliothek %s kann nicht geladen werden. Prüfen Sie Ihre Installation.",
      u"Impossibile caricare la libreria %s. Verificare l'installazione.",
      u"ライブラリ %s を読み込めません。インストールを確認してください。",
      u"Не удаётся загрузить библиотеку %s. Проверьте установку.", u"无法加载库 %s。请检查安装。"}},
    {IDS_LIBRARY_NOT_VALID,
     {u"Library %s is not valid. Please check your installation.",
      u"La biblioth\u00e8que %s n'est pas valide. V\u00e9rifiez votre installation de Meshara.",
      u"Die Bibliothek %s ist ungültig. Bitte prüfen Sie Ihre Installation.",
      u"La libreria %s non è valida. Verificare l'installazione.",
      u"ライブラリ %s は無効です。インストールを確認してください。",
      u"Библиотека %s недействительна. Проверьте установку.", u"库 %s 无效。请检查安装。"}},
};

// The numbers are positions in CoreStringRow::text and must change together with it. 0 serves both
// English and any language not listed.
int column(uint16_t primary)
{
    switch (primary) {
    case kLangFrench: return 1;
    case kLangGerman: return 2;
    case kLangItalian: return 3;
    case kLangJapanese: return 4;
    case kLangRussian: return 5;
    case kLangChinese: return 6;
    default: return 0;
    }
}

} // namespace

const char16_t* coreStringIn(uint16_t primary, CoreStringId id)
{
    for (const CoreStringRow& row : kRows)
        if (row.id == id) {
            // A row written with fewer than seven texts has null in the rest and gets English here
            // too.
            const char16_t* text = row.text[column(primary)];
            return text ? text : row.text[0];
        }
    // Formatting this with a file name gives the file name alone, so the argument still reaches
    // the user.
    return u"%s";
}

// The language is asked for on each call; a pointer obtained earlier keeps its own language.
const char16_t* coreString(CoreStringId id) { return coreStringIn(primaryLanguage(threadUILanguage()), id); }

std::u16string formatCoreString(CoreStringId id, std::u16string_view argument)
{
    std::u16string result = coreString(id);
    // Only the first "%s" is replaced, and the argument goes in as it is: "a.dll" in the English
    // IDS_LIBRARY_NOT_VALID gives "Library a.dll is not valid.", and a "%s" inside the argument
    // stays. Other directives are left unfilled, so IDS_SELECTED_PROBE would keep its "%.3f".
    const size_t at = result.find(u"%s");
    // A text without "%s" comes back unchanged and the argument is dropped.
    if (at != std::u16string::npos)
        result.replace(at, 2, argument);
    return result;
}

} // namespace core
