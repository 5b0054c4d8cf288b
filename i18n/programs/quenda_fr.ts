<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
    <context>
        <name>CBriselVideoSetupDialog</name>
        <message>
            <source>Threshold A:</source>
            <translation>Seuil A :</translation>
        </message>
        <message>
            <source>Threshold B:</source>
            <translation>Seuil B :</translation>
        </message>
        <message>
            <source>Link</source>
            <translation>Lier</translation>
        </message>
        <message>
            <source>Cameras</source>
            <translation>Caméras</translation>
        </message>
    </context>
    <context>
        <name>CCorvelPropertiesDialog</name>
        <message>
            <source>Scanner properties</source>
            <translation>Propriétés du Corvel</translation>
        </message>
    </context>
    <context>
        <name>CFictorPropertiesDialog</name>
        <message>
            <source>Scanner properties</source>
            <translation>Propriétés du Fictor</translation>
        </message>
        <message>
            <source> Properties </source>
            <translation> Propriétés </translation>
        </message>
        <message>
            <source>Model:</source>
            <translation>Modèle :</translation>
        </message>
        <message>
            <source>Serial Number:</source>
            <translation>Numéro de série :</translation>
        </message>
    </context>
    <context>
        <name>CHDRDlg</name>
        <message>
            <source>High Dynamic Range</source>
            <translation>Grande dynamique (HDR)</translation>
        </message>
        <message>
            <source>Mode :</source>
            <translation>Mode :</translation>
        </message>
        <message>
            <source>Exposure time (register - µs):</source>
            <translation>Temps d'exposition (registre - µs) :</translation>
        </message>
        <message>
            <source>Slopes :</source>
            <translation>Pentes :</translation>
        </message>
        <message>
            <source>KneePoint 1 (&lt; KneePoint2)</source>
            <translation>Point d'inflexion 1 (&lt; point 2)</translation>
        </message>
        <message>
            <source>KneePoint 2 (&lt; ExposureTime)</source>
            <translation>Point d'inflexion 2 (&lt; temps d'exposition)</translation>
        </message>
        <message>
            <source>Vlow2 (&lt; Vlow3)</source>
            <translation>Vlow2 (&lt; Vlow3)</translation>
        </message>
        <message>
            <source>Vlow3 (&gt; Vlow2)</source>
            <translation>Vlow3 (&gt; Vlow2)</translation>
        </message>
        <message>
            <source>Set HDR Raw value</source>
            <translation>Appliquer la valeur HDR brute</translation>
        </message>
        <message>
            <source>Annuler</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Internal</source>
            <translation>Interne</translation>
        </message>
        <message>
            <source>External</source>
            <translation>Externe</translation>
        </message>
    </context>
    <context>
        <name>CQDBXSApp</name>
        <message>
            <source>The sensor does not match the calibration file! Please check the calibration file.</source>
            <translation>Le capteur ne correspond pas au fichier de calibration ! Veuillez vérifier le fichier de calibration.</translation>
        </message>
        <message>
            <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
            <translation>Erreur ! Le scanner n'est pas correctement connecté au contrôleur. Veuillez éteindre le contrôleur et vérifier la connexion du scanner avant de relancer le logiciel.</translation>
        </message>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>Pas de réponse de l'E.C.U
Le traitement en cours a été fermé.

Vérifiez l'état de l'E.C.U puis appuyez sur OK pour continuer</translation>
        </message>
        <message>
            <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
            <translation>Impossible de se connecter à l'ECU.
Vérifiez la connexion et cliquez sur Réessayer.</translation>
        </message>
        <message>
            <source>Brisel properties</source>
            <translation>Propriétés du Brisel</translation>
        </message>
    </context>
    <context>
        <name>CQDCorvelApp</name>
        <message>
            <source>QDNDIShared.dll is not valid!</source>
            <translation>QDNDIShared.dll n'est pas valide !</translation>
        </message>
    </context>
    <context>
        <name>CQDHarlenApp</name>
        <message>
            <source>QDNDIShared.dll is not valid!</source>
            <translation>QDNDIShared.dll n'est pas valide !</translation>
        </message>
        <message>
            <source>Message</source>
            <translation>Message</translation>
        </message>
        <message>
            <source>No response from the Scanner
The current process has been closed.

Verify the state of the scanner then press OK to continue</source>
            <translation>Pas de réponse du scanner
