<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>ArmToTrackerTransform</name>
    <message>
        <source>The numbers of tracker points (%d) and arm points (%d) do not match.</source>
        <translation>Il numero di punti del tracker (%d) e quello dei punti del braccio (%d) non corrispondono.</translation>
    </message>
    <message>
        <source>Not enough tracker points. Only %d were found while at least %d are needed.</source>
        <translation>Punti del tracker insufficienti. Ne sono stati trovati solo %d, ne servono almeno %d.</translation>
    </message>
    <message>
        <source>Too many tracker points. %d were found while no more than %d are needed.</source>
        <translation>Troppi punti del tracker. Ne sono stati trovati %d, ne servono al massimo %d.</translation>
    </message>
    <message>
        <source>Not enough arm points. Only %d were found while at least %d are needed.</source>
        <translation>Punti del braccio insufficienti. Ne sono stati trovati solo %d, ne servono almeno %d.</translation>
    </message>
    <message>
        <source>Too many arm points. %d were found while no more than %d are needed.</source>
        <translation>Troppi punti del braccio. Ne sono stati trovati %d, ne servono al massimo %d.</translation>
    </message>
    <message>
        <source>The probed points do not match with the tracked points.</source>
        <translation>I punti tastati non corrispondono ai punti tracciati.</translation>
    </message>
    <message>
        <source>At least two couples of SMRs have approximately the same distance.</source>
        <translation>Almeno due coppie di SMR hanno all&apos;incirca la stessa distanza.</translation>
    </message>
    <message>
        <source>Computation failed. Some points may not have been measured correctly.</source>
        <translation>Calcolo non riuscito. Alcuni punti potrebbero non essere stati misurati correttamente.</translation>
    </message>
    <message>
        <source>Computation succeeded. Best SMRs are {%d,%d,%d} with average deviation of %.3f mm.</source>
        <translation>Calcolo riuscito. I migliori SMR sono {%d,%d,%d} con uno scostamento medio di %.3f mm.</translation>
    </message>
</context>
<context>
    <name>BriselEcu</name>
    <message>
        <source>Cannot connect to Brisel!</source>
        <translation>Impossibile connettersi al Brisel!</translation>
    </message>
</context>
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
        <source>Cancel</source>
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
    <name>CHarlenConfigDlg</name>
    <message>
        <source>Below is the list of the detected network interfaces:</source>
        <translation>Elenco delle interfacce di rete rilevate:</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>Backup:</source>
        <translation>Backup:</translation>
    </message>
    <message>
        <source>Apply recommended settings</source>
        <translation>Applica impostazioni consigliate</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Registry file (*.reg)</source>
        <translation>File di registro (*.reg)</translation>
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
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll non è valido!</translation>
    </message>
    <message>
        <source>The sensor does not match the calibration file! Please check the calibration file.</source>
        <translation>Il sensore non corrisponde al file di calibrazione! Verificare il file di calibrazione.</translation>
    </message>
    <message>
        <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
        <translation>Errore! Lo scanner non è collegato correttamente al controller. Spegnere il controller e verificare il collegamento dello scanner prima di avviare di nuovo il software.</translation>
    </message>
    <message>
        <source>Cannot connect to PellixII!</source>
        <translation>Impossibile connettersi al PellixII!</translation>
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
        <source>The driver directory &quot;%hs&quot; is not a folder name.</source>
        <translation>La cartella del driver &quot;%hs&quot; non è un nome di cartella.</translation>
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
        <translation>Il record macchina indica un canale d&apos;asse fuori da 0 a 7.</translation>
    </message>
    <message>
        <source>Error during the installation procedure</source>
        <translation>Errore durante la procedura di installazione</translation>
    </message>
