<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>ArmToTrackerTransform</name>
    <message>
        <source>The numbers of tracker points (%d) and arm points (%d) do not match.</source>
        <translation>Les nombres de points du tracker (%d) et de points du bras (%d) ne correspondent pas.</translation>
    </message>
    <message>
        <source>Not enough tracker points. Only %d were found while at least %d are needed.</source>
        <translation>Pas assez de points du tracker. Seulement %d trouvés alors qu&apos;il en faut au moins %d.</translation>
    </message>
    <message>
        <source>Too many tracker points. %d were found while no more than %d are needed.</source>
        <translation>Trop de points du tracker. %d trouvés alors qu&apos;il n&apos;en faut pas plus de %d.</translation>
    </message>
    <message>
        <source>Not enough arm points. Only %d were found while at least %d are needed.</source>
        <translation>Pas assez de points du bras. Seulement %d trouvés alors qu&apos;il en faut au moins %d.</translation>
    </message>
    <message>
        <source>Too many arm points. %d were found while no more than %d are needed.</source>
        <translation>Trop de points du bras. %d trouvés alors qu&apos;il n&apos;en faut pas plus de %d.</translation>
    </message>
    <message>
        <source>The probed points do not match with the tracked points.</source>
        <translation>Les points palpés ne correspondent pas aux points suivis.</translation>
    </message>
    <message>
        <source>At least two couples of SMRs have approximately the same distance.</source>
        <translation>Au moins deux couples de SMR ont à peu près la même distance.</translation>
    </message>
    <message>
        <source>Computation failed. Some points may not have been measured correctly.</source>
        <translation>Échec du calcul. Certains points n&apos;ont peut-être pas été mesurés correctement.</translation>
    </message>
    <message>
        <source>Computation succeeded. Best SMRs are {%d,%d,%d} with average deviation of %.3f mm.</source>
        <translation>Calcul réussi. Les meilleurs SMR sont {%d,%d,%d} avec un écart moyen de %.3f mm.</translation>
    </message>
</context>
<context>
    <name>BriselEcu</name>
    <message>
        <source>Cannot connect to Brisel!</source>
        <translation>Impossible de se connecter au Brisel !</translation>
    </message>
</context>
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
        <translation>Temps d&apos;exposition (registre - µs) :</translation>
    </message>
    <message>
        <source>Slopes :</source>
        <translation>Pentes :</translation>
    </message>
    <message>
        <source>KneePoint 1 (&lt; KneePoint2)</source>
        <translation>Point d&apos;inflexion 1 (&lt; point 2)</translation>
    </message>
    <message>
        <source>KneePoint 2 (&lt; ExposureTime)</source>
        <translation>Point d&apos;inflexion 2 (&lt; temps d&apos;exposition)</translation>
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
        <source>Cancel</source>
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
    <name>CHarlenConfigDlg</name>
    <message>
        <source>Below is the list of the detected network interfaces:</source>
        <translation>Voici la liste des interfaces réseau détectées :</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Backup:</source>
        <translation>Sauvegarde :</translation>
    </message>
    <message>
        <source>Apply recommended settings</source>
        <translation>Appliquer les réglages recommandés</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Registry file (*.reg)</source>
        <translation>Fichier de registre (*.reg)</translation>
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
        <translation>Erreur ! Le scanner n&apos;est pas correctement connecté au contrôleur. Veuillez éteindre le contrôleur et vérifier la connexion du scanner avant de relancer le logiciel.</translation>
    </message>
    <message>
        <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
        <translation>Pas de réponse de l&apos;E.C.U
Le traitement en cours a été fermé.

Vérifiez l&apos;état de l&apos;E.C.U puis appuyez sur OK pour continuer</translation>
    </message>
    <message>
        <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
        <translation>Impossible de se connecter à l&apos;ECU.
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
        <translation>QDNDIShared.dll n&apos;est pas valide !</translation>
    </message>
</context>
<context>
    <name>CQDHarlenApp</name>
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll n&apos;est pas valide !</translation>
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

Vérifiez l&apos;état du scanner puis appuyez sur OK pour continuer</translation>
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
        <translation>Pas de réponse de l&apos;E.C.U
Le traitement en cours a été fermé.

Vérifiez l&apos;état de l&apos;E.C.U puis appuyez sur OK pour continuer</translation>
    </message>
    <message>
        <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
        <translation>Impossible de se connecter à l&apos;ECU.
