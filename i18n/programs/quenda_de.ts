<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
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
            <source>Annuler</source>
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
            <source>The driver directory "%hs" is not a folder name.</source>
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
  (aka "Quenda Toolkit Server") then restart the application.
- If the problem persists, add an exception for QuendaServer.exe
  in your firewall (Windows Firewall or any antivirus).
- If none of the above solutions work, open a command line
  prompt and run command "netstat -a -n -b -p TCP"
  Check that no Local Address ends with ":%u".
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
</TS>
