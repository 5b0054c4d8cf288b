// The error-code table: string ids and their English and French texts, literals for the rest.
#include "core/error_texts.h"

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
    {0, u"No error", u"Pas d'erreur"},
    {1, u"No sensor calibration found.", u"Calibration capteur introuvable."},
    {2, u"Bad installation", u"Mauvaise installation"},
    {3, u"Sensor overflow", u"Dépassement de capacité capteur"},
    {4, u"Calibration file not found", u"Fichier de calibration introuvable"},
    {5, u"Calibration file corrupted", u"Fichier de calibration corrompu"},
    {6, u"Unknow machine type", u"Type de machine inconnu"},
    {7, u"Scanline buffer empty", u"Tampon de lignes de scan vide"},
    {8, u"Scanline buffer full", u"Tampon de lignes de scan plein"},
    {9, u"Null callback function", u"La fonction callback est NULL"},
    {10, u"LUT over range", u"Valeur de LUT non conforme"},
    {11, u"Laser power over range", u"Valeur de puissance laser non conforme"},
    {12, u"Integration time over range", u"Valeur de temps d'integration non conforme"},
    {13, u"Cannot connect to scanner %s.", u"Connexion impossible au scanner %s."},
    {14, u"Unable to read machine file (.par). Please create a new machine file with the Setup Program.",
     u"Lecture du fichier machine (.par) impossible. Veuillez en créer un nouveau à partir du programme de Setup."},
    {15, u"Scan method over range", u"Valeur de méthode de scan non conforme"},
    {16, u"Frequency over range", u"Valeur de fréquence non conforme"},
    {18, u"invalid positioning matrix", u"Matrice de positionnement invalide"},
    {19, u"Video settings not found", u"Réglages vidéo introuvables"},
    {20, u"synchronisation scanner mutex timeout", u"Temps max dépassé pour le mutex de synchronisation scanner"},
    {21, u"Synchronisation machine mutex timeout", u"Temps max dépassé pour le mutex de synchronisation machine"},
    {22, u"Machine position buffer empty", u"Tampon de positions machine vide"},
    {23, u"Machine position buffer full", u"Tampon de positions machine plein"},
    {24, u"QUENDA Toolkit not initialized", u"Toolkit QUENDA non initialisé"},
    {25, u"Function not implemented", u"Fonction non présente"},
    {27, u"Bad parameter.", nullptr},
    {28, u"Machine type definition not found", u"Définition de type de machine introuvable"},
    {29, u"Cannot connect to scanner %s.", u"Connexion impossible au scanner %s."},
    {30, u"Unable to get sensor parameters", u"Impossible de récupérer les paramètres capteur"},
    {31, u"Filter over range", u"Valeur de filtre non conforme"},
    {34, u"Unable to load the sensor", u"Impossible de charger le capteur"},
    {35, u"machine not initialized", u"Machine non initialisée"},
    {36, u"Not enough memory", u"Mémoire insuffisante"},
    {37, u"Index over range", u"Valeur d'index non conforme"},
    {38, u"Scan window already opened", u"Fenêtre de scan déjà ouverte"},
    {39, u"Positioning window already opened", u"Fenêtre de positionnement déjà ouverte"},
    {40, u"Plug number over range", u"Valeur de numéro de prise d'axe non conforme"},
    {41, u"Internal error", u"Erreur interne"},
    {42, u"Unable to find QUENDA server", u"Serveur QUENDA introuvable"},
    {43, u"Socket error", u"Erreur de communication (socket)"},
    {45, u"Scan in progress", u"Scanning en cours"},
    {48, u"Decimation over range", u"Valeur de décimation non conforme"},
    {49, u"Scan not initialized", u"Scanning non initialisé"},
    {50, u"Scanner switched off", u"Scanner éteint"},
    {52, u"Can not identify the diameter.", u"Impossible d'identifier le diamètre."},
    {53, u"Can not identify the diameter.", u"Impossible d'identifier le diamètre."},
    {54, u"Warning: incorrect diameter", u"Mauvais diamètre"},
    {55, u"Warning: Not enough data", u"Données insuffisantes"},
    {56, u"Warning: positions are too close", u"Attention : orientations des positions trop proches"},
    {64, u"Read error", u"Erreur de lecture"},
    {65, u"Write error", u"Erreur d'écriture"},
    {66, u"Computation failed. Input data may be invalid.", nullptr},
    {67, u"Computation canceled.", nullptr},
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
    if (code == 13 || code == 29) {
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
