<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
    <context>
        <name>CBriselVideoSetupDialog</name>
        <message>
            <source>Threshold A:</source>
            <translation>Soglia A:</translation>
        </message>
        <message>
            <source>Threshold B:</source>
            <translation>Soglia B:</translation>
        </message>
        <message>
            <source>Link</source>
            <translation>Collega</translation>
        </message>
        <message>
            <source>Cameras</source>
            <translation>Telecamere</translation>
        </message>
    </context>
    <context>
        <name>CCorvelPropertiesDialog</name>
        <message>
            <source>Scanner properties</source>
            <translation>Proprietà dello scanner</translation>
        </message>
    </context>
    <context>
        <name>CFictorPropertiesDialog</name>
        <message>
            <source>Scanner properties</source>
            <translation>Proprietà dello scanner</translation>
        </message>
        <message>
            <source> Properties </source>
            <translation> Proprietà </translation>
        </message>
        <message>
            <source>Model:</source>
            <translation>Modello:</translation>
        </message>
        <message>
            <source>Serial Number:</source>
            <translation>Numero di serie:</translation>
        </message>
    </context>
    <context>
        <name>CHDRDlg</name>
        <message>
            <source>High Dynamic Range</source>
            <translation>Alta gamma dinamica (HDR)</translation>
        </message>
        <message>
            <source>Mode :</source>
            <translation>Modalità:</translation>
        </message>
        <message>
            <source>Exposure time (register - µs):</source>
            <translation>Tempo di esposizione (registro - µs):</translation>
        </message>
        <message>
            <source>Slopes :</source>
            <translation>Pendenze:</translation>
        </message>
        <message>
            <source>KneePoint 1 (&lt; KneePoint2)</source>
            <translation>Punto di ginocchio 1 (&lt; punto 2)</translation>
        </message>
        <message>
            <source>KneePoint 2 (&lt; ExposureTime)</source>
            <translation>Punto di ginocchio 2 (&lt; tempo di esposizione)</translation>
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
            <translation>Imposta valore HDR grezzo</translation>
        </message>
        <message>
            <source>Annuler</source>
            <translation>Annulla</translation>
        </message>
        <message>
            <source>Internal</source>
            <translation>Interno</translation>
        </message>
        <message>
            <source>External</source>
            <translation>Esterno</translation>
        </message>
    </context>
    <context>
        <name>CQDBXSApp</name>
        <message>
            <source>The sensor does not match the calibration file! Please check the calibration file.</source>
            <translation>Il sensore non corrisponde al file di calibrazione! Verificare il file di calibrazione.</translation>
        </message>
        <message>
            <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
            <translation>Errore! Lo scanner non è collegato correttamente al controller. Spegnere il controller e verificare il collegamento dello scanner prima di riavviare il software.</translation>
        </message>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>Nessuna risposta dalla E.C.U
Il processo in corso è stato chiuso.

Verificare lo stato della E.C.U e premere OK per continuare</translation>
        </message>
        <message>
            <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
            <translation>Impossibile connettersi alla ECU.
Verificare il collegamento e fare clic su Riprova.</translation>
        </message>
        <message>
            <source>Brisel properties</source>
            <translation>Proprietà Brisel</translation>
        </message>
    </context>
    <context>
        <name>CQDCorvelApp</name>
        <message>
            <source>QDNDIShared.dll is not valid!</source>
            <translation>QDNDIShared.dll non è valido!</translation>
        </message>
    </context>
    <context>
        <name>CQDHarlenApp</name>
        <message>
            <source>QDNDIShared.dll is not valid!</source>
            <translation>QDNDIShared.dll non è valido!</translation>
        </message>
        <message>
            <source>Message</source>
            <translation>Messaggio</translation>
        </message>
        <message>
            <source>No response from the Scanner
The current process has been closed.

Verify the state of the scanner then press OK to continue</source>
            <translation>Nessuna risposta dallo scanner