Vérifiez la connexion et cliquez sur Réessayer.</translation>
    </message>
    <message>
        <source>PellixII properties</source>
        <translation>Propriétés du PellixII</translation>
    </message>
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll n&apos;est pas valide !</translation>
    </message>
    <message>
        <source>The sensor does not match the calibration file! Please check the calibration file.</source>
        <translation>Le capteur ne correspond pas au fichier de calibration ! Veuillez vérifier le fichier de calibration.</translation>
    </message>
    <message>
        <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
        <translation>Erreur ! Le scanner n&apos;est pas correctement connecté au contrôleur. Veuillez éteindre le contrôleur et vérifier la connexion du scanner avant de relancer le logiciel.</translation>
    </message>
    <message>
        <source>Cannot connect to PellixII!</source>
        <translation>Impossible de se connecter au PellixII !</translation>
    </message>
</context>
<context>
    <name>CQDPXSApp</name>
    <message>
        <source>Can not connect the ECU.
Check the connection and press Retry.</source>
        <translation>Impossible de se connecter à l&apos;ECU.
Vérifiez la connexion et appuyez sur Réessayer.</translation>
    </message>
    <message>
        <source>Error! A newer version of the E.C.U. firmware (at least %04d) than the one you have (%04d) is needed.</source>
        <translation>Erreur ! Une version plus récente du firmware de l&apos;E.C.U. (au moins %04d) que la vôtre (%04d) est nécessaire.</translation>
    </message>
    <message>
        <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
        <translation>Pas de réponse de l&apos;E.C.U
Le traitement en cours a été fermé.

Vérifiez l&apos;état de l&apos;E.C.U puis appuyez sur OK pour continuer</translation>
    </message>
    <message>
        <source>More than one E.C.U release  found in directory :
%hs
</source>
        <translation>Plusieurs versions de l&apos;E.C.U trouvées dans le dossier :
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
        <translation>Impossible de se connecter à l&apos;ECU.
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
        <source>The driver directory &quot;%hs&quot; is not a folder name.</source>
        <translation>Le dossier du driver « %hs » n&apos;est pas un nom de dossier.</translation>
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
        <translation>L&apos;enregistrement machine désigne un canal d&apos;axe hors de 0 à 7.</translation>
    </message>
    <message>
        <source>Error during the installation procedure</source>
        <translation>Erreur pendant la procédure d&apos;installation</translation>
    </message>
</context>
<context>
    <name>CQD_DialogArmProperties</name>
    <message>
        <source>Quenda Arm properties...</source>
        <translation>Propriétés du bras Quenda...</translation>
    </message>
    <message>
        <source> Calibration file </source>
        <translation> Fichier de calibration </translation>
    </message>
    <message>
        <source>Use three-button Torvik arm</source>
        <translation>Utiliser un bras Torvik à trois boutons</translation>
    </message>
    <message>
        <source>Long pressure (when the arm is not used for measuring) starts:</source>
        <translation>Un appui long (quand le bras ne sert pas à mesurer) lance :</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Rien</translation>
    </message>
    <message>
        <source>Mouse control</source>
        <translation>Contrôle de la souris</translation>
    </message>
    <message>
        <source>Tab/Enter keys emulation</source>
        <translation>Émulation des touches Tab/Entrée</translation>
    </message>
    <message>
        <source>Communication port (&quot;USB&quot; for Vantor and most Torvik arms; &quot;COM1&quot; to &quot;COM8&quot; for Serial Torvik arms):</source>
        <translation>Port de communication (« USB » pour Vantor et la plupart des bras Torvik ; « COM1 » à « COM8 » pour les bras Torvik série) :</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>QuendaArm calibration files (*.tab)</source>
        <translation>Fichiers de calibration QuendaArm (*.tab)</translation>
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
        <translation>%s n&apos;est pas un nombre valide</translation>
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
        <translation>Autoriser le mode d&apos;acquisition continue</translation>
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
    <name>CQD_DialogProperties</name>
    <message>
        <source>Simulation arm parameters</source>
        <translation>Paramètres du bras de simulation</translation>
    </message>
    <message>
        <source>Trigger duration (µs)</source>
        <translation>Durée du déclenchement (µs)</translation>
    </message>
    <message>
        <source>Delay between lines (ms)</source>
        <translation>Délai entre les lignes (ms)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>CQD_DialogSimulArm</name>
    <message>
        <source>Simulation Arm Buttons</source>
        <translation>Boutons du bras de simulation</translation>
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
        <translation>Chargement de la mise à jour de l&apos;E.C.U</translation>
    </message>
    <message>
        <source>Updating E.C.U, please wait...</source>
        <translation>Mise à jour de l&apos;E.C.U, veuillez patienter...</translation>
    </message>
