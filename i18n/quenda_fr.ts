<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>CDialogDrawingParameters</name>
    <message>
        <source>Drawing parameters</source>
        <translation>Paramètres d&apos;affichage</translation>
    </message>
    <message>
        <source> Moving filter </source>
        <translation> Filtre en mouvement </translation>
    </message>
    <message>
        <source>Maximum points :</source>
        <translation>Points maximum :</translation>
    </message>
    <message>
        <source>Draw 1/N points :</source>
        <translation>Afficher 1/N points :</translation>
    </message>
    <message>
        <source>Draw 1/N stripes :</source>
        <translation>Afficher 1/N bandes :</translation>
    </message>
    <message>
        <source> Colors </source>
        <translation> Couleurs </translation>
    </message>
    <message>
        <source>Background color...</source>
        <translation>Couleur de fond...</translation>
    </message>
</context>
<context>
    <name>CDialogOptions</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Select sensor...</source>
        <translation>Choisir le capteur...</translation>
    </message>
    <message>
        <source>Select machine...</source>
        <translation>Choisir la machine...</translation>
    </message>
    <message>
        <source>Drawing parameters...</source>
        <translation>Paramètres d&apos;affichage...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Error : unable to open the drawing parameters window.
Error code : %1</source>
        <translation>Erreur : impossible d&apos;ouvrir la fenêtre des paramètres d&apos;affichage.
Code d&apos;erreur : %1</translation>
    </message>
</context>
<context>
    <name>CDialogPreset</name>
    <message>
        <source>Preset of CSYN</source>
        <translation>Synchronisation des positions</translation>
    </message>
    <message>
        <source>Warning: You are using axis compensation. Please move the machine to (0,0,0) before entering its position.</source>
        <translation>Attention : Vous utilisez une compensation d&apos;axes. Veuillez déplacer la machine en (0,0,0) avant de saisir les positions.</translation>
    </message>
</context>
<context>
    <name>CDialogSelectMachine</name>
    <message>
        <source>Select machine</source>
        <translation>Choix de la machine</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Error : unable to run get the axes values.
Error code : %1</source>
        <translation>Erreur : impossible de lire les valeurs des axes.
Code d&apos;erreur : %1</translation>
    </message>
</context>
<context>
    <name>CMatrix</name>
    <message>
        <source>Generic exception (unknown error)</source>
        <translation>Exception générique (erreur inconnue)</translation>
    </message>
    <message>
        <source>Bad file path</source>
        <translation>Chemin de fichier incorrect</translation>
    </message>
    <message>
        <source>Too many files are open</source>
        <translation>Trop de fichiers sont ouverts</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Accès refusé</translation>
    </message>
    <message>
        <source>Invalid file or name</source>
        <translation>Fichier ou nom invalide</translation>
    </message>
    <message>
        <source>The destination directory is full</source>
        <translation>Le répertoire de destination est plein</translation>
    </message>
    <message>
        <source>Bad seek on file</source>
        <translation>Erreur de positionnement dans le fichier</translation>
    </message>
    <message>
        <source>Hardware IO error</source>
        <translation>Erreur d&apos;entrée/sortie matérielle</translation>
    </message>
    <message>
        <source>File sharing violation</source>
        <translation>Violation de partage du fichier</translation>
    </message>
    <message>
        <source>File locking violation</source>
        <translation>Violation de verrouillage du fichier</translation>
    </message>
    <message>
        <source>The destination disk is full</source>
        <translation>Le disque de destination est plein</translation>
    </message>
    <message>
        <source>Matrix file too large</source>
        <translation>Fichier de matrice trop volumineux</translation>
    </message>
</context>
<context>
    <name>CQDToolkitApp</name>
    <message>
        <source>Error : unable to load the library. QD%1.dll not found.</source>
        <translation>Erreur : impossible de charger la bibliothèque. QD%1.dll introuvable.</translation>
    </message>
    <message>
        <source>Error: unable to get the trigger duration from the arm DLL.</source>
        <translation>Erreur : impossible d&apos;obtenir la durée du trigger auprès de la DLL du bras.</translation>
    </message>
    <message>
        <source>Error: unable to initialize the arm. Check the connection</source>
        <translation>Erreur : impossible d&apos;initialiser le bras. Vérifiez la connexion</translation>
    </message>
</context>
<context>
    <name>CQD_CmdPositioning</name>
    <message>
        <source>Error: index %1 already exists.</source>
        <translation>Erreur : l&apos;index %1 existe déjà.</translation>
    </message>
