<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>TorvikDriver</name>
    <message>
        <source>_point queue full: measured points are being lost</source>
        <translation>Punktwarteschlange voll: gemessene Punkte gehen verloren</translation>
    </message>
    <message>
        <source>_communication error</source>
        <translation>Kommunikationsfehler</translation>
    </message>
    <message>
        <source>_COM/USB is already open</source>
        <translation>COM/USB ist bereits geöffnet</translation>
    </message>
    <message>
        <source>QuendaArm Console</source>
        <translation>QuendaArm-Konsole</translation>
    </message>
    <message>
        <source>Quenda arm: %1</source>
        <translation>Quenda-Arm: %1</translation>
    </message>
    <message>
        <source>ENCODER %1</source>
        <translation>ENCODER %1</translation>
    </message>
    <message>
        <source>_Audio</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>QuendaArm %1</source>
        <translation>QuendaArm %1</translation>
    </message>
    <message>
        <source>_INSTALL A PROBE AND CLICK OK</source>
        <translation>TASTER EINSETZEN UND OK KLICKEN</translation>
    </message>
    <message>
        <source>Quenda Arm not connected (Wi-Fi)</source>
        <translation>Quenda-Arm nicht verbunden (Wi-Fi)</translation>
    </message>
    <message>
        <source>Quenda Arm not connected</source>
        <translation>Quenda-Arm nicht verbunden</translation>
    </message>
    <message>
        <source>_detecting...</source>
        <translation>Erkennung...</translation>
    </message>
    <message>
        <source>Probe %1  (%2)</source>
        <translation>Taster %1  (%2)</translation>
    </message>
    <message>
        <source>Tab Files (*.tab)</source>
        <translation>TAB-Dateien (*.tab)</translation>
    </message>
    <message>
        <source>_Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>_Limits</source>
        <translation>Grenzen</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Info...</translation>
    </message>
    <message>
        <source>release %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>_not loaded</source>
        <translation>nicht geladen</translation>
    </message>
    <message>
        <source>TAB _not loaded</source>
        <translation>TAB nicht geladen</translation>
    </message>
</context>
<context>
    <name>TorvikLink</name>
    <message>
        <source>_Autodetect not available on the arm</source>
        <translation>Automatische Erkennung am Arm nicht verfügbar</translation>
    </message>
    <message>
        <source>_Autodetect disabled for rest reset</source>
        <translation>Automatische Erkennung beim Ruhe-Reset deaktiviert</translation>
    </message>
    <message>
        <source>Non posso aprire il file</source>
        <translation>Die Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Il file TAB non è corretto</source>
        <translation>Die TAB-Datei ist nicht korrekt</translation>
    </message>
    <message>
        <source>_The TAB file isn&apos;t compatible</source>
        <translation>Die TAB-Datei ist nicht kompatibel</translation>
    </message>
    <message>
        <source>_wireless timeout error</source>
        <translation>Zeitüberschreitung der Funkverbindung</translation>
    </message>
    <message>
        <source>_error loading mpusbapi.dll (%1)</source>
        <translation>Fehler beim Laden von mpusbapi.dll (%1)</translation>
    </message>
    <message>
        <source>_no probe</source>
        <translation>kein Taster</translation>
    </message>
    <message>
        <source>_error loading mpusbapi.dll (%1).

 Run the Quenda Arm Install before connecting the arm.</source>
        <translation>Fehler beim Laden von mpusbapi.dll (%1).

 Führen Sie die Quenda-Arm-Installation aus, bevor Sie den Arm verbinden.</translation>
    </message>
    <message>
        <source>_WlanConnect failed with error -14</source>
        <translation>WlanConnect fehlgeschlagen mit Fehler -14</translation>
    </message>
    <message>
        <source>_TAB file not loaded</source>
        <translation>TAB-Datei nicht geladen</translation>
    </message>
    <message>
        <source>_Wireless settings ( &gt; 2 ) not available in the version</source>
        <translation>Funkeinstellungen ( &gt; 2 ) in dieser Version nicht verfügbar</translation>
    </message>
    <message>
        <source>_Bluetooth parameters ( &gt; 0 ) not available in the version</source>
        <translation>Bluetooth-Parameter ( &gt; 0 ) in dieser Version nicht verfügbar</translation>
    </message>
    <message>
        <source>_Wi-Fi parameters ( &gt; 1 ) not available in the version</source>
        <translation>Wi-Fi-Parameter ( &gt; 1 ) in dieser Version nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>TorvikText</name>
    <message>
        <source>Contact the retailer to ask for a TAB file of the current layout.</source>
        <translation>Wenden Sie sich an den Händler, um eine TAB-Datei im aktuellen Format zu erhalten.</translation>
    </message>
    <message>
        <source>The TAB file has an old layout: it is loaded, but not every setting of this driver is in it.</source>
        <translation>Die TAB-Datei hat ein altes Format: Sie wird geladen, enthält aber nicht alle Einstellungen dieses Treibers.</translation>
    </message>
    <message>
        <source>not available.</source>
        <translation>nicht verfügbar.</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Spannung</translation>
    </message>
    <message>
        <source>Audio alarm</source>
        <translation>Akustischer Alarm</translation>
    </message>
    <message>
        <source>Quenda Arm: Probes management</source>
        <translation>Quenda-Arm: Tasterverwaltung</translation>
    </message>
    <message>
        <source>Probe management not available</source>
        <translation>Tasterverwaltung nicht verfügbar</translation>
    </message>
    <message>
        <source>Joint limits</source>
        <translation>Gelenkgrenzen</translation>
    </message>
    <message>
        <source>Power-supply connected</source>
        <translation>Netzteil angeschlossen</translation>
    </message>
    <message>
        <source>About QuendaArm DLL...</source>
        <translation>Info über QuendaArm DLL...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>QuendaArm - Reset dialog</source>
        <translation>QuendaArm - Reset-Dialog</translation>
    </message>
    <message>
        <source>Approach</source>
        <translation>Anfahrt</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Richtung</translation>
    </message>
    <message>
        <source>ATTENTION!