</context>
<context>
    <name>CQD_PxsProdDialog</name>
    <message>
        <source>Continuous video mode</source>
        <translation>Mode video continu</translation>
    </message>
    <message>
        <source>Get an image</source>
        <translation>Récupérer une image</translation>
    </message>
    <message>
        <source>Get the ECU Trace file</source>
        <translation>Récupérer le fichier Trace ECU</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Modèle :</translation>
    </message>
    <message>
        <source>Error: the scanner&apos;s firmware does not have the &quot;dead pixel correction&quot; feature</source>
        <translation>Erreur : le firmware du scanner ne dispose pas de la fonctionnalité &quot;correction des pixels morts&quot;</translation>
    </message>
    <message>
        <source>Error: the serial number cannot be used as a file name.</source>
        <translation>Erreur : le numéro de série ne peut pas servir de nom de fichier.</translation>
    </message>
    <message>
        <source>Error: the unit takes at most %1 dead pixels; the list was not sent.</source>
        <translation>Erreur : le boîtier accepte au plus %1 points morts ; la liste n&apos;a pas été envoyée.</translation>
    </message>
</context>
<context>
    <name>CorvelEcu</name>
    <message>
        <source>Corvel 1st dead pixel write error!</source>
        <translation>Erreur 1ère écriture pixels morts Corvel !</translation>
    </message>
    <message>
        <source>Connection error with %1!
Please check that the scanner is powered and connected properly
and that it has been configured correctly with CorvelConfig.exe.</source>
        <translation>Erreur de connexion avec le %1 !
Veuillez vérifier que le scanner est alimenté et correctement connecté
et qu&apos;il a été correctement configuré avec CorvelConfig.exe.</translation>
    </message>
    <message>
        <source>Communication problem with %1!</source>
        <translation>Problème de communication avec le %1 !</translation>
    </message>
    <message>
        <source>Corvel dead pixel write error!</source>
        <translation>Erreur écriture pixels morts Corvel !</translation>
    </message>
</context>
<context>
    <name>HarlenEcu</name>
    <message>
        <source>Critical scanner connection error!</source>
        <translation>Erreur critique de connexion du scanner !</translation>
    </message>
    <message>
        <source>Connection error with %1!
Please check that the scanner is powered and connected properly
and that it has been configured correctly with HarlenP3Config.exe.</source>
        <translation>Erreur de connexion avec le %1 !
Veuillez vérifier que le scanner est alimenté et correctement connecté
et qu&apos;il a été correctement configuré avec HarlenP3Config.exe.</translation>
    </message>
    <message>
        <source>The selected calibration file was created the same day as the calibration recorded in the memory of the scanner!
Would you like to use the calibration file instead of the recorded calibration?</source>
        <translation>Le fichier de calibration sélectionné a été créé le même jour que la calibration enregistrée dans la mémoire du scanner !
Voulez-vous utiliser le fichier de calibration au lieu de la calibration enregistrée ?</translation>
    </message>
    <message>
        <source>Warning: the selected calibration file is older than the calibration recorded in the memory of the scanner!
Would you like to use the calibration file anyway?</source>
        <translation>Attention : le fichier de calibration sélectionné est plus ancien que la calibration enregistrée dans la mémoire du scanner !
Voulez-vous tout de même utiliser le fichier de calibration ?</translation>
    </message>
    <message>
        <source>Warning: The selected calibration file seems to be for another scanner.
Would you like to use it instead of the calibration recorded in the memory of the scanner?</source>
        <translation>Attention : le fichier de calibration sélectionné semble être celui d&apos;un autre scanner.
Voulez-vous l&apos;utiliser au lieu de la calibration enregistrée dans la mémoire du scanner ?</translation>
    </message>
    <message>
        <source>Warning: The selected calibration file seems to be for another scanner.
The calibration recorded in the memory of the scanner will be used, instead.</source>
        <translation>Attention : le fichier de calibration sélectionné semble être celui d&apos;un autre scanner.
La calibration enregistrée dans la mémoire du scanner sera utilisée à la place.</translation>
    </message>
    <message>
        <source>Harlen calibration data error!</source>
        <translation>Erreur dans les données de calibration du Harlen !</translation>
    </message>
    <message>
        <source>PellixIII calibration data error!</source>
        <translation>Erreur dans les données de calibration du PellixIII !</translation>
    </message>
    <message>
        <source>Scanner calibration data error!</source>
        <translation>Erreur dans les données de calibration du scanner !</translation>
    </message>
    <message>
        <source>Harlen/PellixIII dead pixel activation error!</source>
        <translation>Erreur activation pixels morts Harlen/PellixIII !</translation>
    </message>
</context>
<context>
    <name>NetConfig</name>
    <message>
        <source>Warning! Another network interface (&quot;%s&quot;) was configured with a similar IP address (%s).
