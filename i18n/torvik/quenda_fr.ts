<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>TorvikDriver</name>
    <message>
        <source>_point queue full: measured points are being lost</source>
        <translation>File de points pleine : des points mesurés sont perdus</translation>
    </message>
    <message>
        <source>_communication error</source>
        <translation>Erreur de communication</translation>
    </message>
    <message>
        <source>_COM/USB is already open</source>
        <translation>COM/USB déjà ouvert</translation>
    </message>
    <message>
        <source>QuendaArm Console</source>
        <translation>Console QuendaArm</translation>
    </message>
    <message>
        <source>Quenda arm: %1</source>
        <translation>Bras Quenda : %1</translation>
    </message>
    <message>
        <source>ENCODER %1</source>
        <translation>CODEUR %1</translation>
    </message>
    <message>
        <source>_Audio</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>QuendaArm %1</source>
        <translation>QuendaArm %1</translation>
    </message>
    <message>
        <source>_INSTALL A PROBE AND CLICK OK</source>
        <translation>INSTALLEZ UN PALPEUR ET CLIQUEZ SUR OK</translation>
    </message>
    <message>
        <source>Quenda Arm not connected (Wi-Fi)</source>
        <translation>Bras Quenda non connecté (Wi-Fi)</translation>
    </message>
    <message>
        <source>Quenda Arm not connected</source>
        <translation>Bras Quenda non connecté</translation>
    </message>
    <message>
        <source>_detecting...</source>
        <translation>Détection...</translation>
    </message>
    <message>
        <source>Probe %1  (%2)</source>
        <translation>Palpeur %1  (%2)</translation>
    </message>
    <message>
        <source>Tab Files (*.tab)</source>
        <translation>Fichiers TAB (*.tab)</translation>
    </message>
    <message>
        <source>_Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>_Limits</source>
        <translation>Limites</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>À propos...</translation>
    </message>
    <message>
        <source>release %1</source>
        <translation>version %1</translation>
    </message>
    <message>
        <source>_not loaded</source>
        <translation>non chargé</translation>
    </message>
    <message>
        <source>TAB _not loaded</source>
        <translation>TAB non chargé</translation>
    </message>
</context>
<context>
    <name>TorvikLink</name>
    <message>
        <source>_Autodetect not available on the arm</source>
        <translation>Détection automatique non disponible sur le bras</translation>
    </message>
    <message>
        <source>_Autodetect disabled for rest reset</source>
        <translation>Détection automatique désactivée pour la réinitialisation au repos</translation>
    </message>
    <message>
        <source>Non posso aprire il file</source>
        <translation>Impossible d&apos;ouvrir le fichier</translation>
    </message>
    <message>
        <source>Il file TAB non è corretto</source>
        <translation>Le fichier TAB n&apos;est pas correct</translation>
    </message>
    <message>
        <source>_The TAB file isn&apos;t compatible</source>
        <translation>Le fichier TAB n&apos;est pas compatible</translation>
    </message>
    <message>
        <source>_wireless timeout error</source>
        <translation>Délai dépassé sur la liaison sans fil</translation>
    </message>
    <message>
        <source>_error loading mpusbapi.dll (%1)</source>
        <translation>Erreur au chargement de mpusbapi.dll (%1)</translation>
    </message>
    <message>
        <source>_no probe</source>
        <translation>pas de palpeur</translation>
    </message>
    <message>
        <source>_error loading mpusbapi.dll (%1).

 Run the Quenda Arm Install before connecting the arm.</source>
        <translation>Erreur au chargement de mpusbapi.dll (%1).

 Lancez l&apos;installation Quenda Arm avant de connecter le bras.</translation>
    </message>
    <message>
        <source>_WlanConnect failed with error -14</source>
        <translation>WlanConnect a échoué avec l&apos;erreur -14</translation>
    </message>
    <message>
        <source>_TAB file not loaded</source>
        <translation>Fichier TAB non chargé</translation>
    </message>
    <message>
        <source>_Wireless settings ( &gt; 2 ) not available in the version</source>
        <translation>Réglages sans fil ( &gt; 2 ) non disponibles dans cette version</translation>
    </message>
    <message>
        <source>_Bluetooth parameters ( &gt; 0 ) not available in the version</source>
        <translation>Paramètres Bluetooth ( &gt; 0 ) non disponibles dans cette version</translation>
    </message>
    <message>
        <source>_Wi-Fi parameters ( &gt; 1 ) not available in the version</source>
        <translation>Paramètres Wi-Fi ( &gt; 1 ) non disponibles dans cette version</translation>
    </message>
