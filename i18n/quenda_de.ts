<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CDialogDrawingParameters</name>
    <message>
        <source>Drawing parameters</source>
        <translation>Anzeigeparameter</translation>
    </message>
    <message>
        <source> Moving filter </source>
        <translation> Filter bei Bewegung </translation>
    </message>
    <message>
        <source>Maximum points :</source>
        <translation>Maximale Punkte:</translation>
    </message>
    <message>
        <source>Draw 1/N points :</source>
        <translation>1/N Punkte zeichnen:</translation>
    </message>
    <message>
        <source>Draw 1/N stripes :</source>
        <translation>1/N Streifen zeichnen:</translation>
    </message>
    <message>
        <source> Colors </source>
        <translation> Farben </translation>
    </message>
    <message>
        <source>Background color...</source>
        <translation>Hintergrundfarbe...</translation>
    </message>
</context>
<context>
    <name>CDialogOptions</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Select sensor...</source>
        <translation>Sensor wählen...</translation>
    </message>
    <message>
        <source>Select machine...</source>
        <translation>Maschine wählen...</translation>
    </message>
    <message>
        <source>Drawing parameters...</source>
        <translation>Anzeigeparameter...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Error : unable to open the drawing parameters window.
Error code : %1</source>
        <translation>Fehler: Das Fenster der Anzeigeparameter kann nicht geöffnet werden.
Fehlercode: %1</translation>
    </message>
</context>
<context>
    <name>CDialogPreset</name>
    <message>
        <source>Preset of CSYN</source>
        <translation>Positionsvorgabe CSYN</translation>
    </message>
    <message>
        <source>Warning: You are using axis compensation. Please move the machine to (0,0,0) before entering its position.</source>
        <translation>Achtung: Sie verwenden eine Achskompensation. Bitte fahren Sie die Maschine auf (0,0,0), bevor Sie ihre Position eingeben.</translation>
    </message>
</context>
<context>
    <name>CDialogSelectMachine</name>
    <message>
        <source>Select machine</source>
        <translation>Maschine wählen</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Vorgabe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Error : unable to run get the axes values.
Error code : %1</source>
        <translation>Fehler: Die Achswerte können nicht gelesen werden.
Fehlercode: %1</translation>
    </message>
</context>
<context>
    <name>CMatrix</name>
    <message>
        <source>Generic exception (unknown error)</source>
        <translation>Allgemeine Ausnahme (unbekannter Fehler)</translation>
    </message>
    <message>
        <source>Bad file path</source>
        <translation>Ungültiger Dateipfad</translation>
    </message>
    <message>
        <source>Too many files are open</source>
        <translation>Zu viele Dateien sind geöffnet</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>Invalid file or name</source>
        <translation>Ungültige Datei oder ungültiger Name</translation>
    </message>
    <message>
        <source>The destination directory is full</source>
        <translation>Das Zielverzeichnis ist voll</translation>
    </message>
    <message>
        <source>Bad seek on file</source>
        <translation>Fehler beim Positionieren in der Datei</translation>
    </message>
    <message>
        <source>Hardware IO error</source>
        <translation>Hardware-E/A-Fehler</translation>
    </message>
    <message>
        <source>File sharing violation</source>
        <translation>Verletzung der Dateifreigabe</translation>
    </message>
    <message>
        <source>File locking violation</source>
        <translation>Verletzung der Dateisperre</translation>
    </message>
    <message>
        <source>The destination disk is full</source>
        <translation>Der Zieldatenträger ist voll</translation>
    </message>
    <message>
        <source>Matrix file too large</source>
        <translation>Matrixdatei zu groß</translation>
    </message>
</context>
<context>
    <name>CQDToolkitApp</name>
    <message>
        <source>Error : unable to load the library. QD%1.dll not found.</source>
        <translation>Fehler: Die Bibliothek kann nicht geladen werden. QD%1.dll wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Error: unable to get the trigger duration from the arm DLL.</source>
        <translation>Fehler: Die Triggerdauer kann nicht aus der Arm-DLL gelesen werden.</translation>
    </message>
    <message>
        <source>Error: unable to initialize the arm. Check the connection</source>
        <translation>Fehler: Der Arm kann nicht initialisiert werden. Prüfen Sie die Verbindung</translation>
    </message>
</context>
<context>
    <name>CQD_CmdPositioning</name>
    <message>
        <source>Error: index %1 already exists.</source>
        <translation>Fehler: Der Index %1 existiert bereits.</translation>
    </message>