</context>
<context>
    <name>CQD_DialogAddIndex</name>
    <message>
        <source>Create a new index</source>
        <translation>Créer un nouvel index</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Angles</source>
        <translation>Angles</translation>
    </message>
</context>
<context>
    <name>CQD_DialogArmTouchProbeCalibration</name>
    <message>
        <source>Touch probe calibration</source>
        <translation>Calibration du palpeur</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>Palpeur</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Diamètre</translation>
    </message>
    <message>
        <source>Sphere diameter</source>
        <translation>Diamètre de la sphère</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Ajouter...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>By sphere</source>
        <translation>Par sphère</translation>
    </message>
    <message>
        <source>By hole</source>
        <translation>Par trou</translation>
    </message>
    <message>
        <source>1 - Digitalize 10 points around the circumference
2 - Digitalize 10 points from up to down
3 - Digitalize 10 points from left to right

Aim at the centre of the sphere.</source>
        <translation>1 - Numérisez 10 points sur la circonférence
2 - Numérisez 10 points de haut en bas
3 - Numérisez 10 points de gauche à droite

Visez le centre de la sphère.</translation>
    </message>
    <message>
        <source>Touch probe calibration help</source>
        <translation>Aide de la calibration du palpeur</translation>
    </message>
    <message>
        <source>Touch probe calibration not saved. Are you sure you want to continue?</source>
        <translation>Calibration du palpeur non enregistrée. Voulez-vous vraiment continuer ?</translation>
    </message>
</context>
<context>
    <name>CQD_DialogCreateProbe</name>
    <message>
        <source>Create Probe</source>
        <translation>Créer un palpeur</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Diameter (mm):</source>
        <translation>Diamètre (mm) :</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Factory calibrated</source>
        <translation>Calibré en usine</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Déclencheur</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Please enter a diameter for the probe.</source>
        <translation>Veuillez saisir un diamètre pour le palpeur.</translation>
    </message>
    <message>
        <source>Please enter a valid diameter for the probe.</source>
        <translation>Veuillez saisir un diamètre valide pour le palpeur.</translation>
    </message>
    <message>
        <source>Please enter a name for the probe.</source>
        <translation>Veuillez saisir un nom pour le palpeur.</translation>
    </message>
    <message>
        <source>The name of the probe must not be longer than %1 characters.</source>
        <translation>Le nom du palpeur ne doit pas dépasser %1 caractères.</translation>
    </message>
    <message>
        <source>A probe with that name already exists.
Please enter another name for the probe.</source>
        <translation>Un palpeur de ce nom existe déjà.
Veuillez saisir un autre nom pour le palpeur.</translation>
    </message>
</context>
<context>
    <name>CQD_DialogInput</name>
    <message>
        <source>Please enter a number.</source>
        <translation>Veuillez saisir un nombre.</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Veuillez saisir un nombre entier.</translation>
    </message>
    <message>
        <source>%1 is not a valid number</source>
        <translation>%1 n&apos;est pas un nombre valide</translation>
    </message>
</context>
<context>
    <name>CQD_DialogPositioning</name>
    <message>
        <source>Positioning</source>
        <translation>Positionnement</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Scanner :</source>
        <translation>Scanner :</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Marche</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Index name</source>
        <translation>Nom de l&apos;index</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Ajouter...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Sphere diameter</source>
        <translation>Diamètre de la sphère</translation>
    </message>
    <message>
        <source>Sphere orientation</source>
        <translation>Orientation de la sphère</translation>
    </message>
    <message>
        <source>&amp;Delete scan</source>
        <translation>&amp;Supprimer le scan</translation>
    </message>
    <message>
        <source>&amp;Reload scan</source>
        <translation>&amp;Recharger le scan</translation>
    </message>
    <message>
        <source>Hide original scan</source>
        <translation>Masquer le scan original</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>Bip</translation>
    </message>
    <message>
        <source>C&amp;ompute</source>
        <translation>&amp;Calculer</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Warning: incorrect diameter</source>
        <translation>Mauvais diamètre</translation>
    </message>
    <message>
        <source>%1 is not a valid number</source>
        <translation>%1 n&apos;est pas un nombre valide</translation>
    </message>
    <message>
        <source>Warning ! The calculated diameter (%1 mm) is too far from the real diameter (%2 mm). Please check your sphere diameter.</source>
        <translation>Attention ! Le diamètre calculé (%1 mm) est trop éloigné du diamètre réel (%2 mm). Veuillez vérifier le diamètre de votre sphère.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the scanned sphere?</source>
        <translation>Voulez-vous vraiment supprimer la sphère scannée ?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete index %1?</source>
        <translation>Voulez-vous vraiment supprimer l&apos;index %1 ?</translation>
    </message>
    <message>
        <source>Positioning procedure Help</source>
        <translation>Aide de la procédure de positionnement</translation>
    </message>
    <message>
        <source>Positioning not saved. Are you sure you want to continue?</source>
        <translation>Positionnement non enregistré. Voulez-vous vraiment continuer ?</translation>
    </message>
    <message>
        <source>POSITIONING