</context>
<context>
    <name>TorvikText</name>
    <message>
        <source>Contact the retailer to ask for a TAB file of the current layout.</source>
        <translation>Contactez le revendeur pour obtenir un fichier TAB au format actuel.</translation>
    </message>
    <message>
        <source>The TAB file has an old layout: it is loaded, but not every setting of this driver is in it.</source>
        <translation>Le fichier TAB est d&apos;un ancien format : il est chargé, mais il ne contient pas tous les réglages de ce pilote.</translation>
    </message>
    <message>
        <source>not available.</source>
        <translation>non disponible.</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Tension</translation>
    </message>
    <message>
        <source>Audio alarm</source>
        <translation>Alarme sonore</translation>
    </message>
    <message>
        <source>Quenda Arm: Probes management</source>
        <translation>Bras Quenda : gestion des palpeurs</translation>
    </message>
    <message>
        <source>Probe management not available</source>
        <translation>Gestion des palpeurs non disponible</translation>
    </message>
    <message>
        <source>Joint limits</source>
        <translation>Limites des articulations</translation>
    </message>
    <message>
        <source>Power-supply connected</source>
        <translation>Alimentation branchée</translation>
    </message>
    <message>
        <source>About QuendaArm DLL...</source>
        <translation>A propos de QuendaArm DLL...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>QuendaArm - Reset dialog</source>
        <translation>QuendaArm - Réinitialisation</translation>
    </message>
    <message>
        <source>Approach</source>
        <translation>Approche</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>ATTENTION!
TAB file successive to DLL version;
Contact the retailer to ask for the updating.</source>
        <translation>ATTENTION !
Fichier TAB plus récent que la version de la DLL ;
Contactez le revendeur pour la mise à jour.</translation>
    </message>
    <message>
        <source>TAB file is not valid.</source>
        <translation>Le fichier TAB n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>arm not found.</source>
        <translation>bras introuvable.</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batterie</translation>
    </message>
    <message>
        <source>charge</source>
        <translation>charge</translation>
    </message>
    <message>
        <source>remaining</source>
        <translation>restant</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>non disponible</translation>
    </message>
    <message>
        <source>Factory calibration</source>
        <translation>Calibration d&apos;usine</translation>
    </message>
    <message>
        <source>is not the calibration of arm</source>
        <translation>n&apos;est pas la calibration du bras</translation>
    </message>
    <message>
        <source>Temperature compensation</source>
        <translation>Compensation de température</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <translation>Attente...</translation>
    </message>
    <message>
        <source>Probe index not correct.

The value is set to factory calibration</source>
        <translation>Index de palpeur incorrect.

La valeur est remise à la calibration d&apos;usine</translation>
    </message>
    <message>
        <source>Update the file to current version?</source>
        <translation>Mettre le fichier à jour vers la version actuelle ?</translation>
    </message>
    <message>
        <source>WARNING:
TAB file previous to DLL version.</source>
        <translation>ATTENTION :