</context>
<context>
    <name>CQD_DialogArmProperties</name>
    <message>
        <source>Quenda Arm properties...</source>
        <translation>Proprietà del braccio Quenda...</translation>
    </message>
    <message>
        <source> Calibration file </source>
        <translation> File di calibrazione </translation>
    </message>
    <message>
        <source>Use three-button Torvik arm</source>
        <translation>Usa braccio Torvik a tre pulsanti</translation>
    </message>
    <message>
        <source>Long pressure (when the arm is not used for measuring) starts:</source>
        <translation>La pressione prolungata (quando il braccio non misura) avvia:</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Niente</translation>
    </message>
    <message>
        <source>Mouse control</source>
        <translation>Controllo del mouse</translation>
    </message>
    <message>
        <source>Tab/Enter keys emulation</source>
        <translation>Emulazione tasti Tab/Invio</translation>
    </message>
    <message>
        <source>Communication port (&quot;USB&quot; for Vantor and most Torvik arms; &quot;COM1&quot; to &quot;COM8&quot; for Serial Torvik arms):</source>
        <translation>Porta di comunicazione (&quot;USB&quot; per Vantor e la maggior parte dei bracci Torvik; da &quot;COM1&quot; a &quot;COM8&quot; per i bracci Torvik seriali):</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>QuendaArm calibration files (*.tab)</source>
        <translation>File di calibrazione QuendaArm (*.tab)</translation>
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
    <name>CQD_DialogProperties</name>
    <message>
        <source>Simulation arm parameters</source>
        <translation>Parametri del braccio di simulazione</translation>
    </message>
    <message>
        <source>Trigger duration (µs)</source>
        <translation>Durata del trigger (µs)</translation>
    </message>
    <message>
        <source>Delay between lines (ms)</source>
        <translation>Ritardo tra le linee (ms)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>CQD_DialogSimulArm</name>
    <message>
        <source>Simulation Arm Buttons</source>
        <translation>Pulsanti del braccio di simulazione</translation>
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
    <name>CQD_PxsProdDialog</name>
    <message>
        <source>Continuous video mode</source>
        <translation>Modalità video continua</translation>
    </message>
    <message>
        <source>Get an image</source>
        <translation>Recupera un&apos;immagine</translation>
    </message>
    <message>
        <source>Get the ECU Trace file</source>
        <translation>Recupera il file Trace dell&apos;ECU</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Modello:</translation>
    </message>
    <message>
        <source>Error: the scanner&apos;s firmware does not have the &quot;dead pixel correction&quot; feature</source>
        <translation>Errore: il firmware dello scanner non dispone della funzione &quot;correzione dei pixel morti&quot;</translation>
    </message>
    <message>
        <source>Error: the serial number cannot be used as a file name.</source>
        <translation>Errore: il numero di serie non può essere usato come nome di file.</translation>
    </message>
    <message>
        <source>Error: the unit takes at most %1 dead pixels; the list was not sent.</source>
        <translation>Errore: l&apos;unità accetta al massimo %1 pixel morti; l&apos;elenco non è stato inviato.</translation>
    </message>
</context>
<context>
    <name>CorvelEcu</name>
    <message>
        <source>Corvel 1st dead pixel write error!</source>
        <translation>Errore alla 1ª scrittura dei pixel morti del Corvel!</translation>
    </message>
    <message>
        <source>Connection error with %1!
Please check that the scanner is powered and connected properly
and that it has been configured correctly with CorvelConfig.exe.</source>
        <translation>Errore di connessione con il %1!
Verificare che lo scanner sia alimentato e collegato correttamente
e che sia stato configurato correttamente con CorvelConfig.exe.</translation>
    </message>
    <message>
        <source>Communication problem with %1!</source>
        <translation>Problema di comunicazione con il %1!</translation>
    </message>
    <message>
        <source>Corvel dead pixel write error!</source>
        <translation>Errore di scrittura dei pixel morti del Corvel!</translation>
    </message>
</context>
<context>
    <name>HarlenEcu</name>
    <message>
        <source>Critical scanner connection error!</source>
        <translation>Errore critico di connessione dello scanner!</translation>
    </message>
    <message>
        <source>Connection error with %1!
Please check that the scanner is powered and connected properly
and that it has been configured correctly with HarlenP3Config.exe.</source>
        <translation>Errore di connessione con il %1!
Verificare che lo scanner sia alimentato e collegato correttamente
e che sia stato configurato correttamente con HarlenP3Config.exe.</translation>
    </message>
    <message>
        <source>The selected calibration file was created the same day as the calibration recorded in the memory of the scanner!
Would you like to use the calibration file instead of the recorded calibration?</source>
        <translation>Il file di calibrazione selezionato è stato creato lo stesso giorno della calibrazione registrata nella memoria dello scanner!