</source>
        <translation>POSITIONNEMENT

</translation>
    </message>
    <message>
        <source>- Scan the sphere following the 6 orientations, collecting at least 20 laser lines per orientation.
- Use [Scan], [Pause] and [Stop] buttons
</source>
        <translation>- Scannez la sphère selon les 6 orientations, en recueillant au moins 20 lignes laser par orientation.
- Utilisez les boutons [Scan], [Pause] et [Stop]
</translation>
    </message>
    <message>
        <source>- Move the machine to scan the sphere following the recommended toolpath, collecting at least 100 laser lines.
- Use [Scan], [Pause] and [Stop] buttons.
</source>
        <translation>- Déplacez la machine pour scanner la sphère selon la trajectoire recommandée, en recueillant au moins 100 lignes laser.
- Utilisez les boutons [Scan], [Pause] et [Stop].
</translation>
    </message>
    <message>
        <source>- Press [Delete Scan] button to delete a previous scan.
It is possible to add points to a scan while it is on [Pause] but not stopped.
- Adjust the sphere radius if necessary
- Click [Compute] to start the calculation of positioning
- Click [Save] to save the positioning calculated
- Click [Close] to quit

Graphical commands :
- Press &lt;SHIFT&gt;+click the left mouse button to select points
- Press &lt;DEL&gt; to erase the selected pooints
- Press &lt;SHIFT&gt;+click the right mouse button for zooming
- Press &lt;CTRL&gt;+click the right mouse button for totating
</source>
        <translation>- Appuyez sur [Supprimer le scan] pour supprimer un scan précédent.
On peut ajouter des points à un scan en [Pause], mais pas arrêté.
- Ajustez le rayon de la sphère si nécessaire
- Cliquez sur [Calculer] pour lancer le calcul du positionnement
- Cliquez sur [Enregistrer] pour enregistrer le positionnement calculé
- Cliquez sur [Fermer] pour quitter

Commandes graphiques :
- &lt;MAJ&gt;+clic gauche pour sélectionner des points
- &lt;SUPPR&gt; pour effacer les points sélectionnés
- &lt;MAJ&gt;+clic droit pour zoomer
- &lt;CTRL&gt;+clic droit pour tourner
</translation>
    </message>
    <message>
        <source>- Press &lt;CTRL&gt;+click the left+right mouse buttons for translating</source>
        <translation>- &lt;CTRL&gt;+clic gauche+droit pour déplacer</translation>
    </message>
    <message>
        <source>- Press &lt;CTRL&gt;+click the right mouse button + click the left mouse button for transalting</source>
        <translation>- &lt;CTRL&gt;+clic droit puis clic gauche pour déplacer</translation>
    </message>
</context>
<context>
    <name>CQD_DialogScanning</name>
    <message>
        <source>Digitization</source>
        <translation>Numérisation</translation>
    </message>
    <message>
        <source> Selection</source>
        <translation> Sélection</translation>
    </message>
    <message>
        <source> Digitization </source>
        <translation> Numérisation </translation>
    </message>
    <message>
        <source> Machine axes </source>
        <translation> Axes machine </translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rect</translation>
    </message>
    <message>
        <source>Lasso</source>
        <translation>Lasso</translation>
    </message>
    <message>
        <source>In</source>
        <translation>Int</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Ext</translation>
    </message>
    <message>
        <source>Index name:</source>
        <translation>Nom de l&apos;index :</translation>
    </message>
    <message>
        <source>Pitch:</source>
        <translation>Pas :</translation>
    </message>
    <message>
        <source>Keep 1 point /</source>
        <translation>Garder 1 point /</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Fréquence :</translation>
    </message>
    <message>
        <source>&amp;Optimized Frequency</source>
        <translation>Fréquence &amp;optimisée</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Axes &gt;&gt;</source>
        <translation>Axes &gt;&gt;</translation>
    </message>
    <message>
        <source>%1 stripes</source>
        <translation>%1 bandes</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1 points</translation>
    </message>
    <message>
        <source>Axes &lt;&lt;</source>
        <translation>Axes &lt;&lt;</translation>
    </message>
