// The error-code table: string ids and their English and French texts, literals for the rest.
#include "core/error_texts.h"

#include "core/include/quenda_codes.h"
#include "core/ui_language.h"

#include <array>

namespace core {
namespace {

struct ErrorRow {
    uint32_t code;
    const char16_t* english;
    const char16_t* french; // null: a literal, the same in every language
};

constexpr ErrorRow kRows[] = {
    {QD_ERR_NO_ERROR, u"No error", u"Pas d'erreur"},
    {QD_ERR_NO_SENSOR_CALIBRATION, u"No sensor calibration found.", u"Calibration capteur introuvable."},
    {QD_ERR_BAD_INSTALLATION, u"Bad installation", u"Mauvaise installation"},
    {QD_ERR_SENSOR_OVERFLOW, u"Sensor overflow", u"Dépassement de capacité capteur"},
    {QD_ERR_CALIBRATION_FILE_NOT_FOUND, u"Calibration file not found", u"Fichier de calibration introuvable"},
    {QD_ERR_CALIBRATION_FILE_CORRUPTED, u"Calibration file corrupted", u"Fichier de calibration corrompu"},
    {QD_ERR_UNKNOW_MACHINE_TYPE, u"Unknow machine type", u"Type de machine inconnu"},
    {QD_ERR_SCANLINE_BUFFER_EMPTY, u"Scanline buffer empty", u"Tampon de lignes de scan vide"},
    {QD_ERR_SCANLINE_BUFFER_FULL, u"Scanline buffer full", u"Tampon de lignes de scan plein"},
    {QD_ERR_NULL_CALLBACK_FUNCTION, u"Null callback function", u"La fonction callback est NULL"},
    {QD_ERR_LUT_OVER_RANGE, u"LUT over range", u"Valeur de LUT non conforme"},
    {QD_ERR_LASER_POWER_OVER_RANGE, u"Laser power over range", u"Valeur de puissance laser non conforme"},
    {QD_ERR_INTEGRATION_TIME_OVER_RANGE, u"Integration time over range", u"Valeur de temps d'integration non conforme"},
    {QD_ERR_CANNOT_CONNECT_SCANNER, u"Cannot connect to scanner %s.", u"Connexion impossible au scanner %s."},
    {QD_ERR_MACHINE_FILE_UNREADABLE, u"Unable to read machine file (.par). Please create a new machine file with the Setup Program.",
     u"Lecture du fichier machine (.par) impossible. Veuillez en créer un nouveau à partir du programme de Setup."},
    {QD_ERR_METHOD_OVER_RANGE, u"Scan method over range", u"Valeur de méthode de scan non conforme"},
    {QD_ERR_FREQUENCY_OVER_RANGE, u"Frequency over range", u"Valeur de fréquence non conforme"},
    {QD_ERR_INVALID_POSITIONING_MATRIX, u"invalid positioning matrix", u"Matrice de positionnement invalide"},
    {QD_ERR_VIDEO_SETTINGS_NOT_FOUND, u"Video settings not found", u"Réglages vidéo introuvables"},
    {QD_ERR_SCANNER_MUTEX_TIMEOUT, u"synchronisation scanner mutex timeout", u"Temps max dépassé pour le mutex de synchronisation scanner"},
    {QD_ERR_MACHINE_MUTEX_TIMEOUT, u"Synchronisation machine mutex timeout", u"Temps max dépassé pour le mutex de synchronisation machine"},
    {QD_ERR_POSITION_BUFFER_EMPTY, u"Machine position buffer empty", u"Tampon de positions machine vide"},
    {QD_ERR_POSITION_BUFFER_FULL, u"Machine position buffer full", u"Tampon de positions machine plein"},
    {QD_ERR_TOOLKIT_NOT_INITIALIZED, u"QUENDA Toolkit not initialized", u"Toolkit QUENDA non initialisé"},
    {QD_ERR_NOT_IMPLEMENTED, u"Function not implemented", u"Fonction non présente"},
    {QD_ERR_BAD_PARAMETER, u"Bad parameter.", nullptr},
    {QD_ERR_MACHINE_TYPE_NOT_FOUND, u"Machine type definition not found", u"Définition de type de machine introuvable"},
    {QD_ERR_SENSOR_NOT_CONNECTED, u"Cannot connect to scanner %s.", u"Connexion impossible au scanner %s."},
    {QD_ERR_SENSOR_PARAMETERS_UNAVAILABLE, u"Unable to get sensor parameters", u"Impossible de récupérer les paramètres capteur"},
    {QD_ERR_FILTER_OVER_RANGE, u"Filter over range", u"Valeur de filtre non conforme"},
    {QD_ERR_UNABLE_TO_LOAD_THE_SENSOR, u"Unable to load the sensor", u"Impossible de charger le capteur"},
    {QD_ERR_MACHINE_UNINITIALIZED, u"machine not initialized", u"Machine non initialisée"},
    {QD_ERR_NOT_ENOUGH_MEMORY, u"Not enough memory", u"Mémoire insuffisante"},
    {QD_ERR_INDEX_OVER_RANGE, u"Index over range", u"Valeur d'index non conforme"},
    {QD_ERR_SCAN_WINDOW_OPENED, u"Scan window already opened", u"Fenêtre de scan déjà ouverte"},
    {QD_ERR_POSITIONING_WINDOW_OPENED, u"Positioning window already opened", u"Fenêtre de positionnement déjà ouverte"},
    {QD_ERR_PLUG_NUMBER_OVER_RANGE, u"Plug number over range", u"Valeur de numéro de prise d'axe non conforme"},
    {QD_ERR_INTERNAL_ERROR, u"Internal error", u"Erreur interne"},
    {QD_ERR_SERVER_NOT_FOUND, u"Unable to find QUENDA server", u"Serveur QUENDA introuvable"},
    {QD_ERR_SOCKET_ERROR, u"Socket error", u"Erreur de communication (socket)"},
    {QD_ERR_SCAN_IN_PROGRESS, u"Scan in progress", u"Scanning en cours"},
    {QD_ERR_DECIMATION_OVER_RANGE, u"Decimation over range", u"Valeur de décimation non conforme"},
    {QD_ERR_SCAN_NOT_INITIALIZED, u"Scan not initialized", u"Scanning non initialisé"},
    {QD_ERR_SCANNER_SWITCH_OFF, u"Scanner switched off", u"Scanner éteint"},
    {QD_ERR_DIAMETER_NOT_IDENTIFIED, u"Can not identify the diameter.", u"Impossible d'identifier le diamètre."},
    {QD_ERR_DIAMETER_NOT_IDENTIFIED_2, u"Can not identify the diameter.", u"Impossible d'identifier le diamètre."},
    {QD_ERR_INCORRECT_DIAMETER, u"Warning: incorrect diameter", u"Mauvais diamètre"},
    {QD_ERR_NOT_ENOUGH_DATA, u"Warning: Not enough data", u"Données insuffisantes"},
    {QD_ERR_POSITIONS_TOO_CLOSE, u"Warning: positions are too close", u"Attention : orientations des positions trop proches"},
    {QD_ERR_READ_ERROR, u"Read error", u"Erreur de lecture"},
    {QD_ERR_WRITE_ERROR, u"Write error", u"Erreur d'écriture"},
    {QD_ERR_COMPUTATION_FAILED, u"Computation failed. Input data may be invalid.", nullptr},
    {QD_ERR_COMPUTATION_CANCELED, u"Computation canceled.", nullptr},
};

const ErrorRow* findRow(uint32_t code)
{
    for (const ErrorRow& row : kRows)
        if (row.code == code)
            return &row;
    return nullptr;
}

} // namespace

std::u16string errorTextIn(uint16_t primary, uint32_t code, std::u16string_view scannerModel)
{
    const ErrorRow* row = findRow(code);
    if (!row)
        return u"Unknown error!";
    // Languages without their own strings fall back to the English resources.
    std::u16string text = (primary == kLangFrench && row->french) ? row->french : row->english;
    if (code == QD_ERR_CANNOT_CONNECT_SCANNER || code == QD_ERR_SENSOR_NOT_CONNECTED) {
        const size_t at = text.find(u"%s");
        if (at != std::u16string::npos)
            text.replace(at, 2, scannerModel);
    }
    return text;
}

std::u16string errorText(uint32_t code, std::u16string_view scannerModel)
{
    return errorTextIn(primaryLanguage(threadUILanguage()), code, scannerModel);
}

std::string narrowErrorText(std::u16string_view text, size_t limit)
{
    std::string out;
    for (char16_t c : text) {
        if (c > 0xff)
            return {};
        if (out.size() < limit)
            out.push_back(static_cast<char>(c));
    }
    return out;
}

} // namespace core