The other interface will be reset to default to avoid conflicts.</source>
        <translation>Attention ! Une autre interface réseau (« %s ») était configurée avec une adresse IP semblable (%s).
L&apos;autre interface sera remise par défaut pour éviter les conflits.</translation>
    </message>
    <message>
        <source>The program is going to modify your network adapter settings.
Do you want to proceed?</source>
        <translation>Le programme va modifier les réglages de votre adaptateur réseau.
Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>ERROR: Could not open Registry Key!
Please run the program as Administrator.</source>
        <translation>ERREUR : impossible d&apos;ouvrir la clé de registre !
Veuillez lancer le programme en tant qu&apos;administrateur.</translation>
    </message>
    <message>
        <source>ERROR: Could not write the backup REG file!</source>
        <translation>ERREUR : impossible d&apos;écrire le fichier REG de sauvegarde !</translation>
    </message>
    <message>
        <source>SETTINGS APPLIED SUCCESSFULLY.</source>
        <translation>RÉGLAGES APPLIQUÉS AVEC SUCCÈS.</translation>
    </message>
    <message>
        <source>

Please restart your computer to ensure that all parameters are taken into account.</source>
        <translation>

Veuillez redémarrer votre ordinateur pour que tous les paramètres soient pris en compte.</translation>
    </message>
    <message>
        <source>

If you need to restore the previous settings, double-click
on the backup file that has just been written then reboot.</source>
        <translation>

Si vous devez restaurer les réglages précédents, double-cliquez
sur le fichier de sauvegarde qui vient d&apos;être écrit puis redémarrez.</translation>
    </message>
    <message>
        <source>ERROR: Automatic setup FAILED!
Please run the program as Administrator and retry
or apply the modifications manually.</source>
        <translation>ERREUR : la configuration automatique a ÉCHOUÉ !
Veuillez lancer le programme en tant qu&apos;administrateur et réessayer
ou appliquer les modifications manuellement.</translation>
    </message>
    <message>
        <source>Please select, in the list of %d detected interfaces, the one that will communicate with the Harlen or PellixIII.</source>
        <translation>Veuillez choisir, dans la liste des %d interfaces détectées, celle qui communiquera avec le Harlen ou le PellixIII.</translation>
    </message>
    <message>
        <source>

If you still encounter communication problems with the Harlen or PellixIII, please check the following:
- Update the Ethernet adapter driver (latest driver available on the manufacturer&apos;s website) then rerun HarlenP3Config;
- Disable all firewalls (your antivirus might include one) or add exceptions for Meshara.exe and QuendaServer.exe.</source>
        <translation>

Si vous rencontrez encore des problèmes de communication avec le Harlen ou le PellixIII, vérifiez les points suivants :
- Mettez à jour le pilote de l&apos;adaptateur Ethernet (dernier pilote sur le site du fabricant) puis relancez HarlenP3Config ;
- Désactivez tous les pare-feu (votre antivirus peut en inclure un) ou ajoutez des exceptions pour Meshara.exe et QuendaServer.exe.</translation>
    </message>
    <message>
        <source>Please select in the list of %d detected interfaces the one that will communicate with the Corvel.</source>
        <translation>Veuillez choisir, dans la liste des %d interfaces détectées, celle qui communiquera avec le Corvel.</translation>
    </message>
    <message>
        <source>

If you still encounter communication problems with the Corvel, please check the following:
- Update the Ethernet adapter driver (latest driver available on the manufacturer&apos;s website) then rerun CorvelConfig;
- Disable all firewalls (your antivirus might include one) or add exceptions for Meshara.exe and QuendaServer.exe.</source>
        <translation>

Si vous rencontrez encore des problèmes de communication avec le Corvel, vérifiez les points suivants :
- Mettez à jour le pilote de l&apos;adaptateur Ethernet (dernier pilote sur le site du fabricant) puis relancez CorvelConfig ;
- Désactivez tous les pare-feu (votre antivirus peut en inclure un) ou ajoutez des exceptions pour Meshara.exe et QuendaServer.exe.</translation>
    </message>
    <message>
        <source>No network interface found!</source>
        <translation>Aucune interface réseau trouvée !</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is not configured correctly to communicate with a Harlen or PellixIII!<byte value="xd"/>
Please apply the recommended settings or select another Ethernet interface.</source>
        <translation><byte value="xd"/>
L&apos;interface Ethernet n&apos;est pas configurée correctement pour communiquer avec un Harlen ou un PellixIII !<byte value="xd"/>
Veuillez appliquer les réglages recommandés ou choisir une autre interface Ethernet.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is not configured correctly to communicate with the Corvel!<byte value="xd"/>
Please apply the recommended settings or select another Ethernet interface.</source>
        <translation><byte value="xd"/>