Fichier TAB antérieur à la version de la DLL.</translation>
    </message>
    <message>
        <source>Quenda Arm WIZARD: Reference mark dialog</source>
        <translation>Quenda Arm WIZARD : marques de référence</translation>
    </message>
    <message>
        <source>Joint</source>
        <translation>Articulation</translation>
    </message>
    <message>
        <source>About QuendaArm WIZARD...</source>
        <translation>A propos de QuendaArm WIZARD...</translation>
    </message>
    <message>
        <source>Arm point acquisition</source>
        <translation>Acquisition de points du bras</translation>
    </message>
    <message>
        <source>Arm ball bar acquisition</source>
        <translation>Acquisition barre à billes du bras</translation>
    </message>
    <message>
        <source>Probes management</source>
        <translation>Gestion des palpeurs</translation>
    </message>
    <message>
        <source>Arm must be reset with mark dialog!</source>
        <translation>Le bras doit être réinitialisé par les marques de référence !</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Bar Length</source>
        <translation>Longueur de barre</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Choose the parameters TAB file.</source>
        <translation>Choisissez le fichier TAB des paramètres.</translation>
    </message>
    <message>
        <source>TAB file is not correct.</source>
        <translation>Le fichier TAB n&apos;est pas correct.</translation>
    </message>
    <message>
        <source>The arm has not been found.</source>
        <translation>Le bras n&apos;a pas été trouvé.</translation>
    </message>
    <message>
        <source>ERROR n°</source>
        <translation>ERREUR n°</translation>
    </message>
    <message>
        <source>Reset with reference mark cancelled</source>
        <translation>Réinitialisation par marques de référence annulée</translation>
    </message>
    <message>
        <source>Arm connect</source>
        <translation>Connexion du bras</translation>
    </message>
    <message>
        <source>Arm disconnect</source>
        <translation>Déconnexion du bras</translation>
    </message>
    <message>
        <source>Execute the reset procedure for the arm:
</source>
        <translation>Exécutez la procédure de réinitialisation du bras :
</translation>
    </message>
    <message>
        <source>Communication error.</source>
        <translation>Erreur de communication.</translation>
    </message>
    <message>
        <source>Code version: </source>
        <translation>Version du code : </translation>
    </message>
    <message>
        <source>Select the correct stylus</source>
        <translation>Choisissez le bon stylet</translation>
    </message>
    <message>
        <source>The name of the two TAB files is the same.</source>
        <translation>Les deux fichiers TAB ont le même nom.</translation>
    </message>
    <message>
        <source>Stylus calibration procedure</source>
        <translation>Procédure de calibration du stylet</translation>
    </message>
    <message>
        <source>New TAB file written.
 Use TAB-&gt;Change menu to load it.</source>
        <translation>Nouveau fichier TAB écrit.
 Utilisez le menu TAB-&gt;Changer pour le charger.</translation>
    </message>
    <message>
        <source>Change probe length</source>
        <translation>Changer la longueur du palpeur</translation>
    </message>
    <message>
        <source>Acquisition point</source>
        <translation>Point d&apos;acquisition</translation>
    </message>
    <message>
        <source>Acquisition</source>
        <translation>Acquisition</translation>
    </message>
    <message>
        <source>Points not acquired</source>
        <translation>Points non acquis</translation>
    </message>
    <message>
        <source>Acquire zone</source>
        <translation>Acquérir la zone</translation>
    </message>
    <message>
        <source>points</source>
        <translation>points</translation>
    </message>
    <message>
        <source>PLANE type</source>
        <translation>type PLAN</translation>
    </message>
    <message>
        <source>POINT type</source>
        <translation>type POINT</translation>
    </message>
    <message>
        <source>BAR type</source>
        <translation>type BARRE</translation>
    </message>
    <message>
        <source>COORD type</source>
        <translation>type COORD</translation>
    </message>
    <message>
        <source>RENI type</source>
        <translation>type RENI</translation>
    </message>
    <message>
        <source>FORK type</source>
        <translation>type FOURCHE</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Detected</source>
        <translation>Détecté</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Probe diameter</source>
        <translation>Diamètre du palpeur</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Calculer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Measured sphere diameter</source>
        <translation>Diamètre de sphère mesuré</translation>
    </message>
    <message>
        <source>Memorize Reset </source>
        <translation>Mémoriser la réinitialisation </translation>
    </message>
    <message>
        <source>Use two-button probe</source>
        <translation>Utiliser le palpeur à deux boutons</translation>
    </message>
    <message>
        <source>New probe name</source>
        <translation>Nom du nouveau palpeur</translation>
    </message>
    <message>
        <source>Probes buffer full</source>
        <translation>Tampon des palpeurs plein</translation>
    </message>
    <message>
        <source>Impossible to modify factory tool</source>
        <translation>Impossible de modifier l&apos;outil d&apos;usine</translation>
    </message>
    <message>
        <source>Acquire</source>
        <translation>Acquérir</translation>
    </message>
    <message>
        <source>The function deletes the selected tool.