TAB file successive to DLL version;
Contact the retailer to ask for the updating.</source>
        <translation>ACHTUNG!
TAB-Datei neuer als die DLL-Version;
Wenden Sie sich für die Aktualisierung an den Händler.</translation>
    </message>
    <message>
        <source>TAB file is not valid.</source>
        <translation>Die TAB-Datei ist ungültig.</translation>
    </message>
    <message>
        <source>arm not found.</source>
        <translation>Arm nicht gefunden.</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batterie</translation>
    </message>
    <message>
        <source>charge</source>
        <translation>Ladung</translation>
    </message>
    <message>
        <source>remaining</source>
        <translation>verbleibend</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>nicht verfügbar</translation>
    </message>
    <message>
        <source>Factory calibration</source>
        <translation>Werkskalibrierung</translation>
    </message>
    <message>
        <source>is not the calibration of arm</source>
        <translation>ist nicht die Kalibrierung des Arms</translation>
    </message>
    <message>
        <source>Temperature compensation</source>
        <translation>Temperaturkompensation</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <translation>Warten...</translation>
    </message>
    <message>
        <source>Probe index not correct.

The value is set to factory calibration</source>
        <translation>Tasterindex nicht korrekt.

Der Wert wird auf die Werkskalibrierung gesetzt</translation>
    </message>
    <message>
        <source>Update the file to current version?</source>
        <translation>Datei auf die aktuelle Version aktualisieren?</translation>
    </message>
    <message>
        <source>WARNING:
TAB file previous to DLL version.</source>
        <translation>WARNUNG:
TAB-Datei älter als die DLL-Version.</translation>
    </message>
    <message>
        <source>Quenda Arm WIZARD: Reference mark dialog</source>
        <translation>Quenda Arm WIZARD: Referenzmarken</translation>
    </message>
    <message>
        <source>Joint</source>
        <translation>Gelenk</translation>
    </message>
    <message>
        <source>About QuendaArm WIZARD...</source>
        <translation>Info über QuendaArm WIZARD...</translation>
    </message>
    <message>
        <source>Arm point acquisition</source>
        <translation>Punkterfassung mit dem Arm</translation>
    </message>
    <message>
        <source>Arm ball bar acquisition</source>
        <translation>Kugelstab-Erfassung mit dem Arm</translation>
    </message>
    <message>
        <source>Probes management</source>
        <translation>Tasterverwaltung</translation>
    </message>
    <message>
        <source>Arm must be reset with mark dialog!</source>
        <translation>Der Arm muss mit den Referenzmarken zurückgesetzt werden!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Bar Length</source>
        <translation>Stablänge</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Choose the parameters TAB file.</source>
        <translation>Wählen Sie die TAB-Parameterdatei.</translation>
    </message>
    <message>
        <source>TAB file is not correct.</source>
        <translation>Die TAB-Datei ist nicht korrekt.</translation>
    </message>
    <message>
        <source>The arm has not been found.</source>
        <translation>Der Arm wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>ERROR n°</source>
        <translation>FEHLER Nr.</translation>
    </message>
    <message>
        <source>Reset with reference mark cancelled</source>
        <translation>Reset mit Referenzmarken abgebrochen</translation>
    </message>
    <message>
        <source>Arm connect</source>
        <translation>Arm verbunden</translation>
    </message>
    <message>
        <source>Arm disconnect</source>
        <translation>Arm getrennt</translation>
    </message>
    <message>
        <source>Execute the reset procedure for the arm:
</source>
        <translation>Führen Sie den Reset des Arms aus:
</translation>
    </message>
    <message>
        <source>Communication error.</source>
        <translation>Kommunikationsfehler.</translation>
    </message>
    <message>
        <source>Code version: </source>
        <translation>Codeversion: </translation>
    </message>
    <message>
        <source>Select the correct stylus</source>
        <translation>Wählen Sie den richtigen Taststift</translation>
    </message>
    <message>
        <source>The name of the two TAB files is the same.</source>
        <translation>Die beiden TAB-Dateien haben denselben Namen.</translation>
    </message>
    <message>
        <source>Stylus calibration procedure</source>
        <translation>Taststift-Kalibrierung</translation>
    </message>
    <message>
        <source>New TAB file written.
 Use TAB-&gt;Change menu to load it.</source>
        <translation>Neue TAB-Datei geschrieben.
 Laden Sie sie über das Menü TAB-&gt;Wechseln.</translation>
    </message>
    <message>
        <source>Change probe length</source>
        <translation>Tasterlänge ändern</translation>
    </message>
    <message>
        <source>Acquisition point</source>
        <translation>Erfassungspunkt</translation>
    </message>
    <message>
        <source>Acquisition</source>
        <translation>Erfassung</translation>
    </message>
    <message>
        <source>Points not acquired</source>
        <translation>Punkte nicht erfasst</translation>
    </message>
    <message>
        <source>Acquire zone</source>
        <translation>Zone erfassen</translation>
    </message>
    <message>
        <source>points</source>
        <translation>Punkte</translation>
    </message>
    <message>
        <source>PLANE type</source>
        <translation>Typ EBENE</translation>
    </message>
    <message>
        <source>POINT type</source>
        <translation>Typ PUNKT</translation>
    </message>
    <message>
        <source>BAR type</source>
        <translation>Typ STAB</translation>
    </message>
    <message>
        <source>COORD type</source>
        <translation>Typ KOORD</translation>
    </message>
    <message>
        <source>RENI type</source>
        <translation>Typ RENI</translation>
    </message>
    <message>
        <source>FORK type</source>
        <translation>Typ GABEL</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Detected</source>
        <translation>Erkannt</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Probe diameter</source>
        <translation>Tasterdurchmesser</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Berechnen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Measured sphere diameter</source>
        <translation>Gemessener Kugeldurchmesser</translation>
    </message>
    <message>
        <source>Memorize Reset </source>
        <translation>Reset speichern </translation>
    </message>
    <message>
        <source>Use two-button probe</source>
        <translation>Taster mit zwei Tasten verwenden</translation>
    </message>
    <message>
        <source>New probe name</source>
        <translation>Name des neuen Tasters</translation>
    </message>
    <message>
        <source>Probes buffer full</source>
        <translation>Tasterpuffer voll</translation>
    </message>
    <message>
        <source>Impossible to modify factory tool</source>
        <translation>Das Werkswerkzeug kann nicht geändert werden</translation>
    </message>
    <message>
        <source>Acquire</source>
        <translation>Erfassen</translation>
    </message>
    <message>
        <source>The function deletes the selected tool.