L&apos;interface Ethernet n&apos;est pas configurée correctement pour communiquer avec le Corvel !<byte value="xd"/>
Veuillez appliquer les réglages recommandés ou choisir une autre interface Ethernet.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is configured correctly.</source>
        <translation><byte value="xd"/>
L&apos;interface Ethernet est configurée correctement.</translation>
    </message>
    <message>
        <source>Identifier (Expected value): Current value<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Identifiant (valeur attendue) : valeur actuelle<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Device driver (*): %s<byte value="xd"/>
</source>
        <translation>Pilote du périphérique (*) : %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Connection name (*): %s<byte value="xd"/>
</source>
        <translation>Nom de la connexion (*) : %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>IP address (%s.*): %s<byte value="xd"/>
</source>
        <translation>Adresse IP (%s.*) : %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>SubNet Mask (255.255.255.0): %s<byte value="xd"/>
</source>
        <translation>Masque de sous-réseau (255.255.255.0) : %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Windows Firewall for Public Network (Disabled): %s<byte value="xd"/>
</source>
        <translation>Pare-feu Windows pour le réseau public (désactivé) : %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>désactivé</translation>
    </message>
    <message>
        <source>ERROR: Could not open Registry Key!<byte value="xd"/>
</source>
        <translation>ERREUR : impossible d&apos;ouvrir la clé de registre !<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Speed/Duplex (0 &lt;=&gt; Auto): %s<byte value="xd"/>
</source>
        <translation>Vitesse/Duplex (0 &lt;=&gt; Auto) : %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Speed/Duplex (2 &lt;=&gt; 10Mbps/FullDuplex): %s<byte value="xd"/>
</source>
        <translation>Vitesse/Duplex (2 &lt;=&gt; 10Mbps/FullDuplex) : %s<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>PellixEcu</name>
    <message>
        <source>File received: %1</source>
        <translation>Fichier recu : %1</translation>
    </message>
    <message>
        <source>ECU.LOG: write error, the connection log is off</source>
        <translation>ECU.LOG : erreur d&apos;écriture, le journal de connexion est désactivé</translation>
    </message>
    <message>
        <source>Connection error code -1 (SOCKET_ERROR or INVALID_SOCKET)</source>
        <translation>Erreur de connexion code -1 (SOCKET_ERROR ou INVALID_SOCKET)</translation>
    </message>
    <message>
        <source>Error: Connecting to %1.</source>
        <translation>Erreur : échec de la connexion à %1.</translation>
    </message>
    <message>
        <source>Cannot connect to %1 on port %2</source>
        <translation>Impossible de se connecter à %1 sur le port %2</translation>
    </message>
</context>
<context>
    <name>QDQuendaArm</name>
    <message>
        <source>Measurements are currently set to be in the Tracker&apos;s coordinate system.
Would you like to continue measuring in that coordinate system?
If you press &quot;No&quot;, measurements will switch to the coordinate system of the arm.</source>
        <translation>Les mesures sont actuellement réglées dans le repère du tracker.
Voulez-vous continuer à mesurer dans ce repère ?
Si vous appuyez sur « Non », les mesures passeront dans le repère du bras.</translation>
    </message>
    <message>
        <source>The arm driver applies the tracker transform of &quot;TrackerInfo.txt&quot; itself: the measurements are in the tracker&apos;s coordinate system, not the arm&apos;s.</source>
        <translation>Le driver du bras applique lui-même la transformation tracker de « TrackerInfo.txt » : les mesures sont dans le repère du tracker, pas dans celui du bras.</translation>
    </message>
    <message>
        <source>Unable to connect to the arm.</source>
        <translation>Impossible de se connecter au bras.</translation>
    </message>
    <message>
        <source>Unable to read arm parameters.
Please check the TAB calibration file.</source>
        <translation>Impossible de lire les paramètres du bras.
Veuillez vérifier le fichier de calibration TAB.</translation>
    </message>
    <message>
        <source>Error: The selected TAB file does not match the detected arm model!</source>
        <translation>Erreur : le fichier TAB choisi ne correspond pas au modèle de bras détecté !</translation>
    </message>
    <message>
        <source>Warning: wrong S/N! The selected TAB file is for another arm.</source>
        <translation>Attention : mauvais numéro de série ! Le fichier TAB choisi est celui d&apos;un autre bras.</translation>
    </message>
    <message>
        <source>Your QuendaArm driver is too old. Please update it.</source>
        <translation>Votre driver QuendaArm est trop ancien. Veuillez le mettre à jour.</translation>
    </message>
    <message>
        <source>Unable to load library &quot;%1&quot;.
