<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>ArmToTrackerTransform</name>
    <message>
        <source>The numbers of tracker points (%d) and arm points (%d) do not match.</source>
        <translation>Die Anzahl der Trackerpunkte (%d) und der Armpunkte (%d) stimmt nicht überein.</translation>
    </message>
    <message>
        <source>Not enough tracker points. Only %d were found while at least %d are needed.</source>
        <translation>Nicht genügend Trackerpunkte. Nur %d wurden gefunden, mindestens %d werden benötigt.</translation>
    </message>
    <message>
        <source>Too many tracker points. %d were found while no more than %d are needed.</source>
        <translation>Zu viele Trackerpunkte. %d wurden gefunden, höchstens %d werden benötigt.</translation>
    </message>
    <message>
        <source>Not enough arm points. Only %d were found while at least %d are needed.</source>
        <translation>Nicht genügend Armpunkte. Nur %d wurden gefunden, mindestens %d werden benötigt.</translation>
    </message>
    <message>
        <source>Too many arm points. %d were found while no more than %d are needed.</source>
        <translation>Zu viele Armpunkte. %d wurden gefunden, höchstens %d werden benötigt.</translation>
    </message>
    <message>
        <source>The probed points do not match with the tracked points.</source>
        <translation>Die angetasteten Punkte passen nicht zu den verfolgten Punkten.</translation>
    </message>
    <message>
        <source>At least two couples of SMRs have approximately the same distance.</source>
        <translation>Mindestens zwei SMR-Paare haben ungefähr denselben Abstand.</translation>
    </message>
    <message>
        <source>Computation failed. Some points may not have been measured correctly.</source>
        <translation>Berechnung fehlgeschlagen. Einige Punkte wurden möglicherweise nicht richtig gemessen.</translation>
    </message>
    <message>
        <source>Computation succeeded. Best SMRs are {%d,%d,%d} with average deviation of %.3f mm.</source>
        <translation>Berechnung erfolgreich. Die besten SMR sind {%d,%d,%d} mit einer mittleren Abweichung von %.3f mm.</translation>
    </message>
</context>
<context>
    <name>BriselEcu</name>
    <message>
        <source>Cannot connect to Brisel!</source>
        <translation>Keine Verbindung zum Brisel möglich!</translation>
    </message>
</context>
<context>
    <name>CBriselVideoSetupDialog</name>
    <message>
        <source>Threshold A:</source>
        <translation>Schwelle A:</translation>
    </message>
    <message>
        <source>Threshold B:</source>
        <translation>Schwelle B:</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Koppeln</translation>
    </message>
    <message>
        <source>Cameras</source>
        <translation>Kameras</translation>
    </message>
</context>
<context>
    <name>CCorvelPropertiesDialog</name>
    <message>
        <source>Scanner properties</source>
        <translation>Scannereigenschaften</translation>
    </message>
</context>
<context>
    <name>CFictorPropertiesDialog</name>
    <message>
        <source>Scanner properties</source>
        <translation>Scanner Eigenschaften</translation>
    </message>
    <message>
        <source> Properties </source>
        <translation> Eigenschaften</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Modell:</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>Seriennummer:</translation>
    </message>
</context>
<context>
    <name>CHDRDlg</name>
    <message>
        <source>High Dynamic Range</source>
        <translation>Hoher Dynamikumfang (HDR)</translation>
    </message>
    <message>
        <source>Mode :</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>Exposure time (register - µs):</source>
        <translation>Belichtungszeit (Register - µs):</translation>
    </message>
    <message>
        <source>Slopes :</source>
        <translation>Steigungen:</translation>
    </message>
    <message>
        <source>KneePoint 1 (&lt; KneePoint2)</source>
        <translation>Kniepunkt 1 (&lt; Kniepunkt 2)</translation>
    </message>
    <message>
        <source>KneePoint 2 (&lt; ExposureTime)</source>
        <translation>Kniepunkt 2 (&lt; Belichtungszeit)</translation>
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
        <translation>HDR-Rohwert setzen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Intern</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Extern</translation>
    </message>
</context>
<context>
    <name>CHarlenConfigDlg</name>
    <message>
        <source>Below is the list of the detected network interfaces:</source>
        <translation>Liste der erkannten Netzwerkschnittstellen:</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Backup:</source>
        <translation>Sicherung:</translation>
    </message>
    <message>
        <source>Apply recommended settings</source>
        <translation>Empfohlene Einstellungen anwenden</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Registry file (*.reg)</source>
        <translation>Registrierungsdatei (*.reg)</translation>
    </message>
</context>
<context>
    <name>CQDBXSApp</name>
    <message>
        <source>The sensor does not match the calibration file! Please check the calibration file.</source>
        <translation>Der Sensor passt nicht zur Kalibrierdatei! Bitte prüfen Sie die Kalibrierdatei.</translation>
    </message>
    <message>
        <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
        <translation>Fehler! Der Scanner ist nicht richtig mit dem Controller verbunden. Bitte schalten Sie den Controller aus und prüfen Sie die Verbindung des Scanners, bevor Sie die Software erneut starten.</translation>
    </message>
    <message>
        <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
        <translation>Keine Antwort von der E.C.U
Der laufende Vorgang wurde beendet.

Prüfen Sie den Zustand der E.C.U und drücken Sie dann OK, um fortzufahren</translation>
    </message>
    <message>
        <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
        <translation>Keine Verbindung zur ECU möglich.
Prüfen Sie die Verbindung und klicken Sie auf Wiederholen.</translation>
    </message>
    <message>
        <source>Brisel properties</source>
        <translation>Brisel-Eigenschaften</translation>
    </message>