Usare il file di calibrazione al posto della calibrazione registrata?</translation>
    </message>
    <message>
        <source>Warning: the selected calibration file is older than the calibration recorded in the memory of the scanner!
Would you like to use the calibration file anyway?</source>
        <translation>Attenzione: il file di calibrazione selezionato è più vecchio della calibrazione registrata nella memoria dello scanner!
Usare comunque il file di calibrazione?</translation>
    </message>
    <message>
        <source>Warning: The selected calibration file seems to be for another scanner.
Would you like to use it instead of the calibration recorded in the memory of the scanner?</source>
        <translation>Attenzione: il file di calibrazione selezionato sembra essere di un altro scanner.
Usarlo al posto della calibrazione registrata nella memoria dello scanner?</translation>
    </message>
    <message>
        <source>Warning: The selected calibration file seems to be for another scanner.
The calibration recorded in the memory of the scanner will be used, instead.</source>
        <translation>Attenzione: il file di calibrazione selezionato sembra essere di un altro scanner.
Verrà usata invece la calibrazione registrata nella memoria dello scanner.</translation>
    </message>
    <message>
        <source>Harlen calibration data error!</source>
        <translation>Errore nei dati di calibrazione dell&apos;Harlen!</translation>
    </message>
    <message>
        <source>PellixIII calibration data error!</source>
        <translation>Errore nei dati di calibrazione del PellixIII!</translation>
    </message>
    <message>
        <source>Scanner calibration data error!</source>
        <translation>Errore nei dati di calibrazione dello scanner!</translation>
    </message>
    <message>
        <source>Harlen/PellixIII dead pixel activation error!</source>
        <translation>Errore di attivazione dei pixel morti dell&apos;Harlen/PellixIII!</translation>
    </message>
</context>
<context>
    <name>NetConfig</name>
    <message>
        <source>Warning! Another network interface (&quot;%s&quot;) was configured with a similar IP address (%s).
The other interface will be reset to default to avoid conflicts.</source>
        <translation>Attenzione! Un&apos;altra interfaccia di rete (&quot;%s&quot;) era configurata con un indirizzo IP simile (%s).
L&apos;altra interfaccia sarà ripristinata ai valori predefiniti per evitare conflitti.</translation>
    </message>
    <message>
        <source>The program is going to modify your network adapter settings.
Do you want to proceed?</source>
        <translation>Il programma sta per modificare le impostazioni della scheda di rete.
Continuare?</translation>
    </message>
    <message>
        <source>ERROR: Could not open Registry Key!
Please run the program as Administrator.</source>
        <translation>ERRORE: impossibile aprire la chiave di registro!
Eseguire il programma come amministratore.</translation>
    </message>
    <message>
        <source>ERROR: Could not write the backup REG file!</source>
        <translation>ERRORE: impossibile scrivere il file REG di backup!</translation>
    </message>
    <message>
        <source>SETTINGS APPLIED SUCCESSFULLY.</source>
        <translation>IMPOSTAZIONI APPLICATE CORRETTAMENTE.</translation>
    </message>
    <message>
        <source>

Please restart your computer to ensure that all parameters are taken into account.</source>
        <translation>

Riavviare il computer per rendere effettivi tutti i parametri.</translation>
    </message>
    <message>
        <source>

If you need to restore the previous settings, double-click
on the backup file that has just been written then reboot.</source>
        <translation>

Per ripristinare le impostazioni precedenti, fare doppio clic
sul file di backup appena scritto e riavviare.</translation>
    </message>
    <message>
        <source>ERROR: Automatic setup FAILED!
Please run the program as Administrator and retry
or apply the modifications manually.</source>
        <translation>ERRORE: configurazione automatica NON RIUSCITA!
Eseguire il programma come amministratore e riprovare
oppure applicare le modifiche manualmente.</translation>
    </message>
    <message>
        <source>Please select, in the list of %d detected interfaces, the one that will communicate with the Harlen or PellixIII.</source>
        <translation>Selezionare, nell&apos;elenco delle %d interfacce rilevate, quella che comunicherà con l&apos;Harlen o il PellixIII.</translation>
    </message>
    <message>
        <source>