Please check that a recent QuendaArm driver is installed.
Version 4.4.6.4 or higher is highly recommended.
Or edit &quot;%2&quot;.
</source>
        <translation>Impossible de charger la bibliothèque « %1 ».
Vérifiez qu&apos;un driver QuendaArm récent est installé.
La version 4.4.6.4 ou supérieure est vivement recommandée.
Ou modifiez « %2 ».
</translation>
    </message>
</context>
<context>
    <name>QD_ProdDialog</name>
    <message>
        <source>Production functions</source>
        <translation>Fonctions production</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>Numéro de série :</translation>
    </message>
    <message>
        <source>DPX detection...</source>
        <translation>Détection DPX...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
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
  (aka &quot;Quenda Toolkit Server&quot;) then restart the application.
- If the problem persists, add an exception for QuendaServer.exe
  in your firewall (Windows Firewall or any antivirus).
- If none of the above solutions work, open a command line
  prompt and run command &quot;netstat -a -n -b -p TCP&quot;
  Check that no Local Address ends with &quot;:%u&quot;.
  If Port %u is already used by another process, either
  terminate it or edit QuendaServer.ini and set an unused port.</source>
        <translation>Échec de la création du socket d&apos;écoute (port %u) : erreur %d.
Veuillez vérifier les points suivants :
- Dans le gestionnaire des tâches, arrêtez toutes les instances de QuendaServer.exe
  (alias « Quenda Toolkit Server ») puis relancez l&apos;application.
- Si le problème persiste, ajoutez une exception pour QuendaServer.exe
  dans votre pare-feu (pare-feu Windows ou antivirus).
- Si aucune de ces solutions ne fonctionne, ouvrez une invite de
  commandes et lancez la commande « netstat -a -n -b -p TCP »
  Vérifiez qu&apos;aucune adresse locale ne se termine par « :%u ».
  Si le port %u est déjà utilisé par un autre processus,
  arrêtez-le ou modifiez QuendaServer.ini pour choisir un port libre.</translation>
    </message>
    <message>
        <source>Failed to listen: unknown address </source>
        <translation>Échec de l&apos;écoute : adresse inconnue </translation>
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
<context>
    <name>Trackmate</name>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>The tracker&apos;s library could not be loaded!</source>
        <translation>La bibliothèque du tracker n&apos;a pas pu être chargée !</translation>
    </message>
    <message>
        <source>Connect Tracker</source>
        <translation>Connecter le tracker</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Déconnexion...</translation>
    </message>
    <message>
        <source>Disconnect Tracker</source>
        <translation>Déconnecter le tracker</translation>
    </message>
    <message>
        <source>Measurement Failed - error code = %d</source>
        <translation>Échec de la mesure - code d&apos;erreur = %d</translation>
    </message>
    <message>
        <source>SMR collection complete. Please close the Camera window.

Remark: You will be asked whether you want to save some settings.
The answer does not matter.</source>
        <translation>Collecte des SMR terminée. Veuillez fermer la fenêtre Camera.

Remarque : il vous sera demandé si vous voulez enregistrer certains réglages.
La réponse n&apos;a pas d&apos;importance.</translation>
    </message>
    <message>
        <source>Warning: %d SMRs have been detected while only %d were expected!
Would you like to increase the number of SMRs?
(Otherwise, please remove the unwanted SMR then retry)</source>
        <translation>Attention : %d SMR ont été détectés alors que seuls %d étaient attendus !
Voulez-vous augmenter le nombre de SMR ?
(Sinon, retirez le SMR en trop puis réessayez)</translation>
    </message>
    <message>
        <source>Error: %d SMRs have been detected for an expected maximum of %d!
Please remove the unwanted SMRs then retry.</source>
        <translation>Erreur : %d SMR ont été détectés pour un maximum attendu de %d !
Veuillez retirer les SMR en trop puis réessayer.</translation>
    </message>
    <message>
        <source>Error: Only %d out of %d SMRs have been detected!
Please check that all SMRs are oriented towards the tracker and retry.</source>
        <translation>Erreur : seuls %d SMR sur %d ont été détectés !
Vérifiez que tous les SMR sont orientés vers le tracker puis réessayez.</translation>
    </message>
    <message>
        <source>Measurement failed, make sure that the SMR is well oriented.</source>
        <translation>Échec de la mesure, vérifiez que le SMR est bien orienté.</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>Instructions</translation>
    </message>
    <message>
        <source>Connect Arm</source>
        <translation>Connecter le bras</translation>
    </message>
    <message>
        <source>Probes</source>
        <translation>Palpeurs</translation>
    </message>
    <message>
        <source>Arm Properties</source>
        <translation>Propriétés du bras</translation>
    </message>
    <message>
        <source>Clear current SMR</source>
        <translation>Effacer le SMR courant</translation>
    </message>
    <message>
        <source>Clear all SMRs</source>
        <translation>Effacer tous les SMR</translation>
    </message>
    <message>
        <source>Diameter:</source>
        <translation>Diamètre :</translation>
    </message>
    <message>
        <source>Std. dev.:</source>
        <translation>Écart type :</translation>
    </message>
    <message>
        <source>Probe each of the four SMRs, in any order, with at least four points using the main arm button.