</context>
<context>
    <name>CQD_DialogAddIndex</name>
    <message>
        <source>Create a new index</source>
        <translation>Neuen Index anlegen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Angles</source>
        <translation>Winkel</translation>
    </message>
</context>
<context>
    <name>CQD_DialogArmTouchProbeCalibration</name>
    <message>
        <source>Touch probe calibration</source>
        <translation>Tasterkalibrierung</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>Taster</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Durchmesser</translation>
    </message>
    <message>
        <source>Sphere diameter</source>
        <translation>Kugeldurchmesser</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Hinzufügen...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>By sphere</source>
        <translation>Mit Kugel</translation>
    </message>
    <message>
        <source>By hole</source>
        <translation>Mit Bohrung</translation>
    </message>
    <message>
        <source>1 - Digitalize 10 points around the circumference
2 - Digitalize 10 points from up to down
3 - Digitalize 10 points from left to right

Aim at the centre of the sphere.</source>
        <translation>1 - 10 Punkte am Umfang digitalisieren
2 - 10 Punkte von oben nach unten digitalisieren
3 - 10 Punkte von links nach rechts digitalisieren

Zielen Sie auf die Kugelmitte.</translation>
    </message>
    <message>
        <source>Touch probe calibration help</source>
        <translation>Hilfe zur Tasterkalibrierung</translation>
    </message>
    <message>
        <source>Touch probe calibration not saved. Are you sure you want to continue?</source>
        <translation>Tasterkalibrierung nicht gespeichert. Möchten Sie wirklich fortfahren?</translation>
    </message>
</context>
<context>
    <name>CQD_DialogCreateProbe</name>
    <message>
        <source>Create Probe</source>
        <translation>Taster anlegen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Diameter (mm):</source>
        <translation>Durchmesser (mm):</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Factory calibrated</source>
        <translation>Werkskalibriert</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Auslöser</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Anlegen</translation>
    </message>
    <message>
        <source>Please enter a diameter for the probe.</source>
        <translation>Bitte geben Sie einen Durchmesser für den Taster ein.</translation>
    </message>
    <message>
        <source>Please enter a valid diameter for the probe.</source>
        <translation>Bitte geben Sie einen gültigen Durchmesser für den Taster ein.</translation>
    </message>
    <message>
        <source>Please enter a name for the probe.</source>
        <translation>Bitte geben Sie einen Namen für den Taster ein.</translation>
    </message>
    <message>
        <source>The name of the probe must not be longer than %1 characters.</source>
        <translation>Der Name des Tasters darf höchstens %1 Zeichen lang sein.</translation>
    </message>
    <message>
        <source>A probe with that name already exists.
Please enter another name for the probe.</source>
        <translation>Ein Taster mit diesem Namen existiert bereits.
Bitte geben Sie einen anderen Namen ein.</translation>
    </message>
</context>
<context>
    <name>CQD_DialogInput</name>
    <message>
        <source>Please enter a number.</source>
        <translation>Bitte geben Sie eine Zahl ein.</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Bitte geben Sie eine ganze Zahl ein.</translation>
    </message>
    <message>
        <source>%1 is not a valid number</source>
        <translation>%1 ist keine gültige Zahl</translation>
    </message>
</context>
<context>
    <name>CQD_DialogPositioning</name>
    <message>
        <source>Positioning</source>
        <translation>Positionierung</translation>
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
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Scanner :</source>
        <translation>Scanner:</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Index name</source>
        <translation>Indexname</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Hinzufügen...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Sphere diameter</source>
        <translation>Kugeldurchmesser</translation>
    </message>
    <message>
        <source>Sphere orientation</source>
        <translation>Kugelausrichtung</translation>
    </message>
    <message>
        <source>&amp;Delete scan</source>
        <translation>Scan &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;Reload scan</source>
        <translation>Scan &amp;neu laden</translation>
    </message>
    <message>
        <source>Hide original scan</source>
        <translation>Originalscan ausblenden</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>Signalton</translation>
    </message>
    <message>
        <source>C&amp;ompute</source>
        <translation>&amp;Berechnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Warning: incorrect diameter</source>
        <translation>Warnung: falscher Durchmesser</translation>
    </message>
    <message>
        <source>%1 is not a valid number</source>
        <translation>%1 ist keine gültige Zahl</translation>
    </message>
    <message>
        <source>Warning ! The calculated diameter (%1 mm) is too far from the real diameter (%2 mm). Please check your sphere diameter.</source>
        <translation>Warnung! Der berechnete Durchmesser (%1 mm) weicht zu stark vom tatsächlichen Durchmesser (%2 mm) ab. Bitte prüfen Sie den Kugeldurchmesser.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the scanned sphere?</source>
        <translation>Möchten Sie die gescannte Kugel wirklich löschen?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete index %1?</source>
        <translation>Möchten Sie den Index %1 wirklich löschen?</translation>
    </message>
    <message>
        <source>Positioning procedure Help</source>
        <translation>Hilfe zur Positionierung</translation>
    </message>
    <message>
        <source>Positioning not saved. Are you sure you want to continue?</source>
        <translation>Positionierung nicht gespeichert. Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>POSITIONING