Confirm the operation?</source>
        <translation>Die Funktion löscht das gewählte Werkzeug.
Vorgang bestätigen?</translation>
    </message>
    <message>
        <source>Probe not calibrated.

Cancel the calibration?</source>
        <translation>Taster nicht kalibriert.

Kalibrierung abbrechen?</translation>
    </message>
    <message>
        <source>Insert &apos;Mode&apos; option</source>
        <translation>Option „Modus“ wählen</translation>
    </message>
    <message>
        <source>The probe is in calibration.

Exit from operation?</source>
        <translation>Der Taster wird kalibriert.

Vorgang beenden?</translation>
    </message>
    <message>
        <source>The probe can be calibrated by scanner software</source>
        <translation>Der Taster kann mit der Scanner-Software kalibriert werden</translation>
    </message>
    <message>
        <source>Report:</source>
        <translation>Bericht:</translation>
    </message>
    <message>
        <source>(0 mm if point calibration)</source>
        <translation>(0 mm bei Punktkalibrierung)</translation>
    </message>
    <message>
        <source>Error in TAB file saving. Check:

- the read-only flag of the file
- the user account permission</source>
        <translation>Fehler beim Speichern der TAB-Datei. Prüfen Sie:

- den Schreibschutz der Datei
- die Rechte des Benutzerkontos</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>Save the probe without calibration?</source>
        <translation>Taster ohne Kalibrierung speichern?</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>Taster</translation>
    </message>
    <message>
        <source>Additional scanner axis</source>
        <translation>Zusätzliche Scannerachse</translation>
    </message>
    <message>
        <source>at least</source>
        <translation>mindestens</translation>
    </message>
    <message>
        <source>Hard-probe</source>
        <translation>Fester Taster</translation>
    </message>
    <message>
        <source>Reference plane</source>
        <translation>Bezugsebene</translation>
    </message>
    <message>
        <source>Rest position re-calibration</source>
        <translation>Neukalibrierung der Ruheposition</translation>
    </message>
    <message>
        <source>New stylus length</source>
        <translation>Neue Taststiftlänge</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>Original file</source>
        <translation>Originaldatei</translation>
    </message>
    <message>
        <source>Modified file</source>
        <translation>Geänderte Datei</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>RESET</source>
        <translation>RESET</translation>
    </message>
    <message>
        <source>Rest</source>
        <translation>Ruhe</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Marken</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>Kommunikation</translation>
    </message>
    <message>
        <source>COM selection</source>
        <translation>COM-Auswahl</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Erkennen</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Anschluss</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>QuendaArm devices</source>
        <translation>QuendaArm-Geräte</translation>
    </message>
    <message>
        <source>Quenda Arm DLL: Reference mark dialog</source>
        <translation>Quenda Arm DLL: Referenzmarken</translation>
    </message>
    <message>
        <source>Execute the reference mark procedure for the arm.</source>
        <translation>Führen Sie die Referenzmarken-Prozedur des Arms aus.</translation>
    </message>
    <message>
        <source>Insert the ambient temperature</source>
        <translation>Umgebungstemperatur eingeben</translation>
    </message>
    <message>
        <source>QuendaArm.dll: Reference dialog</source>
        <translation>QuendaArm.dll: Bezug</translation>
    </message>
    <message>
        <source>MEASURE THE POINT</source>
        <translation>PUNKT MESSEN</translation>
    </message>
    <message>
        <source>Rotating table reference</source>
        <translation>Drehtisch-Bezug</translation>
    </message>
    <message>
        <source>TAB</source>
        <translation>TAB</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Wechseln</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Bezug</translation>
    </message>
    <message>
        <source>Cancel reference</source>
        <translation>Bezug aufheben</translation>
    </message>
    <message>
        <source>TAB info</source>
        <translation>TAB-Info</translation>
    </message>
    <message>
        <source>Manual stylus length</source>
        <translation>Manuelle Taststiftlänge</translation>
    </message>
    <message>
        <source>New TAB</source>
        <translation>Neue TAB</translation>
    </message>
    <message>
        <source>M4 stylus</source>
        <translation>Taststift M4</translation>
    </message>
    <message>
        <source>M8 stylus</source>
        <translation>Taststift M8</translation>
    </message>
    <message>
        <source>New stylus length ( L )</source>
        <translation>Neue Taststiftlänge ( L )</translation>
    </message>
    <message>
        <source>Report preview</source>
        <translation>Berichtsvorschau</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Joints</source>
        <translation>Gelenke</translation>
    </message>
    <message>
        <source>Reset type</source>
        <translation>Reset-Art</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Button 3</source>
        <translation>Taste 3</translation>
    </message>
    <message>
        <source>Triggered probe</source>
        <translation>Schaltender Taster</translation>
    </message>
    <message>
        <source>Scanner trigger</source>
        <translation>Scanner-Auslöser</translation>
    </message>
    <message>
        <source>ROTATING TABLE</source>
        <translation>DREHTISCH</translation>
    </message>
    <message>
        <source>Virtual kinematic</source>
        <translation>Virtuelle Kinematik</translation>
    </message>
    <message>
        <source>Mark reset memory</source>
        <translation>Speicher für Marken-Reset</translation>
    </message>
    <message>
        <source>Power supply test</source>
        <translation>Netzteiltest</translation>
    </message>
    <message>
        <source>ECU</source>
        <translation>ECU</translation>
    </message>
    <message>
        <source>Rotating table</source>
        <translation>Drehtisch</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Help topics</source>
        <translation>Hilfethemen</translation>
    </message>
    <message>
        <source>Open Calibration folder</source>
        <translation>Kalibrierordner öffnen</translation>
    </message>
    <message>
        <source>Arm info</source>
        <translation>Arm-Informationen</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>Basis</translation>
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
        <translation>Platine</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Power supply</source>
        <translation>Netzteil</translation>
    </message>