</context>
<context>
    <name>CQD_DialogSelectCalibration</name>
    <message>
        <source>Invalid file %1.</source>
        <translation>Fichier %1 invalide.</translation>
    </message>
    <message>
        <source>Select Calibration</source>
        <translation>Choix de la calibration</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
</context>
<context>
    <name>CQD_DialogVideoSetup</name>
    <message>
        <source>Standby</source>
        <translation>Veille</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Léger</translation>
    </message>
    <message>
        <source>Medium 1</source>
        <translation>Moyen 1</translation>
    </message>
    <message>
        <source>Medium 2</source>
        <translation>Moyen 2</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Élevé</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyen</translation>
    </message>
    <message>
        <source>Depth of field (%):</source>
        <translation>Profondeur de champ (%) :</translation>
    </message>
    <message>
        <source>Width of field (%):</source>
        <translation>Largeur de champ (%) :</translation>
    </message>
    <message>
        <source>Maximum angle (Degrees):</source>
        <translation>Angle maximal (degrés) :</translation>
    </message>
    <message>
        <source>Isolated points removal (µm):</source>
        <translation>Suppression des points isolés (µm) :</translation>
    </message>
    <message>
        <source>Exposure tolerance (EV):</source>
        <translation>Tolérance d&apos;exposition (EV) :</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>Seuil :</translation>
    </message>
    <message>
        <source>Laser power</source>
        <translation>Puissance laser</translation>
    </message>
    <message>
        <source>Hardware filter</source>
        <translation>Filtre matériel</translation>
    </message>
    <message>
        <source>Noise reduction</source>
        <translation>Réduction du bruit</translation>
    </message>
    <message>
        <source>Clean edge effects</source>
        <translation>Effets de bord</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Contrasted</source>
        <translation>Contrasté</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>AQC</source>
        <translation>AQC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>Comfort</source>
        <translation>Confort</translation>
    </message>
    <message>
        <source>Advanced parameters</source>
        <translation>Paramètres avancés</translation>
    </message>
    <message>
        <source>Video Settings (%1)</source>
        <translation>Réglages vidéo (%1)</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanc</translation>
    </message>
    <message>
        <source>B + W</source>
        <translation>N + B</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>CQD_DialogViewCamera</name>
    <message>
        <source>Fit all	F4</source>
        <translation>Tout afficher	F4</translation>
    </message>
</context>
<context>
    <name>CQD_DialogViewPositioning</name>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Dessus</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Dessous</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Avant</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Arrière</translation>
    </message>
    <message>
        <source>&amp;Fit All	F4</source>
        <translation>&amp;Tout afficher	F4</translation>
    </message>
    <message>
        <source>&amp;Delete	Del</source>
        <translation>&amp;Supprimer	Suppr</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Sélection</translation>
    </message>
    <message>
        <source>Lasso</source>
        <translation>Lasso</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Vue</translation>
    </message>
</context>
<context>
    <name>CQD_File</name>
    <message>
        <source>The file %1 could not be opened: %2</source>
        <translation>Le fichier %1 n&apos;a pas pu être ouvert : %2</translation>
    </message>
</context>
<context>
    <name>CQD_MachineFiles</name>
    <message>
        <source>Unable to create the file %1.</source>
        <translation>Impossible de créer le fichier %1.</translation>
    </message>
</context>
<context>
    <name>CQD_TraceLog</name>
    <message>
        <source>Error %1:
%2</source>
        <translation>Erreur %1 :