If you still encounter communication problems with the Harlen or PellixIII, please check the following:
- Update the Ethernet adapter driver (latest driver available on the manufacturer&apos;s website) then rerun HarlenP3Config;
- Disable all firewalls (your antivirus might include one) or add exceptions for Meshara.exe and QuendaServer.exe.</source>
        <translation>

Se si riscontrano ancora problemi di comunicazione con l&apos;Harlen o il PellixIII, verificare quanto segue:
- Aggiornare il driver della scheda Ethernet (ultimo driver disponibile sul sito del produttore) e rieseguire HarlenP3Config;
- Disattivare tutti i firewall (l&apos;antivirus potrebbe includerne uno) o aggiungere eccezioni per Meshara.exe e QuendaServer.exe.</translation>
    </message>
    <message>
        <source>Please select in the list of %d detected interfaces the one that will communicate with the Corvel.</source>
        <translation>Selezionare, nell&apos;elenco delle %d interfacce rilevate, quella che comunicherà con il Corvel.</translation>
    </message>
    <message>
        <source>

If you still encounter communication problems with the Corvel, please check the following:
- Update the Ethernet adapter driver (latest driver available on the manufacturer&apos;s website) then rerun CorvelConfig;
- Disable all firewalls (your antivirus might include one) or add exceptions for Meshara.exe and QuendaServer.exe.</source>
        <translation>

Se si riscontrano ancora problemi di comunicazione con il Corvel, verificare quanto segue:
- Aggiornare il driver della scheda Ethernet (ultimo driver disponibile sul sito del produttore) e rieseguire CorvelConfig;
- Disattivare tutti i firewall (l&apos;antivirus potrebbe includerne uno) o aggiungere eccezioni per Meshara.exe e QuendaServer.exe.</translation>
    </message>
    <message>
        <source>No network interface found!</source>
        <translation>Nessuna interfaccia di rete trovata!</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is not configured correctly to communicate with a Harlen or PellixIII!<byte value="xd"/>
Please apply the recommended settings or select another Ethernet interface.</source>
        <translation><byte value="xd"/>
L&apos;interfaccia Ethernet non è configurata correttamente per comunicare con un Harlen o un PellixIII!<byte value="xd"/>
Applicare le impostazioni consigliate o selezionare un&apos;altra interfaccia Ethernet.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is not configured correctly to communicate with the Corvel!<byte value="xd"/>
Please apply the recommended settings or select another Ethernet interface.</source>
        <translation><byte value="xd"/>
L&apos;interfaccia Ethernet non è configurata correttamente per comunicare con il Corvel!<byte value="xd"/>
Applicare le impostazioni consigliate o selezionare un&apos;altra interfaccia Ethernet.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is configured correctly.</source>
        <translation><byte value="xd"/>
L&apos;interfaccia Ethernet è configurata correttamente.</translation>
    </message>
    <message>
        <source>Identifier (Expected value): Current value<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Identificatore (valore atteso): valore attuale<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Device driver (*): %s<byte value="xd"/>
</source>
        <translation>Driver del dispositivo (*): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Connection name (*): %s<byte value="xd"/>
</source>
        <translation>Nome della connessione (*): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>IP address (%s.*): %s<byte value="xd"/>
</source>
        <translation>Indirizzo IP (%s.*): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>SubNet Mask (255.255.255.0): %s<byte value="xd"/>
</source>
        <translation>Subnet mask (255.255.255.0): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Windows Firewall for Public Network (Disabled): %s<byte value="xd"/>
</source>
        <translation>Windows Firewall per la rete pubblica (disattivato): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Attivato</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>disattivato</translation>
    </message>
    <message>
        <source>ERROR: Could not open Registry Key!<byte value="xd"/>
</source>
        <translation>ERRORE: impossibile aprire la chiave del Registro!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Speed/Duplex (0 &lt;=&gt; Auto): %s<byte value="xd"/>
</source>
        <translation>Velocità/Duplex (0 &lt;=&gt; Auto): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Speed/Duplex (2 &lt;=&gt; 10Mbps/FullDuplex): %s<byte value="xd"/>