</context>
<context>
    <name>CQDCorvelApp</name>
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll ist ungültig!</translation>
    </message>
</context>
<context>
    <name>CQDHarlenApp</name>
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll ist ungültig!</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>No response from the Scanner
The current process has been closed.

Verify the state of the scanner then press OK to continue</source>
        <translation>Keine Antwort vom Scanner
Der laufende Vorgang wurde beendet.

Prüfen Sie den Zustand des Scanners und drücken Sie dann OK, um fortzufahren</translation>
    </message>
    <message>
        <source>Can not connect the scanner.
Check the connection and click on Retry.</source>
        <translation>Keine Verbindung zum Scanner möglich.
Prüfen Sie die Verbindung und klicken Sie auf Wiederholen.</translation>
    </message>
</context>
<context>
    <name>CQDPXIIApp</name>
    <message>
        <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
        <translation>Keine Antwort von der E.C.U
Der laufende Vorgang wurde beendet.

Prüfen Sie den Zustand der E.C.U und drücken Sie dann OK, um fortzufahren</translation>
    </message>
    <message>
        <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
        <translation>Keine Verbindung zur ECU möglich.
Prüfen Sie die Verbindung und klicken Sie auf Wiederholen.</translation>
    </message>
    <message>
        <source>PellixII properties</source>
        <translation>PellixII-Eigenschaften</translation>
    </message>
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll ist ungültig!</translation>
    </message>
    <message>
        <source>The sensor does not match the calibration file! Please check the calibration file.</source>
        <translation>Der Sensor passt nicht zur Kalibrierdatei! Bitte prüfen Sie die Kalibrierdatei.</translation>
    </message>
    <message>
        <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
        <translation>Fehler! Der Scanner ist nicht richtig mit dem Controller verbunden. Bitte schalten Sie den Controller aus und prüfen Sie die Verbindung des Scanners, bevor Sie die Software erneut starten.</translation>
    </message>
    <message>
        <source>Cannot connect to PellixII!</source>
        <translation>Keine Verbindung zum PellixII möglich!</translation>
    </message>
</context>
<context>
    <name>CQDPXSApp</name>
    <message>
        <source>Can not connect the ECU.
Check the connection and press Retry.</source>
        <translation>Keine Verbindung zur ECU möglich.
Prüfen Sie die Verbindung und drücken Sie Wiederholen.</translation>
    </message>
    <message>
        <source>Error! A newer version of the E.C.U. firmware (at least %04d) than the one you have (%04d) is needed.</source>
        <translation>Fehler! Eine neuere Firmware-Version der E.C.U. (mindestens %04d) als die vorhandene (%04d) ist erforderlich.</translation>
    </message>
    <message>
        <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
        <translation>Keine Antwort von der E.C.U
Der laufende Vorgang wurde beendet.

Prüfen Sie den Zustand der E.C.U und drücken Sie dann OK, um fortzufahren</translation>
    </message>
    <message>
        <source>More than one E.C.U release  found in directory :
%hs
</source>
        <translation>Mehr als eine E.C.U-Version im Ordner gefunden:
%hs
</translation>
    </message>
    <message>
        <source>Warning! It is recommended to have your scanner recalibrated every year for optimal digitization results.</source>
        <translation>Warnung! Es wird empfohlen, den Scanner jedes Jahr neu kalibrieren zu lassen, um optimale Digitalisierungsergebnisse zu erzielen.</translation>
    </message>
</context>
<context>
    <name>CQD_CmdDriver</name>
    <message>
        <source>Can not connect the ECU.
Check the connection and press Retry.</source>
        <translation>Keine Verbindung zur ECU möglich.
Prüfen Sie die Verbindung und drücken Sie Wiederholen.</translation>
    </message>
    <message>
        <source>Driver %hs is already installed.
Do you want to re-install it?</source>
        <translation>Der Treiber %hs ist bereits installiert.
Möchten Sie ihn neu installieren?</translation>
    </message>
    <message>
        <source>Driver directory not defined for machine %hs</source>
        <translation>Treiberordner für die Maschine %hs nicht festgelegt</translation>
    </message>
    <message>
        <source>The driver directory &quot;%hs&quot; is not a folder name.</source>
        <translation>Der Treiberordner „%hs“ ist kein Ordnername.</translation>
    </message>
    <message>
        <source>Unable to find the driver in directory :
%hs\%hs
</source>
        <translation>Der Treiber wurde im Ordner nicht gefunden:
%hs\%hs
</translation>
    </message>
    <message>
        <source>More than one driver found in directory :
%hs\%hs
</source>
        <translation>Mehr als ein Treiber im Ordner gefunden:
%hs\%hs
</translation>
    </message>
    <message>
        <source>Unable to find the file parameters for the driver in directory :
%hs\%hs
</source>
        <translation>Die Parameterdatei des Treibers wurde im Ordner nicht gefunden:
%hs\%hs
</translation>
    </message>
    <message>
        <source>The machine record names an axis channel beyond 0 to 7.</source>
        <translation>Der Maschinendatensatz nennt einen Achskanal außerhalb von 0 bis 7.</translation>
    </message>
    <message>
        <source>Error during the installation procedure</source>
        <translation>Fehler während der Installation</translation>
    </message>