</source>
        <translation>POSITIONIERUNG

</translation>
    </message>
    <message>
        <source>- Scan the sphere following the 6 orientations, collecting at least 20 laser lines per orientation.
- Use [Scan], [Pause] and [Stop] buttons
</source>
        <translation>- Scannen Sie die Kugel in den 6 Ausrichtungen mit mindestens 20 Laserlinien je Ausrichtung.
- Verwenden Sie die Schaltflächen [Scan], [Pause] und [Stopp]
</translation>
    </message>
    <message>
        <source>- Move the machine to scan the sphere following the recommended toolpath, collecting at least 100 laser lines.
- Use [Scan], [Pause] and [Stop] buttons.
</source>
        <translation>- Bewegen Sie die Maschine entlang der empfohlenen Bahn über die Kugel, bis mindestens 100 Laserlinien erfasst sind.
- Verwenden Sie die Schaltflächen [Scan], [Pause] und [Stopp].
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
        <translation>- Mit [Scan löschen] löschen Sie einen früheren Scan.
Einem Scan in [Pause] (nicht gestoppt) können Punkte hinzugefügt werden.
- Passen Sie bei Bedarf den Kugelradius an
- [Berechnen] startet die Berechnung der Positionierung
- [Speichern] speichert die berechnete Positionierung
- [Schließen] beendet

Grafikbefehle:
- &lt;UMSCHALT&gt;+linke Maustaste: Punkte auswählen
- &lt;ENTF&gt;: ausgewählte Punkte löschen
- &lt;UMSCHALT&gt;+rechte Maustaste: zoomen
- &lt;STRG&gt;+rechte Maustaste: drehen
</translation>
    </message>
    <message>
        <source>- Press &lt;CTRL&gt;+click the left+right mouse buttons for translating</source>
        <translation>- &lt;STRG&gt;+linke und rechte Maustaste: verschieben</translation>
    </message>
    <message>
        <source>- Press &lt;CTRL&gt;+click the right mouse button + click the left mouse button for transalting</source>
        <translation>- &lt;STRG&gt;+rechte Maustaste, dann linke Maustaste: verschieben</translation>
    </message>
</context>
<context>
    <name>CQD_DialogScanning</name>
    <message>
        <source>Digitization</source>
        <translation>Digitalisierung</translation>
    </message>
    <message>
        <source> Selection</source>
        <translation> Auswahl</translation>
    </message>
    <message>
        <source> Digitization </source>
        <translation> Digitalisierung </translation>
    </message>
    <message>
        <source> Machine axes </source>
        <translation> Maschinenachsen </translation>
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
        <translation>In</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Index name:</source>
        <translation>Indexname:</translation>
    </message>
    <message>
        <source>Pitch:</source>
        <translation>Schritt:</translation>
    </message>
    <message>
        <source>Keep 1 point /</source>
        <translation>1 Punkt behalten /</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Frequenz:</translation>
    </message>
    <message>
        <source>&amp;Optimized Frequency</source>
        <translation>&amp;Optimierte Frequenz</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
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
        <translation>Achsen &gt;&gt;</translation>
    </message>
    <message>
        <source>%1 stripes</source>
        <translation>%1 Streifen</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1 Punkte</translation>
    </message>
    <message>
        <source>Axes &lt;&lt;</source>
        <translation>Achsen &lt;&lt;</translation>
    </message>