</source>
        <translation>Velocità/Duplex (2 &lt;=&gt; 10Mbps/FullDuplex): %s<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>PellixEcu</name>
    <message>
        <source>File received: %1</source>
        <translation>File ricevuto: %1</translation>
    </message>
    <message>
        <source>ECU.LOG: write error, the connection log is off</source>
        <translation>ECU.LOG: errore di scrittura, il registro della connessione è disattivato</translation>
    </message>
    <message>
        <source>Connection error code -1 (SOCKET_ERROR or INVALID_SOCKET)</source>
        <translation>Errore di connessione codice -1 (SOCKET_ERROR o INVALID_SOCKET)</translation>
    </message>
    <message>
        <source>Error: Connecting to %1.</source>
        <translation>Errore: connessione a %1 non riuscita.</translation>
    </message>
    <message>
        <source>Cannot connect to %1 on port %2</source>
        <translation>Impossibile connettersi a %1 sulla porta %2</translation>
    </message>
</context>
<context>
    <name>QDQuendaArm</name>
    <message>
        <source>Measurements are currently set to be in the Tracker&apos;s coordinate system.
Would you like to continue measuring in that coordinate system?
If you press &quot;No&quot;, measurements will switch to the coordinate system of the arm.</source>
        <translation>Le misure sono attualmente impostate nel sistema di coordinate del tracker.
Continuare a misurare in quel sistema di coordinate?
Premendo &quot;No&quot;, le misure passeranno al sistema di coordinate del braccio.</translation>
    </message>
    <message>
        <source>The arm driver applies the tracker transform of &quot;TrackerInfo.txt&quot; itself: the measurements are in the tracker&apos;s coordinate system, not the arm&apos;s.</source>
        <translation>Il driver del braccio applica da sé la trasformazione del tracker di &quot;TrackerInfo.txt&quot;: le misure sono nel sistema di coordinate del tracker, non del braccio.</translation>
    </message>
    <message>
        <source>Unable to connect to the arm.</source>
        <translation>Impossibile connettersi al braccio.</translation>
    </message>
    <message>
        <source>Unable to read arm parameters.
Please check the TAB calibration file.</source>
        <translation>Impossibile leggere i parametri del braccio.
Verificare il file di calibrazione TAB.</translation>
    </message>
    <message>
        <source>Error: The selected TAB file does not match the detected arm model!</source>
        <translation>Errore: il file TAB selezionato non corrisponde al modello di braccio rilevato!</translation>
    </message>
    <message>
        <source>Warning: wrong S/N! The selected TAB file is for another arm.</source>
        <translation>Attenzione: numero di serie errato! Il file TAB selezionato è di un altro braccio.</translation>
    </message>
    <message>
        <source>Your QuendaArm driver is too old. Please update it.</source>
        <translation>Il driver QuendaArm è troppo vecchio. Aggiornarlo.</translation>
    </message>
    <message>
        <source>Unable to load library &quot;%1&quot;.
Please check that a recent QuendaArm driver is installed.
Version 4.4.6.4 or higher is highly recommended.
Or edit &quot;%2&quot;.
</source>
        <translation>Impossibile caricare la libreria &quot;%1&quot;.
Verificare che sia installato un driver QuendaArm recente.
Si consiglia vivamente la versione 4.4.6.4 o successiva.
Oppure modificare &quot;%2&quot;.
</translation>
    </message>
</context>
<context>
    <name>QD_ProdDialog</name>
    <message>
        <source>Production functions</source>
        <translation>Funzioni di produzione</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>Numero di serie:</translation>
    </message>
    <message>
        <source>DPX detection...</source>
        <translation>Rilevamento DPX...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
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
  (aka &quot;Quenda Toolkit Server&quot;) then restart the application.
- If the problem persists, add an exception for QuendaServer.exe
  in your firewall (Windows Firewall or any antivirus).
- If none of the above solutions work, open a command line
  prompt and run command &quot;netstat -a -n -b -p TCP&quot;
  Check that no Local Address ends with &quot;:%u&quot;.
  If Port %u is already used by another process, either
  terminate it or edit QuendaServer.ini and set an unused port.</source>
        <translation>Impossibile creare il socket di ascolto (porta %u): errore %d.
Verificare quanto segue:
- In Gestione attività, terminare tutte le istanze di QuendaServer.exe
  (detto anche &quot;Quenda Toolkit Server&quot;) e riavviare l&apos;applicazione.