Il processo in corso è stato chiuso.

Verificare lo stato dello scanner e premere OK per continuare</translation>
        </message>
        <message>
            <source>Can not connect the scanner.
Check the connection and click on Retry.</source>
            <translation>Impossibile connettersi allo scanner.
Verificare il collegamento e fare clic su Riprova.</translation>
        </message>
    </context>
    <context>
        <name>CQDPXIIApp</name>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>Nessuna risposta dalla E.C.U
Il processo in corso è stato chiuso.

Verificare lo stato della E.C.U e premere OK per continuare</translation>
        </message>
        <message>
            <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
            <translation>Impossibile connettersi alla ECU.
Verificare il collegamento e fare clic su Riprova.</translation>
        </message>
        <message>
            <source>PellixII properties</source>
            <translation>Proprietà PellixII</translation>
        </message>
    </context>
    <context>
        <name>CQDPXSApp</name>
        <message>
            <source>Can not connect the ECU.
Check the connection and press Retry.</source>
            <translation>Impossibile connettersi alla ECU.
Verificare il collegamento e premere Riprova.</translation>
        </message>
        <message>
            <source>Error! A newer version of the E.C.U. firmware (at least %04d) than the one you have (%04d) is needed.</source>
            <translation>Errore! È necessaria una versione del firmware della E.C.U. (almeno %04d) più recente di quella installata (%04d).</translation>
        </message>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>Nessuna risposta dalla E.C.U
Il processo in corso è stato chiuso.

Verificare lo stato della E.C.U e premere OK per continuare</translation>
        </message>
        <message>
            <source>More than one E.C.U release  found in directory :
%hs
</source>
            <translation>Trovata più di una versione della E.C.U nella cartella:
%hs
</translation>
        </message>
        <message>
            <source>Warning! It is recommended to have your scanner recalibrated every year for optimal digitization results.</source>
            <translation>Attenzione! Si consiglia di far ricalibrare lo scanner ogni anno per risultati di digitalizzazione ottimali.</translation>
        </message>
    </context>
    <context>
        <name>CQD_CmdDriver</name>
        <message>
            <source>Can not connect the ECU.
Check the connection and press Retry.</source>
            <translation>Impossibile connettersi alla ECU.
Verificare il collegamento e premere Riprova.</translation>
        </message>
        <message>
            <source>Driver %hs is already installed.
Do you want to re-install it?</source>
            <translation>Il driver %hs è già installato.
Reinstallarlo?</translation>
        </message>
        <message>
            <source>Driver directory not defined for machine %hs</source>
            <translation>Cartella del driver non definita per la macchina %hs</translation>
        </message>
        <message>
            <source>The driver directory "%hs" is not a folder name.</source>
            <translation>La cartella del driver "%hs" non è un nome di cartella.</translation>
        </message>
        <message>
            <source>Unable to find the driver in directory :
%hs\%hs
</source>
            <translation>Impossibile trovare il driver nella cartella:
%hs\%hs
</translation>
        </message>
        <message>
            <source>More than one driver found in directory :
%hs\%hs
</source>
            <translation>Trovato più di un driver nella cartella:
%hs\%hs
</translation>
        </message>
        <message>
            <source>Unable to find the file parameters for the driver in directory :
%hs\%hs
</source>
            <translation>Impossibile trovare il file dei parametri del driver nella cartella:
%hs\%hs
</translation>
        </message>
        <message>
            <source>The machine record names an axis channel beyond 0 to 7.</source>
            <translation>Il record macchina indica un canale d'asse fuori da 0 a 7.</translation>
        </message>
        <message>
            <source>Error during the installation procedure</source>
            <translation>Errore durante la procedura di installazione</translation>
        </message>
    </context>
    <context>
        <name>CQD_DialogPellixProperties</name>
        <message>
            <source>Available</source>
            <translation>Disponibile</translation>
        </message>
        <message>
            <source>%s is not a valid number</source>
            <translation>%s non è un numero valido</translation>
        </message>
        <message>
            <source>Scanner properties</source>
            <translation>Proprietà dello scanner</translation>
        </message>
        <message>
            <source> Properties </source>
            <translation> Proprietà </translation>
        </message>
        <message>
            <source>Model :</source>
            <translation>Modello:</translation>
        </message>
        <message>
            <source>Serial number :</source>
            <translation>Numero di serie:</translation>
        </message>
        <message>
            <source>Calibration date :</source>
            <translation>Data di calibrazione:</translation>
        </message>
        <message>
            <source>ECU firmware version (Pecut) :</source>
            <translation>Versione firmware ECU (Pecut):</translation>
        </message>
        <message>
            <source>ECU firmware version (Pellix.bit) :</source>
            <translation>Versione firmware ECU (Pellix.bit):</translation>
        </message>
        <message>
            <source>Scanner firmware version :</source>
            <translation>Versione firmware scanner:</translation>
        </message>
        <message>
            <source>w parameter :</source>
            <translation>Parametro w:</translation>
        </message>
        <message>
            <source> Parameters </source>
            <translation> Parametri </translation>
        </message>
        <message>
            <source>Display halo (working distance)</source>
            <translation>Mostra alone (distanza di lavoro)</translation>
        </message>
        <message>
            <source>Allow automatic video settings</source>
            <translation>Consenti impostazioni video automatiche</translation>
        </message>
        <message>
            <source>Delta :</source>
            <translation>Delta:</translation>
        </message>
        <message>
            <source>Allow continuous acquisition mode</source>
            <translation>Consenti modalità di acquisizione continua</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annulla</translation>
        </message>
        <message>
            <source>Production</source>
            <translation>Produzione</translation>
        </message>
    </context>
    <context>
        <name>CQD_DialogUnitProgress</name>
        <message>
            <source>Load Machine Driver</source>
            <translation>Caricamento driver macchina</translation>
        </message>
        <message>
            <source>Initializing the machine, please wait...</source>
            <translation>Inizializzazione della macchina, attendere...</translation>
        </message>
        <message>
            <source>Loading E.C.U update</source>
            <translation>Caricamento aggiornamento E.C.U</translation>
        </message>
        <message>
            <source>Updating E.C.U, please wait...</source>
            <translation>Aggiornamento della E.C.U, attendere...</translation>
        </message>
    </context>
    <context>
        <name>QuendaServer</name>
        <message>
            <source>Failed to load libQuendaCore.so: %1</source>
            <translation>Impossibile caricare libQuendaCore.so: %1</translation>
        </message>
        <message>
            <source>Socket error!</source>
            <translation>Errore del socket!</translation>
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
            <translation>Impossibile creare il socket di ascolto (porta %u): errore %d.
Verificare quanto segue:
- In Gestione attività, terminare tutte le istanze di QuendaServer.exe
  (detto anche "Quenda Toolkit Server") e riavviare l'applicazione.
- Se il problema persiste, aggiungere un'eccezione per QuendaServer.exe
  nel firewall (Windows Firewall o antivirus).
- Se nessuna di queste soluzioni funziona, aprire un prompt
  dei comandi ed eseguire il comando "netstat -a -n -b -p TCP"
  Verificare che nessun indirizzo locale termini con ":%u".
  Se la porta %u è già usata da un altro processo,
  terminarlo o modificare QuendaServer.ini impostando una porta libera.</translation>
        </message>
        <message>
            <source>Failed to listen: unknown address </source>
            <translation>Impossibile mettersi in ascolto: indirizzo sconosciuto </translation>
        </message>
    </context>
    <context>
        <name>ScannerWindows</name>
        <message>
            <source>FPGA Version:</source>
            <translation>Versione FPGA:</translation>
        </message>
        <message>
            <source>Firmware Version:</source>
            <translation>Versione firmware:</translation>
        </message>
    </context>
</TS>