%2</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>CStandardBar</name>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Help not implemented!</source>
        <translation>Aide non disponible !</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>an unnamed file</source>
        <translation>un fichier sans nom</translation>
    </message>
    <message>
        <source>The file %1 was not found.</source>
        <translation>Le fichier %1 est introuvable.</translation>
    </message>
    <message>
        <source>The path of %1 is not valid.</source>
        <translation>Le chemin de %1 n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>Too many files are open to open %1.</source>
        <translation>Trop de fichiers sont ouverts pour ouvrir %1.</translation>
    </message>
    <message>
        <source>Access to %1 was denied.</source>
        <translation>L&apos;accès à %1 a été refusé.</translation>
    </message>
    <message>
        <source>The file %1 is not valid.</source>
        <translation>Le fichier %1 n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>There are no more directory entries for %1.</source>
        <translation>Il n&apos;y a plus d&apos;entrées de répertoire pour %1.</translation>
    </message>
    <message>
        <source>Error seeking in %1.</source>
        <translation>Erreur de positionnement dans %1.</translation>
    </message>
    <message>
        <source>A hardware error occurred while accessing %1.</source>
        <translation>Une erreur matérielle s&apos;est produite lors de l&apos;accès à %1.</translation>
    </message>
    <message>
        <source>Sharing violation while accessing %1.</source>
        <translation>Violation de partage lors de l&apos;accès à %1.</translation>
    </message>
    <message>
        <source>Locking violation while accessing %1.</source>
        <translation>Violation de verrouillage lors de l&apos;accès à %1.</translation>
    </message>
    <message>
        <source>The disk is full while accessing %1.</source>
        <translation>Le disque est plein lors de l&apos;accès à %1.</translation>
    </message>
    <message>
        <source>An attempt was made to access %1 past its end.</source>
        <translation>Tentative d&apos;accès à %1 au-delà de sa fin.</translation>
    </message>
    <message>
        <source>An unexpected error occurred while accessing %1.</source>
        <translation>Une erreur inattendue s&apos;est produite lors de l&apos;accès à %1.</translation>
    </message>
</context>
<context>
    <name>IdentMessage</name>
    <message>
        <source>Can not identify the diameter.</source>
        <translation>Impossible d&apos;identifier le diamètre.</translation>
    </message>
    <message>
        <source>Filtering: %d/%d laser lines kept</source>
        <translation>Filtrage : %d/%d lignes laser conservées</translation>
    </message>
    <message>
        <source>The positions of the machine are not varied enough.</source>
        <translation>Les positions de la machine ne sont pas assez variées.</translation>
    </message>
    <message>
        <source>First step passed ...</source>
        <translation>Première étape franchie ...</translation>
    </message>
    <message>
        <source>Matrix:<byte value="xd"/>
X=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf<byte value="xd"/>
Sphere center : X=%6.3lf  Y=%6.3lf  Z=%6.3lf<byte value="xd"/>
</source>
        <translation>Matrice :<byte value="xd"/>
X=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf<byte value="xd"/>
Centre sphère : X=%6.3lf  Y=%6.3lf  Z=%6.3lf<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Warning: positions are too close</source>
        <translation>Attention : orientations des positions trop proches</translation>
    </message>
    <message>
        <source>Warning: incorrect diameter</source>
        <translation>Mauvais diamètre</translation>
    </message>
    <message>
        <source>Warning: Not enough data</source>
        <translation>Données insuffisantes</translation>
    </message>
    <message>
        <source>Regression failed<byte value="xd"/>
</source>
        <translation>Echec de la régression<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Camera A</source>
        <translation>Caméra A</translation>
    </message>
    <message>
        <source>Camera B</source>
        <translation>Caméra B</translation>
    </message>
    <message>
        <source>Sphere center deviation: %f %f %f</source>
        <translation>Ecart des centres de sphère : %f %f %f</translation>
    </message>
    <message>
        <source>Inter-camera deflection: %f %f</source>
        <translation>Décalage entre caméras : %f %f</translation>
    </message>
    <message>
        <source>Invalid calibration file</source>
        <translation>Fichier de calibration invalide</translation>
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
    <message>
        <source>Error: the serial number or the sensor name cannot be used as a file name.</source>
        <translation>Erreur : le numéro de série ou le nom du capteur ne peut pas servir de nom de fichier.</translation>
    </message>
    <message>
        <source>Warning: the folder %1 already exists.
Do you want to delete it?</source>
        <translation>Attention : le répertoire %1 existe déjà.
Souhaitez-vous le supprimer ?</translation>
    </message>
    <message>
        <source>Do you agree with the conclusions (%1 dead pixels)?</source>
        <translation>Etes vous d&apos;accord avec les conclusions (%1 points morts) ?</translation>
    </message>
</context>
<context>
    <name>ScannerString</name>
    <message>
        <source>Error! The sensor type is not recognized. Check your calibration file.</source>
        <translation>Erreur ! Le type de capteur n&apos;est pas reconnu. Vérifiez votre fichier de calibration.</translation>
    </message>
    <message>
        <source>Error! You must switch on the sensor to use it.</source>
        <translation>Erreur ! Vous devez allumer le capteur pour l&apos;utiliser.</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>Non disponible</translation>
    </message>
    <message>
        <source>Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the scanner must undergo calibration yearly.