Confirm the operation?</source>
        <translation>La fonction supprime l&apos;outil sélectionné.
Confirmer l&apos;opération ?</translation>
    </message>
    <message>
        <source>Probe not calibrated.

Cancel the calibration?</source>
        <translation>Palpeur non calibré.

Annuler la calibration ?</translation>
    </message>
    <message>
        <source>Insert &apos;Mode&apos; option</source>
        <translation>Choisissez l&apos;option « Mode »</translation>
    </message>
    <message>
        <source>The probe is in calibration.

Exit from operation?</source>
        <translation>Le palpeur est en calibration.

Quitter l&apos;opération ?</translation>
    </message>
    <message>
        <source>The probe can be calibrated by scanner software</source>
        <translation>Le palpeur peut être calibré par le logiciel du scanner</translation>
    </message>
    <message>
        <source>Report:</source>
        <translation>Rapport :</translation>
    </message>
    <message>
        <source>(0 mm if point calibration)</source>
        <translation>(0 mm pour une calibration sur point)</translation>
    </message>
    <message>
        <source>Error in TAB file saving. Check:

- the read-only flag of the file
- the user account permission</source>
        <translation>Erreur à l&apos;enregistrement du fichier TAB. Vérifiez :

- l&apos;attribut lecture seule du fichier
- les droits du compte utilisateur</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>Save the probe without calibration?</source>
        <translation>Enregistrer le palpeur sans calibration ?</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>Palpeur</translation>
    </message>
    <message>
        <source>Additional scanner axis</source>
        <translation>Axe supplémentaire du scanner</translation>
    </message>
    <message>
        <source>at least</source>
        <translation>au moins</translation>
    </message>
    <message>
        <source>Hard-probe</source>
        <translation>Palpeur fixe</translation>
    </message>
    <message>
        <source>Reference plane</source>
        <translation>Plan de référence</translation>
    </message>
    <message>
        <source>Rest position re-calibration</source>
        <translation>Recalibration de la position de repos</translation>
    </message>
    <message>
        <source>New stylus length</source>
        <translation>Nouvelle longueur du stylet</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Original file</source>
        <translation>Fichier d&apos;origine</translation>
    </message>
    <message>
        <source>Modified file</source>
        <translation>Fichier modifié</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>RESET</source>
        <translation>RÉINIT.</translation>
    </message>
    <message>
        <source>Rest</source>
        <translation>Repos</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Marques</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>COM selection</source>
        <translation>Choix du port COM</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Détecter</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>QuendaArm devices</source>
        <translation>Appareils QuendaArm</translation>
    </message>
    <message>
        <source>Quenda Arm DLL: Reference mark dialog</source>
        <translation>Quenda Arm DLL : marques de référence</translation>
    </message>
    <message>
        <source>Execute the reference mark procedure for the arm.</source>
        <translation>Exécutez la procédure des marques de référence du bras.</translation>
    </message>
    <message>
        <source>Insert the ambient temperature</source>
        <translation>Saisissez la température ambiante</translation>
    </message>
    <message>
        <source>QuendaArm.dll: Reference dialog</source>
        <translation>QuendaArm.dll : référence</translation>
    </message>
    <message>
        <source>MEASURE THE POINT</source>
        <translation>MESUREZ LE POINT</translation>
    </message>
    <message>
        <source>Rotating table reference</source>
        <translation>Référence de la table tournante</translation>
    </message>
    <message>
        <source>TAB</source>
        <translation>TAB</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Changer</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Référence</translation>
    </message>
    <message>
        <source>Cancel reference</source>
        <translation>Annuler la référence</translation>
    </message>
    <message>
        <source>TAB info</source>
        <translation>Infos TAB</translation>
    </message>
    <message>
        <source>Manual stylus length</source>
        <translation>Longueur manuelle du stylet</translation>
    </message>
    <message>
        <source>New TAB</source>
        <translation>Nouveau TAB</translation>
    </message>
    <message>
        <source>M4 stylus</source>
        <translation>Stylet M4</translation>
    </message>
    <message>
        <source>M8 stylus</source>
        <translation>Stylet M8</translation>
    </message>
    <message>
        <source>New stylus length ( L )</source>
        <translation>Nouvelle longueur du stylet ( L )</translation>
    </message>
    <message>
        <source>Report preview</source>
        <translation>Aperçu du rapport</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Joints</source>
        <translation>Articulations</translation>
    </message>
    <message>
        <source>Reset type</source>
        <translation>Type de réinitialisation</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Boîte de dialogue</translation>
    </message>
    <message>
        <source>Button 3</source>
        <translation>Bouton 3</translation>
    </message>
    <message>
        <source>Triggered probe</source>
        <translation>Palpeur à déclenchement</translation>
    </message>
    <message>
        <source>Scanner trigger</source>
        <translation>Déclenchement du scanner</translation>
    </message>
    <message>
        <source>ROTATING TABLE</source>
        <translation>TABLE TOURNANTE</translation>
    </message>
    <message>
        <source>Virtual kinematic</source>
        <translation>Cinématique virtuelle</translation>
    </message>
    <message>
        <source>Mark reset memory</source>
        <translation>Mémoire de réinitialisation par marques</translation>
    </message>
    <message>
        <source>Power supply test</source>
        <translation>Test de l&apos;alimentation</translation>
    </message>
    <message>
        <source>ECU</source>
        <translation>ECU</translation>
    </message>
    <message>
        <source>Rotating table</source>
        <translation>Table tournante</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Help topics</source>
        <translation>Rubriques d&apos;aide</translation>
    </message>
    <message>
        <source>Open Calibration folder</source>
        <translation>Ouvrir le dossier de calibration</translation>
    </message>
    <message>
        <source>Arm info</source>
        <translation>Informations du bras</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>Segment 1</source>
        <translation>Segment 1</translation>
    </message>
    <message>
        <source>Segment 2</source>
        <translation>Segment 2</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Carte</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Température</translation>
    </message>
    <message>
        <source>Power supply</source>
        <translation>Alimentation</translation>
    </message>