</context>
<context>
    <name>TorvikWizard</name>
    <message>
        <source>LIMITS</source>
        <translation>GRENZEN</translation>
    </message>
    <message>
        <source>_COMMUNICATION ERROR</source>
        <translation>KOMMUNIKATIONSFEHLER</translation>
    </message>
    <message>
        <source>Rep Files (*.rep)</source>
        <translation>REP-Dateien (*.rep)</translation>
    </message>
    <message>
        <source>Error on saving REP file</source>
        <translation>Fehler beim Speichern der REP-Datei</translation>
    </message>
    <message>
        <source>Reset connections</source>
        <translation>Verbindungen zurücksetzen</translation>
    </message>
    <message>
        <source>&gt; Connecting to Wi-Fi</source>
        <translation>&gt; Verbindung mit Wi-Fi</translation>
    </message>
    <message>
        <source>&gt; Connecting to Wi-Fi: attempt %1/%2</source>
        <translation>&gt; Verbindung mit Wi-Fi: Versuch %1/%2</translation>
    </message>
    <message>
        <source>Stylus length...</source>
        <translation>Taststiftlänge...</translation>
    </message>
    <message>
        <source>Stylus calibration...</source>
        <translation>Taststift-Kalibrierung...</translation>
    </message>
    <message>
        <source>REP file...</source>
        <translation>REP-Datei...</translation>
    </message>
    <message>
        <source>Encoder / Angle</source>
        <translation>Encoder / Winkel</translation>
    </message>
    <message>
        <source>Probe:</source>
        <translation>Taster:</translation>
    </message>
    <message>
        <source>Probe detection:</source>
        <translation>Tastererkennung:</translation>
    </message>
    <message>
        <source>Bus:</source>
        <translation>Bus:</translation>
    </message>
    <message>
        <source>trigger</source>
        <translation>Auslöser</translation>
    </message>
    <message>
        <source>input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>no probe</source>
        <translation>kein Taster</translation>
    </message>
    <message>
        <source>triggered</source>
        <translation>schaltend</translation>
    </message>
    <message>
        <source>scanner</source>
        <translation>Scanner</translation>
    </message>
    <message>
        <source>probe</source>
        <translation>Taster</translation>
    </message>
    <message>
        <source>temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>Batterie</translation>
    </message>
    <message>
        <source>tracker</source>
        <translation>Tracker</translation>
    </message>
    <message>
        <source>AUTODETECT</source>
        <translation>AUTOERKENNUNG</translation>
    </message>
    <message>
        <source>_detecting</source>
        <translation>Erkennung</translation>
    </message>
    <message>
        <source>Tab Files (*.tab)</source>
        <translation>TAB-Dateien (*.tab)</translation>
    </message>
    <message>
        <source>_error in TAB file saving</source>
        <translation>Fehler beim Speichern der TAB-Datei</translation>
    </message>
    <message>
        <source>REP Files (*.rep)</source>
        <translation>REP-Dateien (*.rep)</translation>
    </message>
    <message>
        <source>_no probe</source>
        <translation>kein Taster</translation>
    </message>
    <message>
        <source>error (%1)</source>
        <translation>Fehler (%1)</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Schaltend</translation>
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
        <translation>REP-Dateiverwaltung</translation>
    </message>
    <message>
        <source>_Open REP</source>
        <translation>REP öffnen</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vorschau...</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>PDF...</source>
        <translation>PDF...</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>_INSTALL A PROBE AND CLICK OK</source>
        <translation>TASTER EINSETZEN UND OK KLICKEN</translation>
    </message>
    <message>
        <source>_detecting...</source>
        <translation>Erkennung...</translation>
    </message>
    <message>
        <source>Probe %1  (%2)</source>
        <translation>Taster %1  (%2)</translation>
    </message>
    <message>
        <source>Select the profile...</source>
        <translation>Profil wählen...</translation>
    </message>
    <message>
        <source>Errore in Salva TAB</source>
        <translation>Fehler beim Speichern der TAB</translation>
    </message>
    <message>
        <source>_Error in Battery log</source>
        <translation>Fehler im Akku-Protokoll</translation>
    </message>
    <message>
        <source>_Battery log enabled delay %1sec</source>
        <translation>Akku-Protokoll aktiviert, Intervall %1 s</translation>
    </message>
    <message>
        <source>_Error in Full report log</source>
        <translation>Fehler im vollständigen Berichtsprotokoll</translation>
    </message>
    <message>
        <source>_insert a description for the tool name</source>
        <translation>Geben Sie eine Beschreibung als Werkzeugnamen ein</translation>
    </message>
    <message>
        <source>_the probe cannot be calibrated with this TAB record</source>
        <translation>Der Taster kann mit diesem TAB-Datensatz nicht kalibriert werden</translation>
    </message>
    <message>
        <source>_Filtering (pass 1)...</source>
        <translation>Filterung (Durchgang 1)...</translation>
    </message>
    <message>
        <source>_Filtering (pass 2)...</source>
        <translation>Filterung (Durchgang 2)...</translation>
    </message>
    <message>
        <source>_error opening rep file</source>
        <translation>Fehler beim Öffnen der REP-Datei</translation>
    </message>
    <message>
        <source>_rep version not compatible</source>
        <translation>REP-Version nicht kompatibel</translation>
    </message>
    <message>
        <source>_rep sequence not compatible</source>
        <translation>REP-Sequenz nicht kompatibel</translation>
    </message>
    <message>
        <source>_rep file format not compatible</source>
        <translation>REP-Dateiformat nicht kompatibel</translation>
    </message>
    <message>
        <source>_not defined</source>
        <translation>nicht definiert</translation>
    </message>
    <message>
        <source>_points buffer full (%1 pts)</source>
        <translation>Punktpuffer voll (%1 Pkt.)</translation>
    </message>
    <message>
        <source>Wireless</source>
        <translation>Funk</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Automatische Erkennung</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
</context>
</TS>
