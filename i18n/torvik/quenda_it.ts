<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>TorvikDriver</name>
    <message>
        <source>_point queue full: measured points are being lost</source>
        <translation>Coda dei punti piena: si stanno perdendo punti misurati</translation>
    </message>
    <message>
        <source>_communication error</source>
        <translation>Errore di comunicazione</translation>
    </message>
    <message>
        <source>_COM/USB is already open</source>
        <translation>COM/USB già aperta</translation>
    </message>
    <message>
        <source>QuendaArm Console</source>
        <translation>Console QuendaArm</translation>
    </message>
    <message>
        <source>Quenda arm: %1</source>
        <translation>Braccio Quenda: %1</translation>
    </message>
    <message>
        <source>ENCODER %1</source>
        <translation>ENCODER %1</translation>
    </message>
    <message>
        <source>_Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>QuendaArm %1</source>
        <translation>QuendaArm %1</translation>
    </message>
    <message>
        <source>_INSTALL A PROBE AND CLICK OK</source>
        <translation>INSTALLARE UN TASTATORE E PREMERE OK</translation>
    </message>
    <message>
        <source>Quenda Arm not connected (Wi-Fi)</source>
        <translation>Braccio Quenda non connesso (Wi-Fi)</translation>
    </message>
    <message>
        <source>Quenda Arm not connected</source>
        <translation>Braccio Quenda non connesso</translation>
    </message>
    <message>
        <source>_detecting...</source>
        <translation>Rilevamento...</translation>
    </message>
    <message>
        <source>Probe %1  (%2)</source>
        <translation>Tastatore %1  (%2)</translation>
    </message>
    <message>
        <source>Tab Files (*.tab)</source>
        <translation>File TAB (*.tab)</translation>
    </message>
    <message>
        <source>_Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>_Limits</source>
        <translation>Limiti</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Informazioni...</translation>
    </message>
    <message>
        <source>release %1</source>
        <translation>versione %1</translation>
    </message>
    <message>
        <source>_not loaded</source>
        <translation>non caricato</translation>
    </message>
    <message>
        <source>TAB _not loaded</source>
        <translation>TAB non caricato</translation>
    </message>
</context>
<context>
    <name>TorvikLink</name>
    <message>
        <source>_Autodetect not available on the arm</source>
        <translation>Rilevamento automatico non disponibile sul braccio</translation>
    </message>
    <message>
        <source>_Autodetect disabled for rest reset</source>
        <translation>Rilevamento automatico disattivato per il reset a riposo</translation>
    </message>
    <message>
        <source>Non posso aprire il file</source>
        <translation>Non posso aprire il file</translation>
    </message>
    <message>
        <source>Il file TAB non è corretto</source>
        <translation>Il file TAB non è corretto</translation>
    </message>
    <message>
        <source>_The TAB file isn&apos;t compatible</source>
        <translation>Il file TAB non è compatibile</translation>
    </message>
    <message>
        <source>_wireless timeout error</source>
        <translation>Errore di timeout wireless</translation>
    </message>
    <message>
        <source>_error loading mpusbapi.dll (%1)</source>
        <translation>Errore nel caricamento di mpusbapi.dll (%1)</translation>
    </message>
    <message>
        <source>_no probe</source>
        <translation>nessun tastatore</translation>
    </message>
    <message>
        <source>_error loading mpusbapi.dll (%1).

 Run the Quenda Arm Install before connecting the arm.</source>
        <translation>Errore nel caricamento di mpusbapi.dll (%1).

 Eseguire l&apos;installazione Quenda Arm prima di connettere il braccio.</translation>
    </message>
    <message>
        <source>_WlanConnect failed with error -14</source>
        <translation>WlanConnect non riuscito con errore -14</translation>
    </message>
    <message>
        <source>_TAB file not loaded</source>
        <translation>File TAB non caricato</translation>
    </message>
    <message>
        <source>_Wireless settings ( &gt; 2 ) not available in the version</source>
        <translation>Impostazioni wireless ( &gt; 2 ) non disponibili nella versione</translation>
    </message>
    <message>
        <source>_Bluetooth parameters ( &gt; 0 ) not available in the version</source>
        <translation>Parametri Bluetooth ( &gt; 0 ) non disponibili nella versione</translation>
    </message>
    <message>
        <source>_Wi-Fi parameters ( &gt; 1 ) not available in the version</source>
        <translation>Parametri Wi-Fi ( &gt; 1 ) non disponibili nella versione</translation>
    </message>