</context>
<context>
    <name>CQD_DialogSelectCalibration</name>
    <message>
        <source>Invalid file %1.</source>
        <translation>Ungültige Datei %1.</translation>
    </message>
    <message>
        <source>Select Calibration</source>
        <translation>Kalibrierung wählen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>CQD_DialogVideoSetup</name>
    <message>
        <source>Standby</source>
        <translation>Standby</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Leicht</translation>
    </message>
    <message>
        <source>Medium 1</source>
        <translation>Mittel 1</translation>
    </message>
    <message>
        <source>Medium 2</source>
        <translation>Mittel 2</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Depth of field (%):</source>
        <translation>Schärfentiefe (%):</translation>
    </message>
    <message>
        <source>Width of field (%):</source>
        <translation>Feldbreite (%):</translation>
    </message>
    <message>
        <source>Maximum angle (Degrees):</source>
        <translation>Maximaler Winkel (Grad):</translation>
    </message>
    <message>
        <source>Isolated points removal (µm):</source>
        <translation>Entfernung isolierter Punkte (µm):</translation>
    </message>
    <message>
        <source>Exposure tolerance (EV):</source>
        <translation>Belichtungstoleranz (EV):</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>Schwelle:</translation>
    </message>
    <message>
        <source>Laser power</source>
        <translation>Laserleistung</translation>
    </message>
    <message>
        <source>Hardware filter</source>
        <translation>Hardwarefilter</translation>
    </message>
    <message>
        <source>Noise reduction</source>
        <translation>Entrauschung</translation>
    </message>
    <message>
        <source>Clean edge effects</source>
        <translation>Randeffekte</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Contrasted</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>AQC</source>
        <translation>AQC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Comfort</source>
        <translation>Komfort</translation>
    </message>
    <message>
        <source>Advanced parameters</source>
        <translation>Erweiterte Parameter</translation>
    </message>
    <message>
        <source>Video Settings (%1)</source>
        <translation>Videoeinstellungen (%1)</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>B + W</source>
        <translation>S + W</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>CQD_DialogViewCamera</name>
    <message>
        <source>Fit all	F4</source>
        <translation>Alles einpassen	F4</translation>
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
        <translation>Oben</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Vorne</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Hinten</translation>
    </message>
    <message>
        <source>&amp;Fit All	F4</source>
        <translation>&amp;Alles einpassen	F4</translation>
    </message>
    <message>
        <source>&amp;Delete	Del</source>
        <translation>&amp;Löschen	Entf</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Lasso</source>
        <translation>Lasso</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
</context>
<context>
    <name>CQD_File</name>
    <message>
        <source>The file %1 could not be opened: %2</source>
        <translation>Die Datei %1 konnte nicht geöffnet werden: %2</translation>
    </message>
</context>
<context>
    <name>CQD_MachineFiles</name>
    <message>
        <source>Unable to create the file %1.</source>
        <translation>Die Datei %1 kann nicht erstellt werden.</translation>
    </message>
</context>
<context>
    <name>CQD_TraceLog</name>
    <message>
        <source>Error %1:
%2</source>
        <translation>Fehler %1:
%2</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>CStandardBar</name>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Help not implemented!</source>
        <translation>Hilfe nicht verfügbar!</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>an unnamed file</source>
        <translation>eine unbenannte Datei</translation>
    </message>
    <message>
        <source>The file %1 was not found.</source>
        <translation>Die Datei %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The path of %1 is not valid.</source>
        <translation>Der Pfad von %1 ist ungültig.</translation>
    </message>
    <message>
        <source>Too many files are open to open %1.</source>
        <translation>Zu viele Dateien sind geöffnet, um %1 zu öffnen.</translation>
    </message>
    <message>
        <source>Access to %1 was denied.</source>
        <translation>Der Zugriff auf %1 wurde verweigert.</translation>
    </message>
    <message>
        <source>The file %1 is not valid.</source>
        <translation>Die Datei %1 ist ungültig.</translation>
    </message>
    <message>
        <source>There are no more directory entries for %1.</source>
        <translation>Für %1 sind keine Verzeichniseinträge mehr frei.</translation>
    </message>
    <message>
        <source>Error seeking in %1.</source>
        <translation>Fehler beim Positionieren in %1.</translation>
    </message>
    <message>
        <source>A hardware error occurred while accessing %1.</source>
        <translation>Beim Zugriff auf %1 ist ein Hardwarefehler aufgetreten.</translation>
    </message>
    <message>
        <source>Sharing violation while accessing %1.</source>
        <translation>Freigabeverletzung beim Zugriff auf %1.</translation>
    </message>
    <message>
        <source>Locking violation while accessing %1.</source>
        <translation>Sperrverletzung beim Zugriff auf %1.</translation>
    </message>
    <message>
        <source>The disk is full while accessing %1.</source>
        <translation>Der Datenträger ist beim Zugriff auf %1 voll.</translation>
    </message>
    <message>
        <source>An attempt was made to access %1 past its end.</source>
        <translation>Es wurde versucht, über das Ende von %1 hinaus zuzugreifen.</translation>
    </message>
    <message>
        <source>An unexpected error occurred while accessing %1.</source>
        <translation>Beim Zugriff auf %1 ist ein unerwarteter Fehler aufgetreten.</translation>
    </message>