</context>
<context>
    <name>CQD_DialogArmProperties</name>
    <message>
        <source>Quenda Arm properties...</source>
        <translation>Eigenschaften des Quenda-Arms...</translation>
    </message>
    <message>
        <source> Calibration file </source>
        <translation> Kalibrierdatei </translation>
    </message>
    <message>
        <source>Use three-button Torvik arm</source>
        <translation>Torvik-Arm mit drei Tasten verwenden</translation>
    </message>
    <message>
        <source>Long pressure (when the arm is not used for measuring) starts:</source>
        <translation>Langes Drücken (wenn der Arm nicht misst) startet:</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Nichts</translation>
    </message>
    <message>
        <source>Mouse control</source>
        <translation>Maussteuerung</translation>
    </message>
    <message>
        <source>Tab/Enter keys emulation</source>
        <translation>Emulation der Tasten Tab/Enter</translation>
    </message>
    <message>
        <source>Communication port (&quot;USB&quot; for Vantor and most Torvik arms; &quot;COM1&quot; to &quot;COM8&quot; for Serial Torvik arms):</source>
        <translation>Kommunikationsport („USB“ für Vantor und die meisten Torvik-Arme; „COM1“ bis „COM8“ für serielle Torvik-Arme):</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>QuendaArm calibration files (*.tab)</source>
        <translation>QuendaArm-Kalibrierdateien (*.tab)</translation>
    </message>
</context>
<context>
    <name>CQD_DialogPellixProperties</name>
    <message>
        <source>Available</source>
        <translation>Verfügbar</translation>
    </message>
    <message>
        <source>%s is not a valid number</source>
        <translation>%s ist keine gültige Zahl</translation>
    </message>
    <message>
        <source>Scanner properties</source>
        <translation>Scannereigenschaften</translation>
    </message>
    <message>
        <source> Properties </source>
        <translation> Eigenschaften </translation>
    </message>
    <message>
        <source>Model :</source>
        <translation>Modell:</translation>
    </message>
    <message>
        <source>Serial number :</source>
        <translation>Seriennummer:</translation>
    </message>
    <message>
        <source>Calibration date :</source>
        <translation>Kalibrierdatum:</translation>
    </message>
    <message>
        <source>ECU firmware version (Pecut) :</source>
        <translation>ECU-Firmwareversion (Pecut):</translation>
    </message>
    <message>
        <source>ECU firmware version (Pellix.bit) :</source>
        <translation>ECU-Firmwareversion (Pellix.bit):</translation>
    </message>
    <message>
        <source>Scanner firmware version :</source>
        <translation>Scanner-Firmwareversion:</translation>
    </message>
    <message>
        <source>w parameter :</source>
        <translation>Parameter w:</translation>
    </message>
    <message>
        <source> Parameters </source>
        <translation> Parameter </translation>
    </message>
    <message>
        <source>Display halo (working distance)</source>
        <translation>Halo anzeigen (Arbeitsabstand)</translation>
    </message>
    <message>
        <source>Allow automatic video settings</source>
        <translation>Automatische Videoeinstellungen erlauben</translation>
    </message>
    <message>
        <source>Delta :</source>
        <translation>Delta:</translation>
    </message>
    <message>
        <source>Allow continuous acquisition mode</source>
        <translation>Kontinuierliche Erfassung erlauben</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>Produktion</translation>
    </message>
</context>
<context>
    <name>CQD_DialogProperties</name>
    <message>
        <source>Simulation arm parameters</source>
        <translation>Parameter des Simulationsarms</translation>
    </message>
    <message>
        <source>Trigger duration (µs)</source>
        <translation>Triggerdauer (µs)</translation>
    </message>
    <message>
        <source>Delay between lines (ms)</source>
        <translation>Verzögerung zwischen Linien (ms)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>CQD_DialogSimulArm</name>
    <message>
        <source>Simulation Arm Buttons</source>
        <translation>Tasten des Simulationsarms</translation>
    </message>
</context>
<context>
    <name>CQD_DialogUnitProgress</name>
    <message>
        <source>Load Machine Driver</source>
        <translation>Maschinentreiber laden</translation>
    </message>
    <message>
        <source>Initializing the machine, please wait...</source>
        <translation>Die Maschine wird initialisiert, bitte warten...</translation>
    </message>
    <message>
        <source>Loading E.C.U update</source>
        <translation>E.C.U-Aktualisierung wird geladen</translation>
    </message>
    <message>
        <source>Updating E.C.U, please wait...</source>
        <translation>Die E.C.U wird aktualisiert, bitte warten...</translation>
    </message>
</context>
<context>
    <name>CQD_PxsProdDialog</name>
    <message>
        <source>Continuous video mode</source>
        <translation>Kontinuierlicher Videomodus</translation>
    </message>
    <message>
        <source>Get an image</source>
        <translation>Ein Bild holen</translation>
    </message>
    <message>
        <source>Get the ECU Trace file</source>
        <translation>Trace-Datei der ECU holen</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Modell:</translation>
    </message>
    <message>
        <source>Error: the scanner&apos;s firmware does not have the &quot;dead pixel correction&quot; feature</source>
        <translation>Fehler: Die Firmware des Scanners hat die Funktion &quot;Korrektur toter Pixel&quot; nicht</translation>
    </message>
    <message>
        <source>Error: the serial number cannot be used as a file name.</source>
        <translation>Fehler: Die Seriennummer kann nicht als Dateiname dienen.</translation>
    </message>
    <message>
        <source>Error: the unit takes at most %1 dead pixels; the list was not sent.</source>
        <translation>Fehler: Das Gerät nimmt höchstens %1 tote Pixel an; die Liste wurde nicht gesendet.</translation>
    </message>
</context>
<context>
    <name>CorvelEcu</name>
    <message>
        <source>Corvel 1st dead pixel write error!</source>
        <translation>Fehler beim 1. Schreiben der toten Pixel des Corvel!</translation>
    </message>
    <message>
        <source>Connection error with %1!
Please check that the scanner is powered and connected properly
and that it has been configured correctly with CorvelConfig.exe.</source>
        <translation>Verbindungsfehler mit dem %1!