- Se il problema persiste, aggiungere un&apos;eccezione per QuendaServer.exe
  nel firewall (Windows Firewall o antivirus).
- Se nessuna di queste soluzioni funziona, aprire un prompt
  dei comandi ed eseguire il comando &quot;netstat -a -n -b -p TCP&quot;
  Verificare che nessun indirizzo locale termini con &quot;:%u&quot;.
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
<context>
    <name>Trackmate</name>
    <message>
        <source>Connecting...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>The tracker&apos;s library could not be loaded!</source>
        <translation>Impossibile caricare la libreria del tracker!</translation>
    </message>
    <message>
        <source>Connect Tracker</source>
        <translation>Connetti tracker</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Disconnessione...</translation>
    </message>
    <message>
        <source>Disconnect Tracker</source>
        <translation>Disconnetti tracker</translation>
    </message>
    <message>
        <source>Measurement Failed - error code = %d</source>
        <translation>Misura non riuscita - codice di errore = %d</translation>
    </message>
    <message>
        <source>SMR collection complete. Please close the Camera window.

Remark: You will be asked whether you want to save some settings.
The answer does not matter.</source>
        <translation>Raccolta degli SMR completata. Chiudere la finestra Camera.

Nota: verrà chiesto se salvare alcune impostazioni.
La risposta non ha importanza.</translation>
    </message>
    <message>
        <source>Warning: %d SMRs have been detected while only %d were expected!
Would you like to increase the number of SMRs?
(Otherwise, please remove the unwanted SMR then retry)</source>
        <translation>Attenzione: rilevati %d SMR mentre ne erano previsti solo %d!
Aumentare il numero di SMR?
(Altrimenti rimuovere l&apos;SMR in eccesso e riprovare)</translation>
    </message>
    <message>
        <source>Error: %d SMRs have been detected for an expected maximum of %d!
Please remove the unwanted SMRs then retry.</source>
        <translation>Errore: rilevati %d SMR per un massimo previsto di %d!
Rimuovere gli SMR in eccesso e riprovare.</translation>
    </message>
    <message>
        <source>Error: Only %d out of %d SMRs have been detected!
Please check that all SMRs are oriented towards the tracker and retry.</source>
        <translation>Errore: rilevati solo %d SMR su %d!
Verificare che tutti gli SMR siano orientati verso il tracker e riprovare.</translation>
    </message>
    <message>
        <source>Measurement failed, make sure that the SMR is well oriented.</source>
        <translation>Misura non riuscita, verificare che l&apos;SMR sia orientato correttamente.</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descrizione</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>Istruzioni</translation>
    </message>
    <message>
        <source>Connect Arm</source>
        <translation>Connetti braccio</translation>
    </message>
    <message>
        <source>Probes</source>
        <translation>Tastatori</translation>
    </message>
    <message>
        <source>Arm Properties</source>
        <translation>Proprietà braccio</translation>
    </message>
    <message>
        <source>Clear current SMR</source>
        <translation>Cancella SMR corrente</translation>
    </message>
    <message>
        <source>Clear all SMRs</source>
        <translation>Cancella tutti gli SMR</translation>
    </message>
    <message>
        <source>Diameter:</source>
        <translation>Diametro:</translation>
    </message>
    <message>
        <source>Std. dev.:</source>
        <translation>Dev. std.:</translation>
    </message>
    <message>
        <source>Probe each of the four SMRs, in any order, with at least four points using the main arm button.
Switch to the next SMR with the auxiliary arm button.
When the measured diameter is wrong or the standard deviation too high, switch back to that SMR, clear it and measure it again.
When all four SMRs are probed, continue on the &quot;API-Tracker&quot; or &quot;Transform&quot; page.</source>
        <translation>Tastare ciascuno dei quattro SMR, in qualsiasi ordine, con almeno quattro punti usando il pulsante principale del braccio.