</context>
<context>
    <name>TorvikText</name>
    <message>
        <source>Contact the retailer to ask for a TAB file of the current layout.</source>
        <translation>Contattare il rivenditore per richiedere un file TAB nel formato attuale.</translation>
    </message>
    <message>
        <source>The TAB file has an old layout: it is loaded, but not every setting of this driver is in it.</source>
        <translation>Il file TAB ha un formato vecchio: viene caricato, ma non contiene tutte le impostazioni di questo driver.</translation>
    </message>
    <message>
        <source>not available.</source>
        <translation>non disponibile.</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Tensione</translation>
    </message>
    <message>
        <source>Audio alarm</source>
        <translation>Allarme acustico</translation>
    </message>
    <message>
        <source>Quenda Arm: Probes management</source>
        <translation>Braccio Quenda: gestione tastatori</translation>
    </message>
    <message>
        <source>Probe management not available</source>
        <translation>Gestione tastatori non disponibile</translation>
    </message>
    <message>
        <source>Joint limits</source>
        <translation>Limiti dei giunti</translation>
    </message>
    <message>
        <source>Power-supply connected</source>
        <translation>Alimentatore collegato</translation>
    </message>
    <message>
        <source>About QuendaArm DLL...</source>
        <translation>Informazioni su QuendaArm DLL...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>QuendaArm - Reset dialog</source>
        <translation>QuendaArm - Finestra di reset</translation>
    </message>
    <message>
        <source>Approach</source>
        <translation>Approccio</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Direzione</translation>
    </message>
    <message>
        <source>ATTENTION!
TAB file successive to DLL version;
Contact the retailer to ask for the updating.</source>
        <translation>ATTENZIONE!
File TAB successivo alla versione della DLL;
Contattare il rivenditore per l&apos;aggiornamento.</translation>
    </message>
    <message>
        <source>TAB file is not valid.</source>
        <translation>Il file TAB non è valido.</translation>
    </message>
    <message>
        <source>arm not found.</source>
        <translation>braccio non trovato.</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batteria</translation>
    </message>
    <message>
        <source>charge</source>
        <translation>carica</translation>
    </message>
    <message>
        <source>remaining</source>
        <translation>rimanente</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>non disponibile</translation>
    </message>
    <message>
        <source>Factory calibration</source>
        <translation>Calibrazione di fabbrica</translation>
    </message>
    <message>
        <source>is not the calibration of arm</source>
        <translation>non è la calibrazione del braccio</translation>
    </message>
    <message>
        <source>Temperature compensation</source>
        <translation>Compensazione della temperatura</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <translation>Attesa...</translation>
    </message>
    <message>
        <source>Probe index not correct.

The value is set to factory calibration</source>
        <translation>Indice del tastatore non corretto.

Il valore è impostato sulla calibrazione di fabbrica</translation>
    </message>
    <message>
        <source>Update the file to current version?</source>
        <translation>Aggiornare il file alla versione attuale?</translation>
    </message>
    <message>
        <source>WARNING:
TAB file previous to DLL version.</source>
        <translation>ATTENZIONE:
File TAB precedente alla versione della DLL.</translation>
    </message>
    <message>
        <source>Quenda Arm WIZARD: Reference mark dialog</source>
        <translation>Quenda Arm WIZARD: tacche di riferimento</translation>
    </message>
    <message>
        <source>Joint</source>
        <translation>Giunto</translation>
    </message>
    <message>
        <source>About QuendaArm WIZARD...</source>
        <translation>Informazioni su QuendaArm WIZARD...</translation>
    </message>
    <message>
        <source>Arm point acquisition</source>
        <translation>Acquisizione punti del braccio</translation>
    </message>
    <message>
        <source>Arm ball bar acquisition</source>
        <translation>Acquisizione barra a sfere del braccio</translation>
    </message>
    <message>
        <source>Probes management</source>
        <translation>Gestione tastatori</translation>
    </message>
    <message>
        <source>Arm must be reset with mark dialog!</source>
        <translation>Il braccio deve essere resettato con le tacche di riferimento!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Avanti</translation>
    </message>
    <message>
        <source>Bar Length</source>
        <translation>Lunghezza barra</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>Choose the parameters TAB file.</source>
        <translation>Scegliere il file TAB dei parametri.</translation>
    </message>
    <message>
        <source>TAB file is not correct.</source>
        <translation>Il file TAB non è corretto.</translation>
    </message>
    <message>
        <source>The arm has not been found.</source>
        <translation>Il braccio non è stato trovato.</translation>
    </message>
    <message>
        <source>ERROR n°</source>
        <translation>ERRORE n°</translation>
    </message>
    <message>
        <source>Reset with reference mark cancelled</source>
        <translation>Reset con tacche di riferimento annullato</translation>
    </message>
    <message>
        <source>Arm connect</source>
        <translation>Connessione braccio</translation>
    </message>
    <message>
        <source>Arm disconnect</source>
        <translation>Disconnessione braccio</translation>
    </message>
    <message>
        <source>Execute the reset procedure for the arm:
</source>
        <translation>Eseguire la procedura di reset del braccio:
</translation>
    </message>
    <message>
        <source>Communication error.</source>
        <translation>Errore di comunicazione.</translation>
    </message>
    <message>
        <source>Code version: </source>
        <translation>Versione codice: </translation>
    </message>
    <message>
        <source>Select the correct stylus</source>
        <translation>Selezionare lo stilo corretto</translation>
    </message>
    <message>
        <source>The name of the two TAB files is the same.</source>
        <translation>I due file TAB hanno lo stesso nome.</translation>
    </message>
    <message>
        <source>Stylus calibration procedure</source>
        <translation>Procedura di calibrazione dello stilo</translation>
    </message>
    <message>
        <source>New TAB file written.
 Use TAB-&gt;Change menu to load it.</source>
        <translation>Nuovo file TAB scritto.
 Usare il menu TAB-&gt;Cambia per caricarlo.</translation>
    </message>
    <message>
        <source>Change probe length</source>
        <translation>Cambia lunghezza tastatore</translation>
    </message>
    <message>
        <source>Acquisition point</source>
        <translation>Punto di acquisizione</translation>
    </message>
    <message>
        <source>Acquisition</source>
        <translation>Acquisizione</translation>
    </message>
    <message>
        <source>Points not acquired</source>
        <translation>Punti non acquisiti</translation>
    </message>
    <message>
        <source>Acquire zone</source>
        <translation>Acquisisci zona</translation>
    </message>
    <message>
        <source>points</source>
        <translation>punti</translation>
    </message>
    <message>
        <source>PLANE type</source>
        <translation>tipo PIANO</translation>
    </message>
    <message>
        <source>POINT type</source>
        <translation>tipo PUNTO</translation>
    </message>
    <message>
        <source>BAR type</source>
        <translation>tipo BARRA</translation>
    </message>
    <message>
        <source>COORD type</source>
        <translation>tipo COORD</translation>
    </message>
    <message>
        <source>RENI type</source>
        <translation>tipo RENI</translation>
    </message>
    <message>
        <source>FORK type</source>
        <translation>tipo FORCELLA</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Detected</source>
        <translation>Rilevato</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Probe diameter</source>
        <translation>Diametro tastatore</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>Calcola</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Measured sphere diameter</source>
        <translation>Diametro della sfera misurato</translation>
    </message>
    <message>
        <source>Memorize Reset </source>
        <translation>Memorizza reset </translation>
    </message>
    <message>
        <source>Use two-button probe</source>
        <translation>Usa tastatore a due pulsanti</translation>
    </message>
    <message>
        <source>New probe name</source>
        <translation>Nome del nuovo tastatore</translation>
    </message>
    <message>
        <source>Probes buffer full</source>
        <translation>Buffer dei tastatori pieno</translation>
    </message>
    <message>
        <source>Impossible to modify factory tool</source>
        <translation>Impossibile modificare l&apos;utensile di fabbrica</translation>
    </message>
    <message>
        <source>Acquire</source>
        <translation>Acquisisci</translation>
    </message>
    <message>
        <source>The function deletes the selected tool.