Le traitement en cours a été fermé.

Vérifiez l'état du scanner puis appuyez sur OK pour continuer</translation>
        </message>
        <message>
            <source>Can not connect the scanner.
Check the connection and click on Retry.</source>
            <translation>Impossible de se connecter au scanner.
Vérifiez la connexion et cliquez sur Réessayer.</translation>
        </message>
    </context>
    <context>
        <name>CQDPXIIApp</name>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>Pas de réponse de l'E.C.U
Le traitement en cours a été fermé.

Vérifiez l'état de l'E.C.U puis appuyez sur OK pour continuer</translation>
        </message>
        <message>
            <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
            <translation>Impossible de se connecter à l'ECU.
Vérifiez la connexion et cliquez sur Réessayer.</translation>
        </message>
        <message>
            <source>PellixII properties</source>
            <translation>Propriétés du PellixII</translation>
        </message>
    </context>
    <context>
        <name>CQDPXSApp</name>
        <message>
            <source>Can not connect the ECU.
Check the connection and press Retry.</source>
            <translation>Impossible de se connecter à l'ECU.
Vérifiez la connexion et appuyez sur Réessayer.</translation>
        </message>
        <message>
            <source>Error! A newer version of the E.C.U. firmware (at least %04d) than the one you have (%04d) is needed.</source>
            <translation>Erreur ! Une version plus récente du firmware de l'E.C.U. (au moins %04d) que la vôtre (%04d) est nécessaire.</translation>
        </message>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>Pas de réponse de l'E.C.U
Le traitement en cours a été fermé.

Vérifiez l'état de l'E.C.U puis appuyez sur OK pour continuer</translation>
        </message>
        <message>
            <source>More than one E.C.U release  found in directory :
%hs
</source>
            <translation>Plusieurs versions de l'E.C.U trouvées dans le dossier :
%hs
</translation>
        </message>
        <message>
            <source>Warning! It is recommended to have your scanner recalibrated every year for optimal digitization results.</source>
            <translation>Attention ! Il est recommandé de faire recalibrer votre scanner chaque année pour des résultats de numérisation optimaux.</translation>
        </message>
    </context>
    <context>
        <name>CQD_CmdDriver</name>
        <message>
            <source>Can not connect the ECU.
Check the connection and press Retry.</source>
            <translation>Impossible de se connecter à l'ECU.
Vérifiez la connexion et appuyez sur Réessayer.</translation>
        </message>
        <message>
            <source>Driver %hs is already installed.
Do you want to re-install it?</source>
            <translation>Le driver %hs est déjà installé.
Voulez-vous le réinstaller ?</translation>
        </message>
        <message>
            <source>Driver directory not defined for machine %hs</source>
            <translation>Dossier du driver non défini pour la machine %hs</translation>
        </message>
        <message>
            <source>The driver directory "%hs" is not a folder name.</source>
            <translation>Le dossier du driver « %hs » n'est pas un nom de dossier.</translation>
        </message>
        <message>
            <source>Unable to find the driver in directory :
%hs\%hs
</source>
            <translation>Impossible de trouver le driver dans le dossier :
%hs\%hs
</translation>
        </message>
        <message>
            <source>More than one driver found in directory :
%hs\%hs
</source>
            <translation>Plusieurs drivers trouvés dans le dossier :
%hs\%hs
</translation>
        </message>
        <message>
            <source>Unable to find the file parameters for the driver in directory :
%hs\%hs
</source>
            <translation>Impossible de trouver le fichier de paramètres du driver dans le dossier :