Bitte prüfen Sie, ob der Scanner eingeschaltet und richtig angeschlossen ist
und ob er mit CorvelConfig.exe richtig konfiguriert wurde.</translation>
    </message>
    <message>
        <source>Communication problem with %1!</source>
        <translation>Kommunikationsproblem mit dem %1!</translation>
    </message>
    <message>
        <source>Corvel dead pixel write error!</source>
        <translation>Fehler beim Schreiben der toten Pixel des Corvel!</translation>
    </message>
</context>
<context>
    <name>HarlenEcu</name>
    <message>
        <source>Critical scanner connection error!</source>
        <translation>Kritischer Fehler bei der Verbindung zum Scanner!</translation>
    </message>
    <message>
        <source>Connection error with %1!
Please check that the scanner is powered and connected properly
and that it has been configured correctly with HarlenP3Config.exe.</source>
        <translation>Verbindungsfehler mit dem %1!
Bitte prüfen Sie, ob der Scanner eingeschaltet und richtig angeschlossen ist
und ob er mit HarlenP3Config.exe richtig konfiguriert wurde.</translation>
    </message>
    <message>
        <source>The selected calibration file was created the same day as the calibration recorded in the memory of the scanner!
Would you like to use the calibration file instead of the recorded calibration?</source>
        <translation>Die gewählte Kalibrierdatei wurde am selben Tag erstellt wie die im Speicher des Scanners gespeicherte Kalibrierung!
Möchten Sie die Kalibrierdatei statt der gespeicherten Kalibrierung verwenden?</translation>
    </message>
    <message>
        <source>Warning: the selected calibration file is older than the calibration recorded in the memory of the scanner!
Would you like to use the calibration file anyway?</source>
        <translation>Warnung: Die gewählte Kalibrierdatei ist älter als die im Speicher des Scanners gespeicherte Kalibrierung!
Möchten Sie die Kalibrierdatei trotzdem verwenden?</translation>
    </message>
    <message>
        <source>Warning: The selected calibration file seems to be for another scanner.
Would you like to use it instead of the calibration recorded in the memory of the scanner?</source>
        <translation>Warnung: Die gewählte Kalibrierdatei scheint zu einem anderen Scanner zu gehören.
Möchten Sie sie statt der im Speicher des Scanners gespeicherten Kalibrierung verwenden?</translation>
    </message>
    <message>
        <source>Warning: The selected calibration file seems to be for another scanner.
The calibration recorded in the memory of the scanner will be used, instead.</source>
        <translation>Warnung: Die gewählte Kalibrierdatei scheint zu einem anderen Scanner zu gehören.
Stattdessen wird die im Speicher des Scanners gespeicherte Kalibrierung verwendet.</translation>
    </message>
    <message>
        <source>Harlen calibration data error!</source>
        <translation>Fehler in den Kalibrierdaten des Harlen!</translation>
    </message>
    <message>
        <source>PellixIII calibration data error!</source>
        <translation>Fehler in den Kalibrierdaten des PellixIII!</translation>
    </message>
    <message>
        <source>Scanner calibration data error!</source>
        <translation>Fehler in den Kalibrierdaten des Scanners!</translation>
    </message>
    <message>
        <source>Harlen/PellixIII dead pixel activation error!</source>
        <translation>Fehler beim Aktivieren der toten Pixel des Harlen/PellixIII!</translation>
    </message>
</context>
<context>
    <name>NetConfig</name>
    <message>
        <source>Warning! Another network interface (&quot;%s&quot;) was configured with a similar IP address (%s).
The other interface will be reset to default to avoid conflicts.</source>
        <translation>Warnung! Eine andere Netzwerkschnittstelle („%s“) wurde mit einer ähnlichen IP-Adresse (%s) konfiguriert.
Die andere Schnittstelle wird auf die Standardwerte zurückgesetzt, um Konflikte zu vermeiden.</translation>
    </message>
    <message>
        <source>The program is going to modify your network adapter settings.
Do you want to proceed?</source>
        <translation>Das Programm ändert die Einstellungen Ihres Netzwerkadapters.
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>ERROR: Could not open Registry Key!
Please run the program as Administrator.</source>
        <translation>FEHLER: Der Registrierungsschlüssel konnte nicht geöffnet werden!
Bitte starten Sie das Programm als Administrator.</translation>
    </message>
    <message>
        <source>ERROR: Could not write the backup REG file!</source>
        <translation>FEHLER: Die REG-Sicherungsdatei konnte nicht geschrieben werden!</translation>
    </message>
    <message>
        <source>SETTINGS APPLIED SUCCESSFULLY.</source>
        <translation>EINSTELLUNGEN ERFOLGREICH ANGEWENDET.</translation>
    </message>
    <message>
        <source>

Please restart your computer to ensure that all parameters are taken into account.</source>
        <translation>

Bitte starten Sie den Computer neu, damit alle Parameter übernommen werden.</translation>
    </message>
    <message>
        <source>

If you need to restore the previous settings, double-click
on the backup file that has just been written then reboot.</source>
        <translation>

Um die vorherigen Einstellungen wiederherzustellen, doppelklicken Sie
auf die soeben geschriebene Sicherungsdatei und starten Sie dann neu.</translation>
    </message>
    <message>
        <source>ERROR: Automatic setup FAILED!
Please run the program as Administrator and retry
or apply the modifications manually.</source>
        <translation>FEHLER: Automatische Einrichtung FEHLGESCHLAGEN!