Switch to the next SMR with the auxiliary arm button.
When the measured diameter is wrong or the standard deviation too high, switch back to that SMR, clear it and measure it again.
When all four SMRs are probed, continue on the &quot;API-Tracker&quot; or &quot;Transform&quot; page.</source>
        <translation>Palpez chacun des quatre SMR, dans n&apos;importe quel ordre, avec au moins quatre points à l&apos;aide du bouton principal du bras.
Passez au SMR suivant avec le bouton auxiliaire du bras.
Si le diamètre mesuré est faux ou l&apos;écart type trop élevé, revenez à ce SMR, effacez-le et mesurez-le à nouveau.
Quand les quatre SMR sont palpés, continuez sur la page « API-Tracker » ou « Transform ».</translation>
    </message>
    <message>
        <source>Open Camera</source>
        <translation>Ouvrir la caméra</translation>
    </message>
    <message>
        <source>Measure next SMR</source>
        <translation>Mesurer le SMR suivant</translation>
    </message>
    <message>
        <source>Clear all</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>1. Choose the model, with an SMR in the tracker&apos;s home, and press &quot;Connect Tracker&quot;.</source>
        <translation>1. Choisissez le modèle, avec un SMR dans la position d&apos;origine du tracker, et appuyez sur « Connecter le tracker ».</translation>
    </message>
    <message>
        <source>2. Wait for the tracker to aim at its home, press &quot;Open Camera&quot;, then &quot;Start Video&quot;.</source>
        <translation>2. Attendez que le tracker vise sa position d&apos;origine, appuyez sur « Ouvrir la caméra », puis sur « Start Video ».</translation>
    </message>
    <message>
        <source>3. Set the &quot;Jog Step&quot;.</source>
        <translation>3. Réglez le « Jog Step ».</translation>
    </message>
    <message>
        <source>4. Jog the camera until all SMRs are visible.</source>
        <translation>4. Déplacez la caméra jusqu&apos;à ce que tous les SMR soient visibles.</translation>
    </message>
    <message>
        <source>5. Check &quot;Enable IVision&quot;, then &quot;Multiple SMR&quot;, and press &quot;Start&quot;.</source>
        <translation>5. Cochez « Enable IVision », puis « Multiple SMR », et appuyez sur « Start ».</translation>
    </message>
    <message>
        <source>6. Wait for the collection to end and close the Camera window.</source>
        <translation>6. Attendez la fin de la collecte et fermez la fenêtre Camera.</translation>
    </message>
    <message>
        <source>7. Press &quot;Disconnect Tracker&quot; and switch to the &quot;Transform&quot; page.</source>
        <translation>7. Appuyez sur « Déconnecter le tracker » et passez à la page « Transform ».</translation>
    </message>
    <message>
        <source>If something went wrong, press &quot;Disconnect Tracker&quot; and start again.</source>
        <translation>En cas de problème, appuyez sur « Déconnecter le tracker » et recommencez.</translation>
    </message>
    <message>
        <source>2. Wait for the tracker to aim at its home, then choose the number of SMRs.</source>
        <translation>2. Attendez que le tracker vise sa position d&apos;origine, puis choisissez le nombre de SMR.</translation>
    </message>
    <message>
        <source>3. Make the tracker follow an SMR and put it on the arm&apos;s SMR support.</source>
        <translation>3. Faites suivre un SMR par le tracker et placez-le sur le support SMR du bras.</translation>
    </message>
    <message>
        <source>4. Press &quot;Measure next SMR&quot; and wait for the tracker&apos;s green light to stop flashing.</source>
        <translation>4. Appuyez sur « Mesurer le SMR suivant » et attendez que le voyant vert du tracker cesse de clignoter.</translation>
    </message>
    <message>
        <source>5. Repeat until all fields are filled.</source>
        <translation>5. Recommencez jusqu&apos;à ce que tous les champs soient remplis.</translation>
    </message>
    <message>
        <source>6. Press &quot;Disconnect Tracker&quot;.</source>
        <translation>6. Appuyez sur « Déconnecter le tracker ».</translation>
    </message>
    <message>
        <source>7. Switch to the &quot;Transform&quot; page.</source>
        <translation>7. Passez à la page « Transform ».</translation>
    </message>
    <message>
        <source>Probed SMR locations in coordinate system of the ARM</source>
        <translation>Positions des SMR palpées dans le repère du BRAS</translation>
    </message>
    <message>
        <source>Detected SMR locations in the coordinate system of the TRACKER</source>
        <translation>Positions des SMR détectées dans le repère du TRACKER</translation>
    </message>
    <message>
        <source>Computed transform from Arm to Tracker coordinate system</source>
        <translation>Transformation calculée du repère du bras vers celui du tracker</translation>
    </message>
    <message>
        <source>Activation</source>
        <translation>Activation</translation>
    </message>
    <message>
        <source>Enable