Passare all&apos;SMR successivo con il pulsante ausiliario del braccio.
Se il diametro misurato è errato o la deviazione standard troppo alta, tornare a quell&apos;SMR, cancellarlo e misurarlo di nuovo.
Quando tutti e quattro gli SMR sono tastati, proseguire nella pagina &quot;API-Tracker&quot; o &quot;Transform&quot;.</translation>
    </message>
    <message>
        <source>Open Camera</source>
        <translation>Apri fotocamera</translation>
    </message>
    <message>
        <source>Measure next SMR</source>
        <translation>Misura SMR successivo</translation>
    </message>
    <message>
        <source>Clear all</source>
        <translation>Cancella tutto</translation>
    </message>
    <message>
        <source>1. Choose the model, with an SMR in the tracker&apos;s home, and press &quot;Connect Tracker&quot;.</source>
        <translation>1. Scegliere il modello, con un SMR nella posizione di riposo del tracker, e premere &quot;Connetti tracker&quot;.</translation>
    </message>
    <message>
        <source>2. Wait for the tracker to aim at its home, press &quot;Open Camera&quot;, then &quot;Start Video&quot;.</source>
        <translation>2. Attendere che il tracker punti alla posizione di riposo, premere &quot;Apri fotocamera&quot;, poi &quot;Start Video&quot;.</translation>
    </message>
    <message>
        <source>3. Set the &quot;Jog Step&quot;.</source>
        <translation>3. Impostare il &quot;Jog Step&quot;.</translation>
    </message>
    <message>
        <source>4. Jog the camera until all SMRs are visible.</source>
        <translation>4. Muovere la fotocamera finché tutti gli SMR sono visibili.</translation>
    </message>
    <message>
        <source>5. Check &quot;Enable IVision&quot;, then &quot;Multiple SMR&quot;, and press &quot;Start&quot;.</source>
        <translation>5. Selezionare &quot;Enable IVision&quot;, poi &quot;Multiple SMR&quot;, e premere &quot;Start&quot;.</translation>
    </message>
    <message>
        <source>6. Wait for the collection to end and close the Camera window.</source>
        <translation>6. Attendere la fine della raccolta e chiudere la finestra Camera.</translation>
    </message>
    <message>
        <source>7. Press &quot;Disconnect Tracker&quot; and switch to the &quot;Transform&quot; page.</source>
        <translation>7. Premere &quot;Disconnetti tracker&quot; e passare alla pagina &quot;Transform&quot;.</translation>
    </message>
    <message>
        <source>If something went wrong, press &quot;Disconnect Tracker&quot; and start again.</source>
        <translation>Se qualcosa va storto, premere &quot;Disconnetti tracker&quot; e ricominciare.</translation>
    </message>
    <message>
        <source>2. Wait for the tracker to aim at its home, then choose the number of SMRs.</source>
        <translation>2. Attendere che il tracker punti alla posizione di riposo, poi scegliere il numero di SMR.</translation>
    </message>
    <message>
        <source>3. Make the tracker follow an SMR and put it on the arm&apos;s SMR support.</source>
        <translation>3. Far seguire un SMR al tracker e posarlo sul supporto SMR del braccio.</translation>
    </message>
    <message>
        <source>4. Press &quot;Measure next SMR&quot; and wait for the tracker&apos;s green light to stop flashing.</source>
        <translation>4. Premere &quot;Misura SMR successivo&quot; e attendere che la luce verde del tracker smetta di lampeggiare.</translation>
    </message>
    <message>
        <source>5. Repeat until all fields are filled.</source>
        <translation>5. Ripetere finché tutti i campi sono compilati.</translation>
    </message>
    <message>
        <source>6. Press &quot;Disconnect Tracker&quot;.</source>
        <translation>6. Premere &quot;Disconnetti tracker&quot;.</translation>
    </message>
    <message>
        <source>7. Switch to the &quot;Transform&quot; page.</source>
        <translation>7. Passare alla pagina &quot;Transform&quot;.</translation>
    </message>
    <message>
        <source>Probed SMR locations in coordinate system of the ARM</source>
        <translation>Posizioni SMR tastate nel sistema di coordinate del BRACCIO</translation>
    </message>
    <message>
        <source>Detected SMR locations in the coordinate system of the TRACKER</source>
        <translation>Posizioni SMR rilevate nel sistema di coordinate del TRACKER</translation>
    </message>
    <message>
        <source>Computed transform from Arm to Tracker coordinate system</source>
        <translation>Trasformazione calcolata dal sistema di coordinate del braccio a quello del tracker</translation>
    </message>
    <message>
        <source>Activation</source>
        <translation>Attivazione</translation>
    </message>
    <message>
        <source>Enable