Confirm the operation?</source>
        <translation>La funzione elimina l&apos;utensile selezionato.
Confermare l&apos;operazione?</translation>
    </message>
    <message>
        <source>Probe not calibrated.

Cancel the calibration?</source>
        <translation>Tastatore non calibrato.

Annullare la calibrazione?</translation>
    </message>
    <message>
        <source>Insert &apos;Mode&apos; option</source>
        <translation>Inserire l&apos;opzione &apos;Modo&apos;</translation>
    </message>
    <message>
        <source>The probe is in calibration.

Exit from operation?</source>
        <translation>Il tastatore è in calibrazione.

Uscire dall&apos;operazione?</translation>
    </message>
    <message>
        <source>The probe can be calibrated by scanner software</source>
        <translation>Il tastatore può essere calibrato dal software dello scanner</translation>
    </message>
    <message>
        <source>Report:</source>
        <translation>Rapporto:</translation>
    </message>
    <message>
        <source>(0 mm if point calibration)</source>
        <translation>(0 mm se calibrazione su punto)</translation>
    </message>
    <message>
        <source>Error in TAB file saving. Check:

- the read-only flag of the file
- the user account permission</source>
        <translation>Errore nel salvataggio del file TAB. Controllare:

- l&apos;attributo di sola lettura del file
- i permessi dell&apos;account utente</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>Save the probe without calibration?</source>
        <translation>Salvare il tastatore senza calibrazione?</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>Tastatore</translation>
    </message>
    <message>
        <source>Additional scanner axis</source>
        <translation>Asse aggiuntivo dello scanner</translation>
    </message>
    <message>
        <source>at least</source>
        <translation>almeno</translation>
    </message>
    <message>
        <source>Hard-probe</source>
        <translation>Tastatore rigido</translation>
    </message>
    <message>
        <source>Reference plane</source>
        <translation>Piano di riferimento</translation>
    </message>
    <message>
        <source>Rest position re-calibration</source>
        <translation>Ricalibrazione della posizione di riposo</translation>
    </message>
    <message>
        <source>New stylus length</source>
        <translation>Nuova lunghezza stilo</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Conferma</translation>
    </message>
    <message>
        <source>Original file</source>
        <translation>File originale</translation>
    </message>
    <message>
        <source>Modified file</source>
        <translation>File modificato</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connetti</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>RESET</source>
        <translation>RESET</translation>
    </message>
    <message>
        <source>Rest</source>
        <translation>Riposo</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Tacche</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>Comunicazione</translation>
    </message>
    <message>
        <source>COM selection</source>
        <translation>Selezione COM</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Rileva</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Porta</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Stato</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Dispositivo</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Abilitato</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>QuendaArm devices</source>
        <translation>Dispositivi QuendaArm</translation>
    </message>
    <message>
        <source>Quenda Arm DLL: Reference mark dialog</source>
        <translation>Quenda Arm DLL: tacche di riferimento</translation>
    </message>
    <message>
        <source>Execute the reference mark procedure for the arm.</source>
        <translation>Eseguire la procedura delle tacche di riferimento del braccio.</translation>
    </message>
    <message>
        <source>Insert the ambient temperature</source>
        <translation>Inserire la temperatura ambiente</translation>
    </message>
    <message>
        <source>QuendaArm.dll: Reference dialog</source>
        <translation>QuendaArm.dll: riferimento</translation>
    </message>
    <message>
        <source>MEASURE THE POINT</source>
        <translation>MISURARE IL PUNTO</translation>
    </message>
    <message>
        <source>Rotating table reference</source>
        <translation>Riferimento tavola rotante</translation>
    </message>
    <message>
        <source>TAB</source>
        <translation>TAB</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connessione</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Strumenti</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Cambia</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Seleziona</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Riferimento</translation>
    </message>
    <message>
        <source>Cancel reference</source>
        <translation>Annulla riferimento</translation>
    </message>
    <message>
        <source>TAB info</source>
        <translation>Info TAB</translation>
    </message>
    <message>
        <source>Manual stylus length</source>
        <translation>Lunghezza manuale dello stilo</translation>
    </message>
    <message>
        <source>New TAB</source>
        <translation>Nuovo TAB</translation>
    </message>
    <message>
        <source>M4 stylus</source>
        <translation>Stilo M4</translation>
    </message>
    <message>
        <source>M8 stylus</source>
        <translation>Stilo M8</translation>
    </message>
    <message>
        <source>New stylus length ( L )</source>
        <translation>Nuova lunghezza stilo ( L )</translation>
    </message>
    <message>
        <source>Report preview</source>
        <translation>Anteprima rapporto</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parametri</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valore</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versione</translation>
    </message>
    <message>
        <source>Joints</source>
        <translation>Giunti</translation>
    </message>
    <message>
        <source>Reset type</source>
        <translation>Tipo di reset</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Finestra</translation>
    </message>
    <message>
        <source>Button 3</source>
        <translation>Pulsante 3</translation>
    </message>
    <message>
        <source>Triggered probe</source>
        <translation>Tastatore a contatto</translation>
    </message>
    <message>
        <source>Scanner trigger</source>
        <translation>Trigger dello scanner</translation>
    </message>
    <message>
        <source>ROTATING TABLE</source>
        <translation>TAVOLA ROTANTE</translation>
    </message>
    <message>
        <source>Virtual kinematic</source>
        <translation>Cinematica virtuale</translation>
    </message>
    <message>
        <source>Mark reset memory</source>
        <translation>Memoria reset con tacche</translation>
    </message>
    <message>
        <source>Power supply test</source>
        <translation>Test dell&apos;alimentazione</translation>
    </message>
    <message>
        <source>ECU</source>
        <translation>ECU</translation>
    </message>
    <message>
        <source>Rotating table</source>
        <translation>Tavola rotante</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Calibrazione</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Help topics</source>
        <translation>Argomenti della guida</translation>
    </message>
    <message>
        <source>Open Calibration folder</source>
        <translation>Apri la cartella di calibrazione</translation>
    </message>
    <message>
        <source>Arm info</source>
        <translation>Informazioni braccio</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Numero di serie</translation>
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
        <translation>Segmento 1</translation>
    </message>
    <message>
        <source>Segment 2</source>
        <translation>Segmento 2</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Scheda</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>Power supply</source>
        <translation>Alimentazione</translation>
    </message>