Bitte starten Sie das Programm als Administrator und versuchen Sie es erneut
oder nehmen Sie die Änderungen manuell vor.</translation>
    </message>
    <message>
        <source>Please select, in the list of %d detected interfaces, the one that will communicate with the Harlen or PellixIII.</source>
        <translation>Bitte wählen Sie in der Liste der %d erkannten Schnittstellen diejenige, die mit dem Harlen oder PellixIII kommunizieren wird.</translation>
    </message>
    <message>
        <source>

If you still encounter communication problems with the Harlen or PellixIII, please check the following:
- Update the Ethernet adapter driver (latest driver available on the manufacturer&apos;s website) then rerun HarlenP3Config;
- Disable all firewalls (your antivirus might include one) or add exceptions for Meshara.exe and QuendaServer.exe.</source>
        <translation>

Wenn weiterhin Kommunikationsprobleme mit dem Harlen oder PellixIII auftreten, prüfen Sie bitte Folgendes:
- Aktualisieren Sie den Treiber des Ethernet-Adapters (neuester Treiber auf der Website des Herstellers) und starten Sie HarlenP3Config erneut;
- Deaktivieren Sie alle Firewalls (Ihr Virenschutz kann eine enthalten) oder fügen Sie Ausnahmen für Meshara.exe und QuendaServer.exe hinzu.</translation>
    </message>
    <message>
        <source>Please select in the list of %d detected interfaces the one that will communicate with the Corvel.</source>
        <translation>Bitte wählen Sie in der Liste der %d erkannten Schnittstellen diejenige, die mit dem Corvel kommunizieren wird.</translation>
    </message>
    <message>
        <source>

If you still encounter communication problems with the Corvel, please check the following:
- Update the Ethernet adapter driver (latest driver available on the manufacturer&apos;s website) then rerun CorvelConfig;
- Disable all firewalls (your antivirus might include one) or add exceptions for Meshara.exe and QuendaServer.exe.</source>
        <translation>

Wenn weiterhin Kommunikationsprobleme mit dem Corvel auftreten, prüfen Sie bitte Folgendes:
- Aktualisieren Sie den Treiber des Ethernet-Adapters (neuester Treiber auf der Website des Herstellers) und starten Sie CorvelConfig erneut;
- Deaktivieren Sie alle Firewalls (Ihr Virenschutz kann eine enthalten) oder fügen Sie Ausnahmen für Meshara.exe und QuendaServer.exe hinzu.</translation>
    </message>
    <message>
        <source>No network interface found!</source>
        <translation>Keine Netzwerkschnittstelle gefunden!</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is not configured correctly to communicate with a Harlen or PellixIII!<byte value="xd"/>
Please apply the recommended settings or select another Ethernet interface.</source>
        <translation><byte value="xd"/>
Die Ethernet-Schnittstelle ist nicht richtig für die Kommunikation mit einem Harlen oder PellixIII konfiguriert!<byte value="xd"/>
Bitte wenden Sie die empfohlenen Einstellungen an oder wählen Sie eine andere Ethernet-Schnittstelle.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is not configured correctly to communicate with the Corvel!<byte value="xd"/>
Please apply the recommended settings or select another Ethernet interface.</source>
        <translation><byte value="xd"/>
Die Ethernet-Schnittstelle ist nicht richtig für die Kommunikation mit dem Corvel konfiguriert!<byte value="xd"/>
Bitte wenden Sie die empfohlenen Einstellungen an oder wählen Sie eine andere Ethernet-Schnittstelle.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is configured correctly.</source>
        <translation><byte value="xd"/>
Die Ethernet-Schnittstelle ist richtig konfiguriert.</translation>
    </message>
    <message>
        <source>Identifier (Expected value): Current value<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Bezeichner (erwarteter Wert): aktueller Wert<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Device driver (*): %s<byte value="xd"/>
</source>
        <translation>Gerätetreiber (*): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Connection name (*): %s<byte value="xd"/>
</source>
        <translation>Verbindungsname (*): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>IP address (%s.*): %s<byte value="xd"/>
</source>
        <translation>IP-Adresse (%s.*): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>SubNet Mask (255.255.255.0): %s<byte value="xd"/>
</source>
        <translation>Subnetzmaske (255.255.255.0): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Windows Firewall for Public Network (Disabled): %s<byte value="xd"/>
</source>
        <translation>Windows-Firewall für öffentliche Netzwerke (deaktiviert): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>deaktiviert</translation>
    </message>
    <message>
        <source>ERROR: Could not open Registry Key!<byte value="xd"/>
</source>
        <translation>FEHLER: Der Registrierungsschlüssel konnte nicht geöffnet werden!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Speed/Duplex (0 &lt;=&gt; Auto): %s<byte value="xd"/>
</source>
        <translation>Geschwindigkeit/Duplex (0 &lt;=&gt; Auto): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Speed/Duplex (2 &lt;=&gt; 10Mbps/FullDuplex): %s<byte value="xd"/>
</source>
        <translation>Geschwindigkeit/Duplex (2 &lt;=&gt; 10Mbps/FullDuplex): %s<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>PellixEcu</name>
    <message>
        <source>File received: %1</source>
        <translation>Datei empfangen: %1</translation>
    </message>
    <message>
        <source>ECU.LOG: write error, the connection log is off</source>
        <translation>ECU.LOG: Schreibfehler, das Verbindungsprotokoll ist ausgeschaltet</translation>
    </message>
    <message>
        <source>Connection error code -1 (SOCKET_ERROR or INVALID_SOCKET)</source>
        <translation>Verbindungsfehler Code -1 (SOCKET_ERROR oder INVALID_SOCKET)</translation>
    </message>
    <message>
        <source>Error: Connecting to %1.</source>
        <translation>Fehler: Verbindung zu %1 fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Cannot connect to %1 on port %2</source>
        <translation>Keine Verbindung zu %1 an Port %2 möglich</translation>
    </message>