</context>
<context>
    <name>TorvikWizard</name>
    <message>
        <source>LIMITS</source>
        <translation>LIMITES</translation>
    </message>
    <message>
        <source>_COMMUNICATION ERROR</source>
        <translation>ERREUR DE COMMUNICATION</translation>
    </message>
    <message>
        <source>Rep Files (*.rep)</source>
        <translation>Fichiers REP (*.rep)</translation>
    </message>
    <message>
        <source>Error on saving REP file</source>
        <translation>Erreur à l&apos;enregistrement du fichier REP</translation>
    </message>
    <message>
        <source>Reset connections</source>
        <translation>Réinitialiser les connexions</translation>
    </message>
    <message>
        <source>&gt; Connecting to Wi-Fi</source>
        <translation>&gt; Connexion au Wi-Fi</translation>
    </message>
    <message>
        <source>&gt; Connecting to Wi-Fi: attempt %1/%2</source>
        <translation>&gt; Connexion au Wi-Fi : essai %1/%2</translation>
    </message>
    <message>
        <source>Stylus length...</source>
        <translation>Longueur du stylet...</translation>
    </message>
    <message>
        <source>Stylus calibration...</source>
        <translation>Calibration du stylet...</translation>
    </message>
    <message>
        <source>REP file...</source>
        <translation>Fichier REP...</translation>
    </message>
    <message>
        <source>Encoder / Angle</source>
        <translation>Codeur / Angle</translation>
    </message>
    <message>
        <source>Probe:</source>
        <translation>Palpeur :</translation>
    </message>
    <message>
        <source>Probe detection:</source>
        <translation>Détection du palpeur :</translation>
    </message>
    <message>
        <source>Bus:</source>
        <translation>Bus :</translation>
    </message>
    <message>
        <source>trigger</source>
        <translation>déclenchement</translation>
    </message>
    <message>
        <source>input</source>
        <translation>entrée</translation>
    </message>
    <message>
        <source>no probe</source>
        <translation>pas de palpeur</translation>
    </message>
    <message>
        <source>triggered</source>
        <translation>à déclenchement</translation>
    </message>
    <message>
        <source>scanner</source>
        <translation>scanner</translation>
    </message>
    <message>
        <source>probe</source>
        <translation>palpeur</translation>
    </message>
    <message>
        <source>temp</source>
        <translation>temp.</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>batterie</translation>
    </message>
    <message>
        <source>tracker</source>
        <translation>tracker</translation>
    </message>
    <message>
        <source>AUTODETECT</source>
        <translation>AUTODÉTECTION</translation>
    </message>
    <message>
        <source>_detecting</source>
        <translation>détection</translation>
    </message>
    <message>
        <source>Tab Files (*.tab)</source>
        <translation>Fichiers TAB (*.tab)</translation>
    </message>
    <message>
        <source>_error in TAB file saving</source>
        <translation>Erreur à l&apos;enregistrement du fichier TAB</translation>
    </message>
    <message>
        <source>REP Files (*.rep)</source>
        <translation>Fichiers REP (*.rep)</translation>
    </message>
    <message>
        <source>_no probe</source>
        <translation>pas de palpeur</translation>
    </message>
    <message>
        <source>error (%1)</source>
        <translation>erreur (%1)</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Déclenchement</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>Scanner</translation>
    </message>
    <message>
        <source>Scanner (%1)</source>
        <translation>Scanner (%1)</translation>
    </message>
    <message>
        <source>_File REP management</source>
        <translation>Gestion des fichiers REP</translation>
    </message>
    <message>
        <source>_Open REP</source>
        <translation>Ouvrir REP</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Aperçu...</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Imprimer...</translation>
    </message>
    <message>
        <source>PDF...</source>
        <translation>PDF...</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>Fichiers PDF (*.pdf)</translation>
    </message>
    <message>
        <source>_INSTALL A PROBE AND CLICK OK</source>
        <translation>INSTALLEZ UN PALPEUR ET CLIQUEZ SUR OK</translation>
    </message>
    <message>
        <source>_detecting...</source>
        <translation>Détection...</translation>
    </message>
    <message>
        <source>Probe %1  (%2)</source>
        <translation>Palpeur %1  (%2)</translation>
    </message>
    <message>
        <source>Select the profile...</source>
        <translation>Choisissez le profil...</translation>
    </message>
    <message>
        <source>Errore in Salva TAB</source>
        <translation>Erreur à l&apos;enregistrement du TAB</translation>
    </message>
    <message>
        <source>_Error in Battery log</source>
        <translation>Erreur du journal de batterie</translation>
    </message>
    <message>
        <source>_Battery log enabled delay %1sec</source>
        <translation>Journal de batterie activé, intervalle %1 s</translation>
    </message>
    <message>
        <source>_Error in Full report log</source>
        <translation>Erreur du journal de rapport complet</translation>
    </message>
    <message>
        <source>_insert a description for the tool name</source>
        <translation>Saisissez une description comme nom de l&apos;outil</translation>
    </message>
    <message>
        <source>_the probe cannot be calibrated with this TAB record</source>
        <translation>Le palpeur ne peut pas être calibré avec cet enregistrement TAB</translation>
    </message>
    <message>
        <source>_Filtering (pass 1)...</source>
        <translation>Filtrage (passe 1)...</translation>
    </message>
    <message>
        <source>_Filtering (pass 2)...</source>
        <translation>Filtrage (passe 2)...</translation>
    </message>
    <message>
        <source>_error opening rep file</source>
        <translation>Erreur à l&apos;ouverture du fichier REP</translation>
    </message>
    <message>
        <source>_rep version not compatible</source>
        <translation>Version REP non compatible</translation>
    </message>
    <message>
        <source>_rep sequence not compatible</source>
        <translation>Séquence REP non compatible</translation>
    </message>
    <message>
        <source>_rep file format not compatible</source>
        <translation>Format de fichier REP non compatible</translation>
    </message>
    <message>
        <source>_not defined</source>
        <translation>non défini</translation>
    </message>
    <message>
        <source>_points buffer full (%1 pts)</source>
        <translation>Tampon de points plein (%1 pts)</translation>
    </message>
    <message>
        <source>Wireless</source>
        <translation>Sans fil</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Détection automatique</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
</context>
</TS>