</context>
<context>
    <name>IdentMessage</name>
    <message>
        <source>Can not identify the diameter.</source>
        <translation>Der Durchmesser kann nicht ermittelt werden.</translation>
    </message>
    <message>
        <source>Filtering: %d/%d laser lines kept</source>
        <translation>Filterung: %d/%d Laserlinien behalten</translation>
    </message>
    <message>
        <source>The positions of the machine are not varied enough.</source>
        <translation>Die Positionen der Maschine sind nicht vielfältig genug.</translation>
    </message>
    <message>
        <source>First step passed ...</source>
        <translation>Erster Schritt abgeschlossen ...</translation>
    </message>
    <message>
        <source>Matrix:<byte value="xd"/>
X=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf<byte value="xd"/>
Sphere center : X=%6.3lf  Y=%6.3lf  Z=%6.3lf<byte value="xd"/>
</source>
        <translation>Matrix:<byte value="xd"/>
X=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf<byte value="xd"/>
Kugelmittelpunkt: X=%6.3lf  Y=%6.3lf  Z=%6.3lf<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Warning: positions are too close</source>
        <translation>Warnung: Die Positionen liegen zu nah beieinander</translation>
    </message>
    <message>
        <source>Warning: incorrect diameter</source>
        <translation>Warnung: falscher Durchmesser</translation>
    </message>
    <message>
        <source>Warning: Not enough data</source>
        <translation>Warnung: Nicht genügend Daten</translation>
    </message>
    <message>
        <source>Regression failed<byte value="xd"/>
</source>
        <translation>Regression fehlgeschlagen<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Camera A</source>
        <translation>Kamera A</translation>
    </message>
    <message>
        <source>Camera B</source>
        <translation>Kamera B</translation>
    </message>
    <message>
        <source>Sphere center deviation: %f %f %f</source>
        <translation>Abweichung der Kugelmittelpunkte: %f %f %f</translation>
    </message>
    <message>
        <source>Inter-camera deflection: %f %f</source>
        <translation>Versatz zwischen den Kameras: %f %f</translation>
    </message>
    <message>
        <source>Invalid calibration file</source>
        <translation>Ungültige Kalibrierdatei</translation>
    </message>
</context>
<context>
    <name>QD_ProdDialog</name>
    <message>
        <source>Production functions</source>
        <translation>Produktionsfunktionen</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>Seriennummer:</translation>
    </message>
    <message>
        <source>DPX detection...</source>
        <translation>DPX-Erkennung...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Error: the serial number or the sensor name cannot be used as a file name.</source>
        <translation>Fehler: Die Seriennummer oder der Name des Sensors kann nicht als Dateiname dienen.</translation>
    </message>
    <message>
        <source>Warning: the folder %1 already exists.
Do you want to delete it?</source>
        <translation>Warnung: Der Ordner %1 existiert bereits.
Möchten Sie ihn löschen?</translation>
    </message>
    <message>
        <source>Do you agree with the conclusions (%1 dead pixels)?</source>
        <translation>Sind Sie mit den Ergebnissen einverstanden (%1 tote Pixel)?</translation>
    </message>
</context>
<context>
    <name>ScannerString</name>
    <message>
        <source>Error! The sensor type is not recognized. Check your calibration file.</source>
        <translation>Fehler! Der Sensortyp wird nicht erkannt. Prüfen Sie Ihre Kalibrierdatei.</translation>
    </message>
    <message>
        <source>Error! You must switch on the sensor to use it.</source>
        <translation>Fehler! Sie müssen den Sensor einschalten, um ihn zu verwenden.</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the scanner must undergo calibration yearly.

The current calibration of your scanner is valid until %s.