</context>
<context>
    <name>QDQuendaArm</name>
    <message>
        <source>Measurements are currently set to be in the Tracker&apos;s coordinate system.
Would you like to continue measuring in that coordinate system?
If you press &quot;No&quot;, measurements will switch to the coordinate system of the arm.</source>
        <translation>Die Messungen erfolgen derzeit im Koordinatensystem des Trackers.
Möchten Sie in diesem Koordinatensystem weiter messen?
Wenn Sie „Nein“ drücken, wechseln die Messungen in das Koordinatensystem des Arms.</translation>
    </message>
    <message>
        <source>The arm driver applies the tracker transform of &quot;TrackerInfo.txt&quot; itself: the measurements are in the tracker&apos;s coordinate system, not the arm&apos;s.</source>
        <translation>Der Armtreiber wendet die Tracker-Transformation aus „TrackerInfo.txt“ selbst an: Die Messungen sind im Koordinatensystem des Trackers, nicht des Arms.</translation>
    </message>
    <message>
        <source>Unable to connect to the arm.</source>
        <translation>Keine Verbindung zum Arm möglich.</translation>
    </message>
    <message>
        <source>Unable to read arm parameters.
Please check the TAB calibration file.</source>
        <translation>Die Armparameter konnten nicht gelesen werden.
Bitte prüfen Sie die TAB-Kalibrierdatei.</translation>
    </message>
    <message>
        <source>Error: The selected TAB file does not match the detected arm model!</source>
        <translation>Fehler: Die gewählte TAB-Datei passt nicht zum erkannten Armmodell!</translation>
    </message>
    <message>
        <source>Warning: wrong S/N! The selected TAB file is for another arm.</source>
        <translation>Warnung: falsche Seriennummer! Die gewählte TAB-Datei gehört zu einem anderen Arm.</translation>
    </message>
    <message>
        <source>Your QuendaArm driver is too old. Please update it.</source>
        <translation>Ihr QuendaArm-Treiber ist zu alt. Bitte aktualisieren Sie ihn.</translation>
    </message>
    <message>
        <source>Unable to load library &quot;%1&quot;.
Please check that a recent QuendaArm driver is installed.
Version 4.4.6.4 or higher is highly recommended.
Or edit &quot;%2&quot;.
</source>
        <translation>Die Bibliothek „%1“ konnte nicht geladen werden.
Bitte prüfen Sie, ob ein aktueller QuendaArm-Treiber installiert ist.
Version 4.4.6.4 oder höher wird dringend empfohlen.
Oder bearbeiten Sie „%2“.
</translation>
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
</context>
<context>
    <name>QuendaServer</name>
    <message>
        <source>Failed to load libQuendaCore.so: %1</source>
        <translation>libQuendaCore.so konnte nicht geladen werden: %1</translation>
    </message>
    <message>
        <source>Socket error!</source>
        <translation>Socket-Fehler!</translation>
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
        <translation>Der Lausch-Socket konnte nicht erstellt werden (Port %u): Fehler %d.
Bitte prüfen Sie Folgendes:
- Beenden Sie im Task-Manager alle Instanzen von QuendaServer.exe
  (alias „Quenda Toolkit Server“) und starten Sie die Anwendung neu.
- Besteht das Problem weiter, fügen Sie für QuendaServer.exe
  eine Ausnahme in Ihrer Firewall hinzu (Windows-Firewall oder Virenschutz).
- Hilft keine dieser Lösungen, öffnen Sie eine
  Eingabeaufforderung und führen Sie „netstat -a -n -b -p TCP“ aus.
  Prüfen Sie, dass keine lokale Adresse auf „:%u“ endet.
  Wird Port %u bereits von einem anderen Prozess verwendet,
  beenden Sie ihn oder stellen Sie in QuendaServer.ini einen freien Port ein.</translation>
    </message>
    <message>
        <source>Failed to listen: unknown address </source>
        <translation>Lauschen fehlgeschlagen: unbekannte Adresse </translation>
    </message>
</context>
<context>
    <name>ScannerWindows</name>
    <message>
        <source>FPGA Version:</source>
        <translation>FPGA-Version:</translation>
    </message>
    <message>
        <source>Firmware Version:</source>
        <translation>Firmwareversion:</translation>
    </message>
</context>
<context>
    <name>Trackmate</name>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>The tracker&apos;s library could not be loaded!</source>
        <translation>Die Bibliothek des Trackers konnte nicht geladen werden!</translation>
    </message>
    <message>
        <source>Connect Tracker</source>
        <translation>Tracker verbinden</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Verbindung wird getrennt...</translation>
    </message>
    <message>
        <source>Disconnect Tracker</source>
        <translation>Tracker trennen</translation>
    </message>
    <message>
        <source>Measurement Failed - error code = %d</source>
        <translation>Messung fehlgeschlagen - Fehlercode = %d</translation>
    </message>
    <message>
        <source>SMR collection complete. Please close the Camera window.

Remark: You will be asked whether you want to save some settings.
The answer does not matter.</source>
        <translation>SMR-Erfassung abgeschlossen. Bitte schließen Sie das Camera-Fenster.

Hinweis: Sie werden gefragt, ob Sie einige Einstellungen speichern möchten.
Die Antwort spielt keine Rolle.</translation>
    </message>
    <message>
        <source>Warning: %d SMRs have been detected while only %d were expected!
Would you like to increase the number of SMRs?
(Otherwise, please remove the unwanted SMR then retry)</source>
        <translation>Warnung: %d SMRs wurden erkannt, erwartet waren nur %d!