Transform</source>
        <translation>Attiva
trasformazione</translation>
    </message>
    <message>
        <source>Save / Apply</source>
        <translation>Salva / Applica</translation>
    </message>
    <message>
        <source>Enabling the computed transform, will perform all subsequent measurements with a Quenda arm (in Meshara or a Quenda plug-in) in the coordinate system of the tracker instead of the arm.</source>
        <translation>Attivando la trasformazione calcolata, tutte le misure successive con un braccio Quenda (in Meshara o in un plug-in Quenda) saranno eseguite nel sistema di coordinate del tracker invece che del braccio.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Failed to connect Quenda Arm: the arm plug-in QDQuendaArm could not be loaded (missing, or without the functions the page needs).</source>
        <translation>Connessione al braccio Quenda non riuscita: impossibile caricare il plug-in del braccio QDQuendaArm (mancante o privo delle funzioni richieste dalla pagina).</translation>
    </message>
    <message>
        <source>Failed to initialize Quenda Arm</source>
        <translation>Inizializzazione del braccio Quenda non riuscita</translation>
    </message>
    <message>
        <source>Disconnect Arm</source>
        <translation>Disconnetti braccio</translation>
    </message>
    <message>
        <source>[SMR A%d] Probed points: %u</source>
        <translation>[SMR A%d] Punti tastati: %u</translation>
    </message>
    <message>
        <source>[SMR A%d] Probed points: 0</source>
        <translation>[SMR A%d] Punti tastati: 0</translation>
    </message>
    <message>
        <source>This tool requires a Quenda arm and an API tracker.

It computes the transform from the coordinate system of the arm to the coordinate system of the tracker, from three or four SMRs fixed to the base of the arm and measured with both instruments.</source>
        <translation>Questo strumento richiede un braccio Quenda e un tracker API.

Calcola la trasformazione dal sistema di coordinate del braccio a quello del tracker, a partire da tre o quattro SMR fissati alla base del braccio e misurati con entrambi gli strumenti.</translation>
    </message>
    <message>
        <source>Step 1: probe the three or four SMRs with the arm on the &quot;QuendaArm&quot; page.

Step 2: detect the same SMRs with the tracker on the &quot;API-Tracker&quot; page (to be redone every time the arm is moved).

Step 3: compute and apply the transform on the &quot;Transform&quot; page.</source>
        <translation>Passo 1: tastare i tre o quattro SMR con il braccio nella pagina &quot;QuendaArm&quot;.

Passo 2: rilevare gli stessi SMR con il tracker nella pagina &quot;API-Tracker&quot; (da ripetere ogni volta che il braccio viene spostato).

Passo 3: calcolare e applicare la trasformazione nella pagina &quot;Transform&quot;.</translation>
    </message>
    <message>
        <source>Modifications have not been saved.

Would you like to save them?</source>
        <translation>Le modifiche non sono state salvate.

Salvarle?</translation>
    </message>
    <message>
        <source>Failed to save data! Quit without saving?</source>
        <translation>Salvataggio dei dati non riuscito! Uscire senza salvare?</translation>
    </message>
    <message>
        <source>Failed to connect Quenda Arm (the arm plug-in answered %1): check that the arm is switched on and connected, and its port and calibration in the arm&apos;s properties.</source>
        <translation>Connessione al braccio Quenda non riuscita (il plug-in del braccio ha risposto %1): verificare che il braccio sia acceso e collegato, e la sua porta e calibrazione nelle proprietà del braccio.</translation>
    </message>
    <message>
        <source>Failed to save data to &quot;%1&quot;!</source>
        <translation>Impossibile salvare i dati in &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Modifications have not been saved but the transform could not be computed from the current data.

The returned error is: &quot;%1&quot;

Would you like to save them anyway?</source>
        <translation>Le modifiche non sono state salvate ma non è stato possibile calcolare la trasformazione dai dati attuali.

L&apos;errore restituito è: &quot;%1&quot;

Salvarle comunque?</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
</TS>