%hs\%hs
</translation>
        </message>
        <message>
            <source>The machine record names an axis channel beyond 0 to 7.</source>
            <translation>L'enregistrement machine désigne un canal d'axe hors de 0 à 7.</translation>
        </message>
        <message>
            <source>Error during the installation procedure</source>
            <translation>Erreur pendant la procédure d'installation</translation>
        </message>
    </context>
    <context>
        <name>CQD_DialogPellixProperties</name>
        <message>
            <source>Available</source>
            <translation>Disponible</translation>
        </message>
        <message>
            <source>%s is not a valid number</source>
            <translation>%s n'est pas un nombre valide</translation>
        </message>
        <message>
            <source>Scanner properties</source>
            <translation>Propriétés du scanner</translation>
        </message>
        <message>
            <source> Properties </source>
            <translation> Propriétés </translation>
        </message>
        <message>
            <source>Model :</source>
            <translation>Modèle :</translation>
        </message>
        <message>
            <source>Serial number :</source>
            <translation>Numéro de série :</translation>
        </message>
        <message>
            <source>Calibration date :</source>
            <translation>Date de calibration :</translation>
        </message>
        <message>
            <source>ECU firmware version (Pecut) :</source>
            <translation>Firmware ECU (Pecut) :</translation>
        </message>
        <message>
            <source>ECU firmware version (Pellix.bit) :</source>
            <translation>Firmware ECU (Pellix.bit) :</translation>
        </message>
        <message>
            <source>Scanner firmware version :</source>
            <translation>Firmware du scanner :</translation>
        </message>
        <message>
            <source>w parameter :</source>
            <translation>Paramètre w :</translation>
        </message>
        <message>
            <source> Parameters </source>
            <translation> Paramètres </translation>
        </message>
        <message>
            <source>Display halo (working distance)</source>
            <translation>Afficher le halo (distance de travail)</translation>
        </message>
        <message>
            <source>Allow automatic video settings</source>
            <translation>Autoriser les réglages vidéo automatiques</translation>
        </message>
        <message>
            <source>Delta :</source>
            <translation>Delta :</translation>
        </message>
        <message>
            <source>Allow continuous acquisition mode</source>
            <translation>Autoriser le mode d'acquisition continue</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Production</source>
            <translation>Production</translation>
        </message>
    </context>
    <context>
        <name>CQD_DialogUnitProgress</name>
        <message>
            <source>Load Machine Driver</source>
            <translation>Chargement du driver machine</translation>
        </message>
        <message>
            <source>Initializing the machine, please wait...</source>
            <translation>Initialisation de la machine, veuillez patienter...</translation>
        </message>
        <message>
            <source>Loading E.C.U update</source>
            <translation>Chargement de la mise à jour de l'E.C.U</translation>
        </message>
        <message>
            <source>Updating E.C.U, please wait...</source>
            <translation>Mise à jour de l'E.C.U, veuillez patienter...</translation>
        </message>
    </context>
    <context>
        <name>QuendaServer</name>
        <message>
            <source>Failed to load libQuendaCore.so: %1</source>
            <translation>Échec du chargement de libQuendaCore.so : %1</translation>
        </message>
        <message>
            <source>Socket error!</source>
            <translation>Erreur de socket !</translation>
        </message>
        <message>
            <source>Failed to create listen socket (port %u): Error %d.
Please check the following:
- In the Task Manager, terminate all instances of QuendaServer.exe
  (aka "Quenda Toolkit Server") then restart the application.
- If the problem persists, add an exception for QuendaServer.exe
  in your firewall (Windows Firewall or any antivirus).
- If none of the above solutions work, open a command line
  prompt and run command "netstat -a -n -b -p TCP"
  Check that no Local Address ends with ":%u".
  If Port %u is already used by another process, either
  terminate it or edit QuendaServer.ini and set an unused port.</source>
            <translation>Échec de la création du socket d'écoute (port %u) : erreur %d.
Veuillez vérifier les points suivants :
- Dans le gestionnaire des tâches, arrêtez toutes les instances de QuendaServer.exe
  (alias « Quenda Toolkit Server ») puis relancez l'application.
- Si le problème persiste, ajoutez une exception pour QuendaServer.exe
  dans votre pare-feu (pare-feu Windows ou antivirus).
- Si aucune de ces solutions ne fonctionne, ouvrez une invite de
  commandes et lancez la commande « netstat -a -n -b -p TCP »
  Vérifiez qu'aucune adresse locale ne se termine par « :%u ».
  Si le port %u est déjà utilisé par un autre processus,
  arrêtez-le ou modifiez QuendaServer.ini pour choisir un port libre.</translation>
        </message>
        <message>
            <source>Failed to listen: unknown address </source>
            <translation>Échec de l'écoute : adresse inconnue </translation>
        </message>
    </context>
    <context>
        <name>ScannerWindows</name>
        <message>
            <source>FPGA Version:</source>
            <translation>Version FPGA :</translation>
        </message>
        <message>
            <source>Firmware Version:</source>
            <translation>Version du firmware :</translation>
        </message>
    </context>
</TS>