Möchten Sie die Anzahl der SMRs erhöhen?
(Andernfalls entfernen Sie bitte den überzähligen SMR und versuchen es erneut)</translation>
    </message>
    <message>
        <source>Error: %d SMRs have been detected for an expected maximum of %d!
Please remove the unwanted SMRs then retry.</source>
        <translation>Fehler: %d SMRs wurden erkannt, erwartet waren höchstens %d!
Bitte entfernen Sie die überzähligen SMRs und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Error: Only %d out of %d SMRs have been detected!
Please check that all SMRs are oriented towards the tracker and retry.</source>
        <translation>Fehler: Nur %d von %d SMRs wurden erkannt!
Bitte prüfen Sie, dass alle SMRs zum Tracker ausgerichtet sind, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Measurement failed, make sure that the SMR is well oriented.</source>
        <translation>Messung fehlgeschlagen, prüfen Sie, dass der SMR richtig ausgerichtet ist.</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>Anleitung</translation>
    </message>
    <message>
        <source>Connect Arm</source>
        <translation>Arm verbinden</translation>
    </message>
    <message>
        <source>Probes</source>
        <translation>Taster</translation>
    </message>
    <message>
        <source>Arm Properties</source>
        <translation>Arm-Eigenschaften</translation>
    </message>
    <message>
        <source>Clear current SMR</source>
        <translation>Aktuellen SMR löschen</translation>
    </message>
    <message>
        <source>Clear all SMRs</source>
        <translation>Alle SMRs löschen</translation>
    </message>
    <message>
        <source>Diameter:</source>
        <translation>Durchmesser:</translation>
    </message>
    <message>
        <source>Std. dev.:</source>
        <translation>Std.-Abw.:</translation>
    </message>
    <message>
        <source>Probe each of the four SMRs, in any order, with at least four points using the main arm button.
Switch to the next SMR with the auxiliary arm button.
When the measured diameter is wrong or the standard deviation too high, switch back to that SMR, clear it and measure it again.
When all four SMRs are probed, continue on the &quot;API-Tracker&quot; or &quot;Transform&quot; page.</source>
        <translation>Tasten Sie jeden der vier SMRs in beliebiger Reihenfolge mit mindestens vier Punkten über die Haupttaste des Arms an.
Wechseln Sie mit der Zusatztaste des Arms zum nächsten SMR.
Ist der gemessene Durchmesser falsch oder die Standardabweichung zu hoch, wechseln Sie zurück zu diesem SMR, löschen Sie ihn und messen Sie ihn neu.
Sind alle vier SMRs angetastet, fahren Sie auf der Seite „API-Tracker“ oder „Transform“ fort.</translation>
    </message>
    <message>
        <source>Open Camera</source>
        <translation>Kamera öffnen</translation>
    </message>
    <message>
        <source>Measure next SMR</source>
        <translation>Nächsten SMR messen</translation>
    </message>
    <message>
        <source>Clear all</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>1. Choose the model, with an SMR in the tracker&apos;s home, and press &quot;Connect Tracker&quot;.</source>
        <translation>1. Wählen Sie das Modell, mit einem SMR in der Ausgangsposition des Trackers, und drücken Sie „Tracker verbinden“.</translation>
    </message>
    <message>
        <source>2. Wait for the tracker to aim at its home, press &quot;Open Camera&quot;, then &quot;Start Video&quot;.</source>
        <translation>2. Warten Sie, bis der Tracker seine Ausgangsposition anvisiert, drücken Sie „Kamera öffnen“ und dann „Start Video“.</translation>
    </message>
    <message>
        <source>3. Set the &quot;Jog Step&quot;.</source>
        <translation>3. Stellen Sie den „Jog Step“ ein.</translation>
    </message>
    <message>
        <source>4. Jog the camera until all SMRs are visible.</source>
        <translation>4. Bewegen Sie die Kamera, bis alle SMRs sichtbar sind.</translation>
    </message>
    <message>
        <source>5. Check &quot;Enable IVision&quot;, then &quot;Multiple SMR&quot;, and press &quot;Start&quot;.</source>
        <translation>5. Aktivieren Sie „Enable IVision“, dann „Multiple SMR“, und drücken Sie „Start“.</translation>
    </message>
    <message>
        <source>6. Wait for the collection to end and close the Camera window.</source>
        <translation>6. Warten Sie das Ende der Erfassung ab und schließen Sie das Camera-Fenster.</translation>
    </message>
    <message>
        <source>7. Press &quot;Disconnect Tracker&quot; and switch to the &quot;Transform&quot; page.</source>
        <translation>7. Drücken Sie „Tracker trennen“ und wechseln Sie zur Seite „Transform“.</translation>
    </message>
    <message>
        <source>If something went wrong, press &quot;Disconnect Tracker&quot; and start again.</source>
        <translation>Wenn etwas schiefgeht, drücken Sie „Tracker trennen“ und beginnen Sie von vorn.</translation>
    </message>
    <message>
        <source>2. Wait for the tracker to aim at its home, then choose the number of SMRs.</source>
        <translation>2. Warten Sie, bis der Tracker seine Ausgangsposition anvisiert, und wählen Sie dann die Anzahl der SMRs.</translation>
    </message>
    <message>
        <source>3. Make the tracker follow an SMR and put it on the arm&apos;s SMR support.</source>
        <translation>3. Lassen Sie den Tracker einem SMR folgen und setzen Sie diesen auf die SMR-Halterung des Arms.</translation>
    </message>
    <message>
        <source>4. Press &quot;Measure next SMR&quot; and wait for the tracker&apos;s green light to stop flashing.</source>
        <translation>4. Drücken Sie „Nächsten SMR messen“ und warten Sie, bis das grüne Licht des Trackers nicht mehr blinkt.</translation>
    </message>
    <message>
        <source>5. Repeat until all fields are filled.</source>
        <translation>5. Wiederholen Sie dies, bis alle Felder ausgefüllt sind.</translation>
    </message>
    <message>
        <source>6. Press &quot;Disconnect Tracker&quot;.</source>
        <translation>6. Drücken Sie „Tracker trennen“.</translation>
    </message>
    <message>
        <source>7. Switch to the &quot;Transform&quot; page.</source>
        <translation>7. Wechseln Sie zur Seite „Transform“.</translation>
    </message>
    <message>
        <source>Probed SMR locations in coordinate system of the ARM</source>
        <translation>Angetastete SMR-Positionen im Koordinatensystem des ARMS</translation>
    </message>
    <message>
        <source>Detected SMR locations in the coordinate system of the TRACKER</source>
        <translation>Erkannte SMR-Positionen im Koordinatensystem des TRACKERS</translation>
    </message>
    <message>
        <source>Computed transform from Arm to Tracker coordinate system</source>
        <translation>Berechnete Transformation vom Arm- ins Tracker-Koordinatensystem</translation>
    </message>
    <message>
        <source>Activation</source>
        <translation>Aktivierung</translation>
    </message>
    <message>
        <source>Enable