Transform</source>
        <translation>Activer la
transformation</translation>
    </message>
    <message>
        <source>Save / Apply</source>
        <translation>Enregistrer / Appliquer</translation>
    </message>
    <message>
        <source>Enabling the computed transform, will perform all subsequent measurements with a Quenda arm (in Meshara or a Quenda plug-in) in the coordinate system of the tracker instead of the arm.</source>
        <translation>Une fois la transformation calculée activée, toutes les mesures suivantes avec un bras Quenda (dans Meshara ou un plug-in Quenda) se feront dans le repère du tracker au lieu de celui du bras.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Failed to connect Quenda Arm: the arm plug-in QDQuendaArm could not be loaded (missing, or without the functions the page needs).</source>
        <translation>Échec de la connexion au bras Quenda : le plug-in de bras QDQuendaArm n&apos;a pas pu être chargé (absent, ou sans les fonctions nécessaires à la page).</translation>
    </message>
    <message>
        <source>Failed to initialize Quenda Arm</source>
        <translation>Échec de l&apos;initialisation du bras Quenda</translation>
    </message>
    <message>
        <source>Disconnect Arm</source>
        <translation>Déconnecter le bras</translation>
    </message>
    <message>
        <source>[SMR A%d] Probed points: %u</source>
        <translation>[SMR A%d] Points palpés : %u</translation>
    </message>
    <message>
        <source>[SMR A%d] Probed points: 0</source>
        <translation>[SMR A%d] Points palpés : 0</translation>
    </message>
    <message>
        <source>This tool requires a Quenda arm and an API tracker.

It computes the transform from the coordinate system of the arm to the coordinate system of the tracker, from three or four SMRs fixed to the base of the arm and measured with both instruments.</source>
        <translation>Cet outil nécessite un bras Quenda et un tracker API.

Il calcule la transformation du repère du bras vers celui du tracker, à partir de trois ou quatre SMR fixés à la base du bras et mesurés avec les deux instruments.</translation>
    </message>
    <message>
        <source>Step 1: probe the three or four SMRs with the arm on the &quot;QuendaArm&quot; page.

Step 2: detect the same SMRs with the tracker on the &quot;API-Tracker&quot; page (to be redone every time the arm is moved).

Step 3: compute and apply the transform on the &quot;Transform&quot; page.</source>
        <translation>Étape 1 : palpez les trois ou quatre SMR avec le bras sur la page « QuendaArm ».

Étape 2 : détectez les mêmes SMR avec le tracker sur la page « API-Tracker » (à refaire à chaque déplacement du bras).

Étape 3 : calculez et appliquez la transformation sur la page « Transform ».</translation>
    </message>
    <message>
        <source>Modifications have not been saved.

Would you like to save them?</source>
        <translation>Les modifications n&apos;ont pas été enregistrées.

Voulez-vous les enregistrer ?</translation>
    </message>
    <message>
        <source>Failed to save data! Quit without saving?</source>
        <translation>Échec de l&apos;enregistrement des données ! Quitter sans enregistrer ?</translation>
    </message>
    <message>
        <source>Failed to connect Quenda Arm (the arm plug-in answered %1): check that the arm is switched on and connected, and its port and calibration in the arm&apos;s properties.</source>
        <translation>Échec de la connexion au bras Quenda (le plug-in de bras a répondu %1) : vérifiez que le bras est allumé et connecté, ainsi que son port et sa calibration dans les propriétés du bras.</translation>
    </message>
    <message>
        <source>Failed to save data to &quot;%1&quot;!</source>
        <translation>Échec de l&apos;enregistrement des données dans « %1 » !</translation>
    </message>
    <message>
        <source>Modifications have not been saved but the transform could not be computed from the current data.

The returned error is: &quot;%1&quot;

Would you like to save them anyway?</source>
        <translation>Les modifications n&apos;ont pas été enregistrées, mais la transformation n&apos;a pas pu être calculée à partir des données actuelles.

L&apos;erreur renvoyée est : « %1 »

Voulez-vous quand même les enregistrer ?</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
</TS>