The current calibration of your scanner is valid until %s.

Please contact the technical support of your scanner&apos;s maker.</source>
        <translation>Attention ! La précision nominale de votre scanner est garantie un an. Comme tout autre appareil de métrologie, le scanner doit être calibré chaque année.

La calibration actuelle de votre scanner est valide jusqu&apos;au %s.

Veuillez contacter le support technique du fabricant de votre scanner.</translation>
    </message>
    <message>
        <source>Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the scanner must undergo calibration yearly.

Your scanner&apos;s calibration has ceased being valid since %s.

Please contact the technical support of your scanner&apos;s maker.</source>
        <translation>Attention ! La précision nominale de votre scanner est garantie un an. Comme tout autre appareil de métrologie, le scanner doit être calibré chaque année.

La calibration de votre scanner n&apos;est plus valide depuis le %s.

Veuillez contacter le support technique du fabricant de votre scanner.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this configuration ?</source>
        <translation>Voulez-vous vraiment supprimer cette configuration ?</translation>
    </message>
    <message>
        <source>Confirm Setting Delete</source>
        <translation>Confirmer la suppression du réglage</translation>
    </message>
    <message>
        <source>No laser trace found. Adjust the video parameters</source>
        <translation>Aucune trace laser trouvée. Ajustez les paramètres vidéo</translation>
    </message>
    <message>
        <source>Details &gt;&gt;&gt;</source>
        <translation>Détails &gt;&gt;&gt;</translation>
    </message>
    <message>
        <source>Details &lt;&lt;&lt;</source>
        <translation>Détails &lt;&lt;&lt;</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Laser width: %.1f / %u [S=%.1f]</source>
        <translation>Largeur laser : %.1f / %u [S=%.1f]</translation>
    </message>
</context>
<context>
    <name>ScannerWindows</name>
    <message>
        <source>Model:</source>
        <translation>Modèle :</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>Numéro de série :</translation>
    </message>
    <message>
        <source>Calibration Date:</source>
        <translation>Date de calibration :</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>Firmware :</translation>
    </message>
    <message>
        <source>API:</source>
        <translation>API :</translation>
    </message>
    <message>
        <source>Software:</source>
        <translation>Logiciel :</translation>
    </message>
    <message>
        <source>Board:</source>
        <translation>Carte :</translation>
    </message>
    <message>
        <source>Scanner properties</source>
        <translation>Propriétés du scanner</translation>
    </message>
    <message>
        <source>Allow continuous acquisition mode</source>
        <translation>Autoriser le mode d&apos;acquisition continu</translation>
    </message>
    <message>
        <source>Switch the LED on</source>
        <translation>Allumer la LED</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>Production</translation>
    </message>
    <message>
        <source>ECU FPGA Version:</source>
        <translation>Version FPGA ECU :</translation>
    </message>
    <message>
        <source>ECU Firmware Version:</source>
        <translation>Version firmware ECU :</translation>
    </message>
    <message>
        <source>Sensor FPGA Version:</source>
        <translation>Version FPGA capteur :</translation>
    </message>
    <message>
        <source>Sensor Firmware Version:</source>
        <translation>Version firmware capteur :</translation>
    </message>
    <message>
        <source>API Version:</source>
        <translation>Version API :</translation>
    </message>
    <message>
        <source>Board Version:</source>
        <translation>Version carte :</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>Température :</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>Me le rappeler</translation>
    </message>
    <message>
        <source>Scanner error</source>
        <translation>Erreur scanner</translation>
    </message>
    <message>
        <source>Temperature (°C):</source>
        <translation>Température (°C) :</translation>
    </message>
    <message>
        <source>DPX file selection</source>
        <translation>Sélection du fichier DPX</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
</context>
<context>
    <name>calfile</name>
    <message>
        <source>No calibration file is defined. Please choose a calibration.</source>
        <translation>Aucun fichier de calibration n&apos;est défini. Veuillez choisir une calibration.</translation>
    </message>
    <message>
        <source>Invalid file %1.</source>
        <translation>Fichier %1 invalide.</translation>
    </message>
    <message>
        <source>Error! The sensor type is not recognized by the program. Check your calibration file.</source>
        <translation>Erreur ! Le type de capteur n&apos;est pas reconnu par le programme. Vérifiez votre fichier de calibration.</translation>
    </message>
</context>
</TS>