</context>
<context>
    <name>TorvikWizard</name>
    <message>
        <source>LIMITS</source>
        <translation>LIMITI</translation>
    </message>
    <message>
        <source>_COMMUNICATION ERROR</source>
        <translation>ERRORE DI COMUNICAZIONE</translation>
    </message>
    <message>
        <source>Rep Files (*.rep)</source>
        <translation>File REP (*.rep)</translation>
    </message>
    <message>
        <source>Error on saving REP file</source>
        <translation>Errore nel salvataggio del file REP</translation>
    </message>
    <message>
        <source>Reset connections</source>
        <translation>Reimposta connessioni</translation>
    </message>
    <message>
        <source>&gt; Connecting to Wi-Fi</source>
        <translation>&gt; Connessione al Wi-Fi</translation>
    </message>
    <message>
        <source>&gt; Connecting to Wi-Fi: attempt %1/%2</source>
        <translation>&gt; Connessione al Wi-Fi: tentativo %1/%2</translation>
    </message>
    <message>
        <source>Stylus length...</source>
        <translation>Lunghezza stilo...</translation>
    </message>
    <message>
        <source>Stylus calibration...</source>
        <translation>Calibrazione stilo...</translation>
    </message>
    <message>
        <source>REP file...</source>
        <translation>File REP...</translation>
    </message>
    <message>
        <source>Encoder / Angle</source>
        <translation>Encoder / Angolo</translation>
    </message>
    <message>
        <source>Probe:</source>
        <translation>Tastatore:</translation>
    </message>
    <message>
        <source>Probe detection:</source>
        <translation>Rilevamento tastatore:</translation>
    </message>
    <message>
        <source>Bus:</source>
        <translation>Bus:</translation>
    </message>
    <message>
        <source>trigger</source>
        <translation>trigger</translation>
    </message>
    <message>
        <source>input</source>
        <translation>ingresso</translation>
    </message>
    <message>
        <source>no probe</source>
        <translation>nessun tastatore</translation>
    </message>
    <message>
        <source>triggered</source>
        <translation>a contatto</translation>
    </message>
    <message>
        <source>scanner</source>
        <translation>scanner</translation>
    </message>
    <message>
        <source>probe</source>
        <translation>tastatore</translation>
    </message>
    <message>
        <source>temp</source>
        <translation>temp.</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>batteria</translation>
    </message>
    <message>
        <source>tracker</source>
        <translation>tracker</translation>
    </message>
    <message>
        <source>AUTODETECT</source>
        <translation>AUTORILEVAMENTO</translation>
    </message>
    <message>
        <source>_detecting</source>
        <translation>rilevamento</translation>
    </message>
    <message>
        <source>Tab Files (*.tab)</source>
        <translation>File TAB (*.tab)</translation>
    </message>
    <message>
        <source>_error in TAB file saving</source>
        <translation>Errore nel salvataggio del file TAB</translation>
    </message>
    <message>
        <source>REP Files (*.rep)</source>
        <translation>File REP (*.rep)</translation>
    </message>
    <message>
        <source>_no probe</source>
        <translation>nessun tastatore</translation>
    </message>
    <message>
        <source>error (%1)</source>
        <translation>errore (%1)</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Trigger</translation>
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
        <translation>Gestione file REP</translation>
    </message>
    <message>
        <source>_Open REP</source>
        <translation>Apri REP</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Anteprima...</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Stampa...</translation>
    </message>
    <message>
        <source>PDF...</source>
        <translation>PDF...</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>File PDF (*.pdf)</translation>
    </message>
    <message>
        <source>_INSTALL A PROBE AND CLICK OK</source>
        <translation>INSTALLARE UN TASTATORE E PREMERE OK</translation>
    </message>
    <message>
        <source>_detecting...</source>
        <translation>Rilevamento...</translation>
    </message>
    <message>
        <source>Probe %1  (%2)</source>
        <translation>Tastatore %1  (%2)</translation>
    </message>
    <message>
        <source>Select the profile...</source>
        <translation>Selezionare il profilo...</translation>
    </message>
    <message>
        <source>Errore in Salva TAB</source>
        <translation>Errore in Salva TAB</translation>
    </message>
    <message>
        <source>_Error in Battery log</source>
        <translation>Errore nel log batteria</translation>
    </message>
    <message>
        <source>_Battery log enabled delay %1sec</source>
        <translation>Log batteria attivato, intervallo %1 s</translation>
    </message>
    <message>
        <source>_Error in Full report log</source>
        <translation>Errore nel log del report completo</translation>
    </message>
    <message>
        <source>_insert a description for the tool name</source>
        <translation>Inserire una descrizione per il nome dell&apos;utensile</translation>
    </message>
    <message>
        <source>_the probe cannot be calibrated with this TAB record</source>
        <translation>Il tastatore non può essere calibrato con questo record TAB</translation>
    </message>
    <message>
        <source>_Filtering (pass 1)...</source>
        <translation>Filtraggio (passata 1)...</translation>
    </message>
    <message>
        <source>_Filtering (pass 2)...</source>
        <translation>Filtraggio (passata 2)...</translation>
    </message>
    <message>
        <source>_error opening rep file</source>
        <translation>Errore nell&apos;apertura del file REP</translation>
    </message>
    <message>
        <source>_rep version not compatible</source>
        <translation>Versione REP non compatibile</translation>
    </message>
    <message>
        <source>_rep sequence not compatible</source>
        <translation>Sequenza REP non compatibile</translation>
    </message>
    <message>
        <source>_rep file format not compatible</source>
        <translation>Formato del file REP non compatibile</translation>
    </message>
    <message>
        <source>_not defined</source>
        <translation>non definito</translation>
    </message>
    <message>
        <source>_points buffer full (%1 pts)</source>
        <translation>Buffer dei punti pieno (%1 punti)</translation>
    </message>
    <message>
        <source>Wireless</source>
        <translation>Wireless</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Rilevamento automatico</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
</context>
</TS>