Please contact the technical support of your scanner&apos;s maker.</source>
        <translation>Warnung! Die Nenngenauigkeit Ihres Scanners ist ein Jahr lang garantiert. Wie jedes andere Messgerät muss der Scanner jährlich kalibriert werden.

Die aktuelle Kalibrierung Ihres Scanners ist gültig bis %s.

Bitte wenden Sie sich an den technischen Support des Herstellers Ihres Scanners.</translation>
    </message>
    <message>
        <source>Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the scanner must undergo calibration yearly.

Your scanner&apos;s calibration has ceased being valid since %s.

Please contact the technical support of your scanner&apos;s maker.</source>
        <translation>Warnung! Die Nenngenauigkeit Ihres Scanners ist ein Jahr lang garantiert. Wie jedes andere Messgerät muss der Scanner jährlich kalibriert werden.

Die Kalibrierung Ihres Scanners ist seit %s nicht mehr gültig.

Bitte wenden Sie sich an den technischen Support des Herstellers Ihres Scanners.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this configuration ?</source>
        <translation>Möchten Sie diese Konfiguration wirklich löschen?</translation>
    </message>
    <message>
        <source>Confirm Setting Delete</source>
        <translation>Löschen der Einstellung bestätigen</translation>
    </message>
    <message>
        <source>No laser trace found. Adjust the video parameters</source>
        <translation>Keine Laserlinie gefunden. Passen Sie die Videoparameter an</translation>
    </message>
    <message>
        <source>Details &gt;&gt;&gt;</source>
        <translation>Details &gt;&gt;&gt;</translation>
    </message>
    <message>
        <source>Details &lt;&lt;&lt;</source>
        <translation>Details &lt;&lt;&lt;</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Laser width: %.1f / %u [S=%.1f]</source>
        <translation>Laserbreite: %.1f / %u [S=%.1f]</translation>
    </message>
</context>
<context>
    <name>ScannerWindows</name>
    <message>
        <source>Model:</source>
        <translation>Modell:</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>Seriennummer:</translation>
    </message>
    <message>
        <source>Calibration Date:</source>
        <translation>Kalibrierdatum:</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>Firmware:</translation>
    </message>
    <message>
        <source>API:</source>
        <translation>API:</translation>
    </message>
    <message>
        <source>Software:</source>
        <translation>Software:</translation>
    </message>
    <message>
        <source>Board:</source>
        <translation>Platine:</translation>
    </message>
    <message>
        <source>Scanner properties</source>
        <translation>Scannereigenschaften</translation>
    </message>
    <message>
        <source>Allow continuous acquisition mode</source>
        <translation>Kontinuierliche Erfassung erlauben</translation>
    </message>
    <message>
        <source>Switch the LED on</source>
        <translation>LED einschalten</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>Produktion</translation>
    </message>
    <message>
        <source>ECU FPGA Version:</source>
        <translation>ECU-FPGA-Version:</translation>
    </message>
    <message>
        <source>ECU Firmware Version:</source>
        <translation>ECU-Firmwareversion:</translation>
    </message>
    <message>
        <source>Sensor FPGA Version:</source>
        <translation>Sensor-FPGA-Version:</translation>
    </message>
    <message>
        <source>Sensor Firmware Version:</source>
        <translation>Sensor-Firmware:</translation>
    </message>
    <message>
        <source>API Version:</source>
        <translation>API-Version:</translation>
    </message>
    <message>
        <source>Board Version:</source>
        <translation>Platinenversion:</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>Temperatur:</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>Später erinnern</translation>
    </message>
    <message>
        <source>Scanner error</source>
        <translation>Scannerfehler</translation>
    </message>
    <message>
        <source>Temperature (°C):</source>
        <translation>Temperatur (°C):</translation>
    </message>
    <message>
        <source>DPX file selection</source>
        <translation>Auswahl der DPX-Datei</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
</context>
<context>
    <name>calfile</name>
    <message>
        <source>No calibration file is defined. Please choose a calibration.</source>
        <translation>Keine Kalibrierdatei festgelegt. Bitte wählen Sie eine Kalibrierung.</translation>
    </message>
    <message>
        <source>Invalid file %1.</source>
        <translation>Ungültige Datei %1.</translation>
    </message>
    <message>
        <source>Error! The sensor type is not recognized by the program. Check your calibration file.</source>
        <translation>Fehler! Der Sensortyp wird vom Programm nicht erkannt. Prüfen Sie Ihre Kalibrierdatei.</translation>
    </message>
</context>
</TS>