Transform</source>
        <translation>Transformation
aktivieren</translation>
    </message>
    <message>
        <source>Save / Apply</source>
        <translation>Speichern / Anwenden</translation>
    </message>
    <message>
        <source>Enabling the computed transform, will perform all subsequent measurements with a Quenda arm (in Meshara or a Quenda plug-in) in the coordinate system of the tracker instead of the arm.</source>
        <translation>Ist die berechnete Transformation aktiviert, erfolgen alle weiteren Messungen mit einem Quenda-Arm (in Meshara oder einem Quenda-Plug-in) im Koordinatensystem des Trackers statt des Arms.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Failed to connect Quenda Arm: the arm plug-in QDQuendaArm could not be loaded (missing, or without the functions the page needs).</source>
        <translation>Verbindung zum Quenda-Arm fehlgeschlagen: Das Arm-Plug-in QDQuendaArm konnte nicht geladen werden (fehlt oder ohne die Funktionen, die die Seite braucht).</translation>
    </message>
    <message>
        <source>Failed to initialize Quenda Arm</source>
        <translation>Initialisierung des Quenda-Arms fehlgeschlagen</translation>
    </message>
    <message>
        <source>Disconnect Arm</source>
        <translation>Arm trennen</translation>
    </message>
    <message>
        <source>[SMR A%d] Probed points: %u</source>
        <translation>[SMR A%d] Angetastete Punkte: %u</translation>
    </message>
    <message>
        <source>[SMR A%d] Probed points: 0</source>
        <translation>[SMR A%d] Angetastete Punkte: 0</translation>
    </message>
    <message>
        <source>This tool requires a Quenda arm and an API tracker.

It computes the transform from the coordinate system of the arm to the coordinate system of the tracker, from three or four SMRs fixed to the base of the arm and measured with both instruments.</source>
        <translation>Dieses Werkzeug benötigt einen Quenda-Arm und einen API-Tracker.

Es berechnet die Transformation vom Koordinatensystem des Arms in das des Trackers aus drei oder vier SMRs, die am Sockel des Arms befestigt und mit beiden Instrumenten gemessen werden.</translation>
    </message>
    <message>
        <source>Step 1: probe the three or four SMRs with the arm on the &quot;QuendaArm&quot; page.

Step 2: detect the same SMRs with the tracker on the &quot;API-Tracker&quot; page (to be redone every time the arm is moved).

Step 3: compute and apply the transform on the &quot;Transform&quot; page.</source>
        <translation>Schritt 1: Tasten Sie die drei oder vier SMRs mit dem Arm auf der Seite „QuendaArm“ an.

Schritt 2: Erfassen Sie dieselben SMRs mit dem Tracker auf der Seite „API-Tracker“ (nach jedem Versetzen des Arms zu wiederholen).

Schritt 3: Berechnen und übernehmen Sie die Transformation auf der Seite „Transform“.</translation>
    </message>
    <message>
        <source>Modifications have not been saved.

Would you like to save them?</source>
        <translation>Die Änderungen wurden nicht gespeichert.

Möchten Sie sie speichern?</translation>
    </message>
    <message>
        <source>Failed to save data! Quit without saving?</source>
        <translation>Daten konnten nicht gespeichert werden! Ohne Speichern beenden?</translation>
    </message>
    <message>
        <source>Failed to connect Quenda Arm (the arm plug-in answered %1): check that the arm is switched on and connected, and its port and calibration in the arm&apos;s properties.</source>
        <translation>Verbindung zum Quenda-Arm fehlgeschlagen (das Arm-Plug-in antwortete %1): Prüfen Sie, dass der Arm eingeschaltet und angeschlossen ist, sowie seinen Port und seine Kalibrierung in den Eigenschaften des Arms.</translation>
    </message>
    <message>
        <source>Failed to save data to &quot;%1&quot;!</source>
        <translation>Daten konnten nicht in „%1“ gespeichert werden!</translation>
    </message>
    <message>
        <source>Modifications have not been saved but the transform could not be computed from the current data.

The returned error is: &quot;%1&quot;

Would you like to save them anyway?</source>
        <translation>Die Änderungen wurden nicht gespeichert, aber die Transformation konnte aus den aktuellen Daten nicht berechnet werden.

Der gemeldete Fehler lautet: „%1“

Möchten Sie sie trotzdem speichern?</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
</TS>
