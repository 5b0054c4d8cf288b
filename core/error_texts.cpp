// The error-code table: its texts in the seven interface languages, literals for the rest.
#include "core/error_texts.h"

#include "core/include/quenda_codes.h"
#include "core/ui_language.h"

#include <array>

namespace core {
namespace {

// One row holds a code and its text in each language. findRow picks the row by code, textOf picks
// the column by language, and errorTextIn joins the two and fills in the scanner model. The fields
// share one pointer type and the rows are filled by position, so moving a field without moving the
// texts in each row would compile and show the wrong language. A further language needs a field
// here, a case in textOf and a text in the rows.
struct ErrorRow {
    // The search key. It need not follow the row's position, since findRow compares values and
    // does not index the table.
    uint32_t code;
    // Must not be null: textOf falls back to it without a further check, and errorTextIn builds a
    // string from the result, which is undefined for a null pointer.
    const char16_t* english;
    // Null from here on: a literal, the same in every language.
    const char16_t* french;
    const char16_t* german;
    const char16_t* italian;
    const char16_t* japanese;
    const char16_t* russian;
    const char16_t* chinese;
};

// Gives a pointer to a string literal, which lives as long as the program has the library loaded,
// so callers neither copy it for safety nor release it.
const char16_t* textOf(const ErrorRow& row, uint16_t primary)
{
    // Null stands for "no text of its own" and covers two cases at once: a language without a case
    // below, and a known language whose column is null in this row.
    const char16_t* text = nullptr;
    // Expects a primary language identifier. A value that also carries a regional part and so
    // equals none of these constants ends in the default branch and comes out in English.
    switch (primary) {
    case kLangFrench: text = row.french; break;
    case kLangGerman: text = row.german; break;
    case kLangItalian: text = row.italian; break;
    case kLangJapanese: text = row.japanese; break;
    case kLangRussian: text = row.russian; break;
    case kLangChinese: text = row.chinese; break;
    default: break;
    }
    // For the bad-parameter row with French, the switch yields the null french column and the
    // English "Bad parameter." is returned. For the read-error row it yields "Erreur de lecture".
    return text ? text : row.english;
}

// Texts follow the field order: English, French, German, Italian, Japanese, Russian, Chinese.
// Being constexpr, the table is ready before any constructor of a static object runs, so errors
// raised while the library loads can use it. A row that stops early gets null for its remaining
// languages and so shows English there. In the two rows for a failed scanner connection each
// translation must keep its "%s", or the message loses the scanner model.
constexpr ErrorRow kRows[] = {
    {QD_ERR_NO_ERROR, u"No error", u"Pas d'erreur", u"Kein Fehler", u"Nessun errore", u"エラーなし", u"Нет ошибки",
     u"无错误"},
    {QD_ERR_NO_SENSOR_CALIBRATION, u"No sensor calibration found.", u"Calibration capteur introuvable.",
     u"Keine Sensorkalibrierung gefunden.", u"Nessuna calibrazione del sensore trovata.",
     u"センサーのキャリブレーションが見つかりません。", u"Калибровка датчика не найдена.", u"未找到传感器校准。"},
    {QD_ERR_BAD_INSTALLATION, u"Bad installation", u"Mauvaise installation", u"Fehlerhafte Installation",
     u"Installazione non valida", u"インストールが正しくありません", u"Неверная установка", u"安装错误"},
    {QD_ERR_SENSOR_OVERFLOW, u"Sensor overflow", u"Dépassement de capacité capteur", u"Sensorüberlauf",
     u"Overflow del sensore", u"センサーのオーバーフロー", u"Переполнение датчика", u"传感器溢出"},
    {QD_ERR_CALIBRATION_FILE_NOT_FOUND, u"Calibration file not found", u"Fichier de calibration introuvable",
     u"Kalibrierdatei nicht gefunden", u"File di calibrazione non trovato",
     u"キャリブレーションファイルが見つかりません", u"Файл калибровки не найден", u"未找到校准文件"},
    {QD_ERR_CALIBRATION_FILE_CORRUPTED, u"Calibration file corrupted", u"Fichier de calibration corrompu",
     u"Kalibrierdatei beschädigt", u"File di calibrazione danneggiato", u"キャリブレーションファイルが破損しています",
     u"Файл калибровки повреждён", u"校准文件已损坏"},
    {QD_ERR_UNKNOW_MACHINE_TYPE, u"Unknow machine type", u"Type de machine inconnu", u"Unbekannter Maschinentyp",
     u"Tipo di macchina sconosciuto", u"不明なマシンタイプ", u"Неизвестный тип машины", u"未知的机器类型"},
    {QD_ERR_SCANLINE_BUFFER_EMPTY, u"Scanline buffer empty", u"Tampon de lignes de scan vide", u"Scanlinienpuffer leer",
     u"Buffer delle linee di scansione vuoto", u"スキャンラインバッファが空です", u"Буфер линий сканирования пуст",
     u"扫描线缓冲区为空"},
    {QD_ERR_SCANLINE_BUFFER_FULL, u"Scanline buffer full", u"Tampon de lignes de scan plein", u"Scanlinienpuffer voll",
     u"Buffer delle linee di scansione pieno", u"スキャンラインバッファがいっぱいです",
     u"Буфер линий сканирования заполнен", u"扫描线缓冲区已满"},
    {QD_ERR_NULL_CALLBACK_FUNCTION, u"Null callback function", u"La fonction callback est NULL",
     u"Die Callback-Funktion ist NULL", u"La funzione di callback è NULL", u"コールバック関数が NULL です",
     u"Функция обратного вызова равна NULL", u"回调函数为 NULL"},
    {QD_ERR_LUT_OVER_RANGE, u"LUT over range", u"Valeur de LUT non conforme", u"LUT-Wert außerhalb des Bereichs",
     u"Valore LUT fuori intervallo", u"LUT の値が範囲外です", u"Значение LUT вне диапазона", u"LUT 值超出范围"},
    {QD_ERR_LASER_POWER_OVER_RANGE, u"Laser power over range", u"Valeur de puissance laser non conforme",
     u"Laserleistung außerhalb des Bereichs", u"Potenza laser fuori intervallo", u"レーザー出力が範囲外です",
     u"Мощность лазера вне диапазона", u"激光功率超出范围"},
    {QD_ERR_INTEGRATION_TIME_OVER_RANGE, u"Integration time over range", u"Valeur de temps d'integration non conforme",
     u"Integrationszeit außerhalb des Bereichs", u"Tempo di integrazione fuori intervallo", u"積分時間が範囲外です",
     u"Время интегрирования вне диапазона", u"积分时间超出范围"},
    {QD_ERR_CANNOT_CONNECT_SCANNER, u"Cannot connect to scanner %s.", u"Connexion impossible au scanner %s.",
     u"Keine Verbindung zum Scanner %s möglich.", u"Impossibile connettersi allo scanner %s.",
     u"スキャナー %s に接続できません。", u"Не удаётся подключиться к сканеру %s.", u"无法连接到扫描仪 %s。"},
    {QD_ERR_MACHINE_FILE_UNREADABLE,
     u"Unable to read machine file (.par). Please create a new machine file with the Setup Program.",
     u"Lecture du fichier machine (.par) impossible. Veuillez en créer un nouveau à partir du programme de Setup.",
     u"Die Maschinendatei (.par) kann nicht gelesen werden. Bitte erstellen Sie mit dem Setup-Programm eine neue "
     u"Maschinendatei.",
     u"Impossibile leggere il file macchina (.par). Creare un nuovo file macchina con il programma di Setup.",
     u"マシンファイル (.par) を読み込めません。セットアッププログラムで新しいマシンファイルを作成してください。",
     u"Не удаётся прочитать файл машины (.par). Создайте новый файл машины в программе настройки.",
     u"无法读取机器文件 (.par)。请使用设置程序创建新的机器文件。"},
    {QD_ERR_METHOD_OVER_RANGE, u"Scan method over range", u"Valeur de méthode de scan non conforme",
     u"Scanmethode außerhalb des Bereichs", u"Metodo di scansione fuori intervallo", u"スキャン方式が範囲外です",
     u"Метод сканирования вне диапазона", u"扫描方式超出范围"},
    {QD_ERR_FREQUENCY_OVER_RANGE, u"Frequency over range", u"Valeur de fréquence non conforme",
     u"Frequenz außerhalb des Bereichs", u"Frequenza fuori intervallo", u"周波数が範囲外です", u"Частота вне диапазона",
     u"频率超出范围"},
    {QD_ERR_INVALID_POSITIONING_MATRIX, u"invalid positioning matrix", u"Matrice de positionnement invalide",
     u"Ungültige Positionierungsmatrix", u"Matrice di posizionamento non valida", u"位置決めマトリックスが無効です",
     u"Недопустимая матрица позиционирования", u"定位矩阵无效"},
    {QD_ERR_VIDEO_SETTINGS_NOT_FOUND, u"Video settings not found", u"Réglages vidéo introuvables",
     u"Videoeinstellungen nicht gefunden", u"Impostazioni video non trovate", u"ビデオ設定が見つかりません",
     u"Параметры видео не найдены", u"未找到视频设置"},
    {QD_ERR_SCANNER_MUTEX_TIMEOUT, u"synchronisation scanner mutex timeout",
     u"Temps max dépassé pour le mutex de synchronisation scanner",
     u"Zeitüberschreitung beim Mutex der Scanner-Synchronisation",
     u"Timeout del mutex di sincronizzazione dello scanner", u"スキャナー同期ミューテックスのタイムアウト",
     u"Тайм-аут мьютекса синхронизации сканера", u"扫描仪同步互斥锁超时"},
    {QD_ERR_MACHINE_MUTEX_TIMEOUT, u"Synchronisation machine mutex timeout",
     u"Temps max dépassé pour le mutex de synchronisation machine",
     u"Zeitüberschreitung beim Mutex der Maschinen-Synchronisation",
     u"Timeout del mutex di sincronizzazione della macchina", u"マシン同期ミューテックスのタイムアウト",
     u"Тайм-аут мьютекса синхронизации машины", u"机器同步互斥锁超时"},
    {QD_ERR_POSITION_BUFFER_EMPTY, u"Machine position buffer empty", u"Tampon de positions machine vide",
     u"Maschinenpositionspuffer leer", u"Buffer delle posizioni macchina vuoto", u"マシン位置バッファが空です",
     u"Буфер позиций машины пуст", u"机器位置缓冲区为空"},
    {QD_ERR_POSITION_BUFFER_FULL, u"Machine position buffer full", u"Tampon de positions machine plein",
     u"Maschinenpositionspuffer voll", u"Buffer delle posizioni macchina pieno", u"マシン位置バッファがいっぱいです",
     u"Буфер позиций машины заполнен", u"机器位置缓冲区已满"},
    {QD_ERR_TOOLKIT_NOT_INITIALIZED, u"QUENDA Toolkit not initialized", u"Toolkit QUENDA non initialisé",
     u"QUENDA Toolkit nicht initialisiert", u"QUENDA Toolkit non inizializzato",
     u"QUENDA Toolkit が初期化されていません", u"QUENDA Toolkit не инициализирован", u"QUENDA Toolkit 未初始化"},
    {QD_ERR_NOT_IMPLEMENTED, u"Function not implemented", u"Fonction non présente", u"Funktion nicht vorhanden",
     u"Funzione non disponibile", u"この機能はありません", u"Функция не реализована", u"功能未实现"},
    {QD_ERR_BAD_PARAMETER, u"Bad parameter.", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {QD_ERR_MACHINE_TYPE_NOT_FOUND, u"Machine type definition not found", u"Définition de type de machine introuvable",
     u"Maschinentypdefinition nicht gefunden", u"Definizione del tipo di macchina non trovata",
     u"マシンタイプの定義が見つかりません", u"Определение типа машины не найдено", u"未找到机器类型定义"},
    {QD_ERR_SENSOR_NOT_CONNECTED, u"Cannot connect to scanner %s.", u"Connexion impossible au scanner %s.",
     u"Keine Verbindung zum Scanner %s möglich.", u"Impossibile connettersi allo scanner %s.",
     u"スキャナー %s に接続できません。", u"Не удаётся подключиться к сканеру %s.", u"无法连接到扫描仪 %s。"},
    {QD_ERR_SENSOR_PARAMETERS_UNAVAILABLE, u"Unable to get sensor parameters",
     u"Impossible de récupérer les paramètres capteur", u"Sensorparameter können nicht abgerufen werden",
     u"Impossibile ottenere i parametri del sensore", u"センサーパラメーターを取得できません",
     u"Не удаётся получить параметры датчика", u"无法获取传感器参数"},
    {QD_ERR_FILTER_OVER_RANGE, u"Filter over range", u"Valeur de filtre non conforme",
     u"Filterwert außerhalb des Bereichs", u"Valore del filtro fuori intervallo", u"フィルター値が範囲外です",
     u"Значение фильтра вне диапазона", u"滤波器值超出范围"},
    {QD_ERR_UNABLE_TO_LOAD_THE_SENSOR, u"Unable to load the sensor", u"Impossible de charger le capteur",
     u"Der Sensor kann nicht geladen werden", u"Impossibile caricare il sensore", u"センサーを読み込めません",
     u"Не удаётся загрузить датчик", u"无法加载传感器"},
    {QD_ERR_MACHINE_UNINITIALIZED, u"machine not initialized", u"Machine non initialisée",
     u"Maschine nicht initialisiert", u"Macchina non inizializzata", u"マシンが初期化されていません",
     u"Машина не инициализирована", u"机器未初始化"},
    {QD_ERR_NOT_ENOUGH_MEMORY, u"Not enough memory", u"Mémoire insuffisante", u"Nicht genügend Speicher",
     u"Memoria insufficiente", u"メモリが不足しています", u"Недостаточно памяти", u"内存不足"},
    {QD_ERR_INDEX_OVER_RANGE, u"Index over range", u"Valeur d'index non conforme", u"Index außerhalb des Bereichs",
     u"Indice fuori intervallo", u"インデックスが範囲外です", u"Индекс вне диапазона", u"索引超出范围"},
    {QD_ERR_SCAN_WINDOW_OPENED, u"Scan window already opened", u"Fenêtre de scan déjà ouverte",
     u"Scanfenster bereits geöffnet", u"Finestra di scansione già aperta", u"スキャンウィンドウは既に開いています",
     u"Окно сканирования уже открыто", u"扫描窗口已打开"},
    {QD_ERR_POSITIONING_WINDOW_OPENED, u"Positioning window already opened", u"Fenêtre de positionnement déjà ouverte",
     u"Positionierungsfenster bereits geöffnet", u"Finestra di posizionamento già aperta",
     u"位置決めウィンドウは既に開いています", u"Окно позиционирования уже открыто", u"定位窗口已打开"},
    {QD_ERR_PLUG_NUMBER_OVER_RANGE, u"Plug number over range", u"Valeur de numéro de prise d'axe non conforme",
     u"Anschlussnummer der Achse außerhalb des Bereichs", u"Numero di connettore dell'asse fuori intervallo",
     u"軸コネクター番号が範囲外です", u"Номер разъёма оси вне диапазона", u"轴接口编号超出范围"},
    {QD_ERR_INTERNAL_ERROR, u"Internal error", u"Erreur interne", u"Interner Fehler", u"Errore interno", u"内部エラー",
     u"Внутренняя ошибка", u"内部错误"},
    {QD_ERR_SERVER_NOT_FOUND, u"Unable to find QUENDA server", u"Serveur QUENDA introuvable",
     u"QUENDA-Server nicht gefunden", u"Server QUENDA non trovato", u"QUENDA サーバーが見つかりません",
     u"Сервер QUENDA не найден", u"未找到 QUENDA 服务器"},
    {QD_ERR_SOCKET_ERROR, u"Socket error", u"Erreur de communication (socket)", u"Kommunikationsfehler (Socket)",
     u"Errore di comunicazione (socket)", u"通信エラー (ソケット)", u"Ошибка связи (сокет)", u"通信错误 (套接字)"},
    {QD_ERR_SCAN_IN_PROGRESS, u"Scan in progress", u"Scanning en cours", u"Scan läuft", u"Scansione in corso",
     u"スキャン中", u"Идёт сканирование", u"正在扫描"},
    {QD_ERR_DECIMATION_OVER_RANGE, u"Decimation over range", u"Valeur de décimation non conforme",
     u"Dezimierung außerhalb des Bereichs", u"Decimazione fuori intervallo", u"間引きが範囲外です",
     u"Прореживание вне диапазона", u"抽稀值超出范围"},
    {QD_ERR_SCAN_NOT_INITIALIZED, u"Scan not initialized", u"Scanning non initialisé", u"Scan nicht initialisiert",
     u"Scansione non inizializzata", u"スキャンが初期化されていません", u"Сканирование не инициализировано",
     u"扫描未初始化"},
    {QD_ERR_SCANNER_SWITCH_OFF, u"Scanner switched off", u"Scanner éteint", u"Scanner ausgeschaltet", u"Scanner spento",
     u"スキャナーの電源が切れています", u"Сканер выключен", u"扫描仪已关闭"},
    {QD_ERR_DIAMETER_NOT_IDENTIFIED, u"Can not identify the diameter.", u"Impossible d'identifier le diamètre.",
     u"Der Durchmesser kann nicht bestimmt werden.", u"Impossibile identificare il diametro.",
     u"直径を特定できません。", u"Не удаётся определить диаметр.", u"无法识别直径。"},
    {QD_ERR_DIAMETER_NOT_IDENTIFIED_2, u"Can not identify the diameter.", u"Impossible d'identifier le diamètre.",
     u"Der Durchmesser kann nicht bestimmt werden.", u"Impossibile identificare il diametro.",
     u"直径を特定できません。", u"Не удаётся определить диаметр.", u"无法识别直径。"},
    {QD_ERR_INCORRECT_DIAMETER, u"Warning: incorrect diameter", u"Mauvais diamètre", u"Warnung: falscher Durchmesser",
     u"Attenzione: diametro errato", u"警告: 直径が正しくありません", u"Внимание: неверный диаметр",
     u"警告：直径不正确"},
    {QD_ERR_NOT_ENOUGH_DATA, u"Warning: Not enough data", u"Données insuffisantes", u"Warnung: nicht genügend Daten",
     u"Attenzione: dati insufficienti", u"警告: データが不足しています", u"Внимание: недостаточно данных",
     u"警告：数据不足"},
    {QD_ERR_POSITIONS_TOO_CLOSE, u"Warning: positions are too close",
     u"Attention : orientations des positions trop proches", u"Warnung: Die Positionen liegen zu nah beieinander",
     u"Attenzione: posizioni troppo vicine", u"警告: 位置が近すぎます", u"Внимание: позиции слишком близки",
     u"警告：位置过于接近"},
    {QD_ERR_READ_ERROR, u"Read error", u"Erreur de lecture", u"Lesefehler", u"Errore di lettura", u"読み込みエラー",
     u"Ошибка чтения", u"读取错误"},
    {QD_ERR_WRITE_ERROR, u"Write error", u"Erreur d'écriture", u"Schreibfehler", u"Errore di scrittura",
     u"書き込みエラー", u"Ошибка записи", u"写入错误"},
    {QD_ERR_COMPUTATION_FAILED, u"Computation failed. Input data may be invalid.", nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr},
    {QD_ERR_COMPUTATION_CANCELED, u"Computation canceled.", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The pointer refers into the static table and stays valid. Null means an unknown code, so the
// result has to be tested before use.
const ErrorRow* findRow(uint32_t code)
{
    // A linear search in table order. If a code stood in two rows, the first would win and the
    // second would never be shown, so a new row needs a code of its own.
    for (const ErrorRow& row : kRows)
        if (row.code == code)
            return &row;
    return nullptr;
}

} // namespace

// Works from its arguments and the constant table alone, with no shared state, so a text can be
// asked for in a language other than the thread's.
std::u16string errorTextIn(uint16_t primary, uint32_t code, std::u16string_view scannerModel)
{
    // An unknown code ends here with an English text whatever the language, before textOf would
    // use the null row.
    const ErrorRow* row = findRow(code);
    if (!row)
        return u"Unknown error!";
    // Languages without their own strings fall back to the English resources.
    std::u16string text = textOf(*row, primary);
    // Limited to the two codes whose texts name the scanner. In other texts a "%s" would stay as
    // it is, so a new text with a placeholder needs its code added here.
    if (code == QD_ERR_CANNOT_CONNECT_SCANNER || code == QD_ERR_SENSOR_NOT_CONNECTED) {
        // Replaces the first "%s", and 2 is its length. The model is inserted as plain characters,
        // not used as a format, so percent signs in it do no harm. With German and the model "M1"
        // the result is "Keine Verbindung zum Scanner M1 möglich."; an empty model leaves two
        // spaces in its place.
        const size_t at = text.find(u"%s");
        if (at != std::u16string::npos)
            text.replace(at, 2, scannerModel);
    }
    return text;
}

// The language is asked for at each call and not kept, so a change of the thread's language shows
// in the next text. Two threads with different languages can get different texts for one code.
std::u16string errorText(uint32_t code, std::u16string_view scannerModel)
{
    // The thread's language is reduced to its primary part first, because textOf compares with
    // primary identifiers alone.
    return errorTextIn(primaryLanguage(threadUILanguage()), code, scannerModel);
}

// The result is either the whole text, its first `limit` characters, or nothing. An empty result
// can therefore mean that the text has no narrow form, as with Japanese, Russian and Chinese
// translations. Rows without translations still come through in those languages, because their
// English fallback is plain ASCII.
std::string narrowErrorText(std::u16string_view text, size_t limit)
{
    // The terminating zero is not counted in `limit`, so a caller with a fixed buffer has to pass
    // one less than its size.
    std::string out;
    // Runs to the end even after `limit` is reached, because a character further on can still make
    // the whole text empty. With a limit of 3, "abcd" gives "abc", but "abc" followed by a
    // Cyrillic letter gives an empty text.
    for (char16_t c : text) {
        // Gives up on the whole text rather than dropping single characters, so no mangled message
        // comes out. Both halves of a surrogate pair lie above 0xFF and end here too.
        if (c > 0xff)
            return {};
        // Up to U+00FF the code point is the byte itself: "é", U+00E9, becomes 0xE9. Where char is
        // signed its value is negative, but the bits are the same.
        if (out.size() < limit)
            out.push_back(static_cast<char>(c));
    }
    return out;
}

} // namespace core
