<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>CDialogDrawingParameters</name>
    <message>
        <source>Drawing parameters</source>
        <translation>Parametri di visualizzazione</translation>
    </message>
    <message>
        <source> Moving filter </source>
        <translation> Filtro in movimento </translation>
    </message>
    <message>
        <source>Maximum points :</source>
        <translation>Punti massimi:</translation>
    </message>
    <message>
        <source>Draw 1/N points :</source>
        <translation>Disegna 1/N punti:</translation>
    </message>
    <message>
        <source>Draw 1/N stripes :</source>
        <translation>Disegna 1/N strisce:</translation>
    </message>
    <message>
        <source> Colors </source>
        <translation> Colori </translation>
    </message>
    <message>
        <source>Background color...</source>
        <translation>Colore di sfondo...</translation>
    </message>
</context>
<context>
    <name>CDialogOptions</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Select sensor...</source>
        <translation>Scegli sensore...</translation>
    </message>
    <message>
        <source>Select machine...</source>
        <translation>Scegli macchina...</translation>
    </message>
    <message>
        <source>Drawing parameters...</source>
        <translation>Parametri di visualizzazione...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Error : unable to open the drawing parameters window.
Error code : %1</source>
        <translation>Errore: impossibile aprire la finestra dei parametri di visualizzazione.
Codice di errore: %1</translation>
    </message>
</context>
<context>
    <name>CDialogPreset</name>
    <message>
        <source>Preset of CSYN</source>
        <translation>Preset di CSYN</translation>
    </message>
    <message>
        <source>Warning: You are using axis compensation. Please move the machine to (0,0,0) before entering its position.</source>
        <translation>Attenzione: si sta usando una compensazione degli assi. Portare la macchina in (0,0,0) prima di inserirne la posizione.</translation>
    </message>
</context>
<context>
    <name>CDialogSelectMachine</name>
    <message>
        <source>Select machine</source>
        <translation>Scegli macchina</translation>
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
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Error : unable to run get the axes values.
Error code : %1</source>
        <translation>Errore: impossibile leggere i valori degli assi.
Codice di errore: %1</translation>
    </message>
</context>
<context>
    <name>CMatrix</name>
    <message>
        <source>Generic exception (unknown error)</source>
        <translation>Eccezione generica (errore sconosciuto)</translation>
    </message>
    <message>
        <source>Bad file path</source>
        <translation>Percorso del file non valido</translation>
    </message>
    <message>
        <source>Too many files are open</source>
        <translation>Troppi file aperti</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Accesso negato</translation>
    </message>
    <message>
        <source>Invalid file or name</source>
        <translation>File o nome non valido</translation>
    </message>
    <message>
        <source>The destination directory is full</source>
        <translation>La cartella di destinazione è piena</translation>
    </message>
    <message>
        <source>Bad seek on file</source>
        <translation>Errore di posizionamento nel file</translation>
    </message>
    <message>
        <source>Hardware IO error</source>
        <translation>Errore di I/O hardware</translation>
    </message>
    <message>
        <source>File sharing violation</source>
        <translation>Violazione di condivisione del file</translation>
    </message>
    <message>
        <source>File locking violation</source>
        <translation>Violazione del blocco del file</translation>
    </message>
    <message>
        <source>The destination disk is full</source>
        <translation>Il disco di destinazione è pieno</translation>
    </message>
    <message>
        <source>Matrix file too large</source>
        <translation>File della matrice troppo grande</translation>
    </message>
</context>
<context>
    <name>CQDToolkitApp</name>
    <message>
        <source>Error : unable to load the library. QD%1.dll not found.</source>
        <translation>Errore: impossibile caricare la libreria. QD%1.dll non trovato.</translation>
    </message>
    <message>
        <source>Error: unable to get the trigger duration from the arm DLL.</source>
        <translation>Errore: impossibile ottenere la durata del trigger dalla DLL del braccio.</translation>
    </message>
    <message>
        <source>Error: unable to initialize the arm. Check the connection</source>
        <translation>Errore: impossibile inizializzare il braccio. Controllare il collegamento</translation>
    </message>
</context>
<context>
    <name>CQD_CmdPositioning</name>
    <message>
        <source>Error: index %1 already exists.</source>
        <translation>Errore: l&apos;indice %1 esiste già.</translation>
    </message>
</context>
<context>
    <name>CQD_DialogAddIndex</name>
    <message>
        <source>Create a new index</source>
        <translation>Crea un nuovo indice</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Angles</source>
        <translation>Angoli</translation>
    </message>
</context>
<context>
    <name>CQD_DialogArmTouchProbeCalibration</name>
    <message>
        <source>Touch probe calibration</source>
        <translation>Calibrazione del tastatore</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>Tastatore</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Diametro</translation>
    </message>
    <message>
        <source>Sphere diameter</source>
        <translation>Diametro della sfera</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Avvia</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Aggiungi...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>By sphere</source>
        <translation>Con sfera</translation>
    </message>
    <message>
        <source>By hole</source>
        <translation>Con foro</translation>
    </message>
    <message>
        <source>1 - Digitalize 10 points around the circumference
2 - Digitalize 10 points from up to down
3 - Digitalize 10 points from left to right

Aim at the centre of the sphere.</source>
        <translation>1 - Digitalizzare 10 punti lungo la circonferenza
2 - Digitalizzare 10 punti dall&apos;alto in basso
3 - Digitalizzare 10 punti da sinistra a destra

Mirare al centro della sfera.</translation>
    </message>
    <message>
        <source>Touch probe calibration help</source>
        <translation>Guida alla calibrazione del tastatore</translation>
    </message>
    <message>
        <source>Touch probe calibration not saved. Are you sure you want to continue?</source>
        <translation>Calibrazione del tastatore non salvata. Continuare comunque?</translation>
    </message>
</context>
<context>
    <name>CQD_DialogCreateProbe</name>
    <message>
        <source>Create Probe</source>
        <translation>Crea tastatore</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <source>Diameter (mm):</source>
        <translation>Diametro (mm):</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Factory calibrated</source>
        <translation>Calibrato in fabbrica</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Trigger</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crea</translation>
    </message>
    <message>
        <source>Please enter a diameter for the probe.</source>
        <translation>Inserire un diametro per il tastatore.</translation>
    </message>
    <message>
        <source>Please enter a valid diameter for the probe.</source>
        <translation>Inserire un diametro valido per il tastatore.</translation>
    </message>
    <message>
        <source>Please enter a name for the probe.</source>
        <translation>Inserire un nome per il tastatore.</translation>
    </message>
    <message>
        <source>The name of the probe must not be longer than %1 characters.</source>
        <translation>Il nome del tastatore non deve superare %1 caratteri.</translation>
    </message>
    <message>
        <source>A probe with that name already exists.
Please enter another name for the probe.</source>
        <translation>Esiste già un tastatore con questo nome.
Inserire un altro nome per il tastatore.</translation>
    </message>
</context>
<context>
    <name>CQD_DialogInput</name>
    <message>
        <source>Please enter a number.</source>
        <translation>Inserire un numero.</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Inserire un numero intero.</translation>
    </message>
    <message>
        <source>%1 is not a valid number</source>
        <translation>%1 non è un numero valido</translation>
    </message>
</context>
<context>
    <name>CQD_DialogPositioning</name>
    <message>
        <source>Positioning</source>
        <translation>Posizionamento</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Scanner :</source>
        <translation>Scanner:</translation>
    </message>
    <message>
        <source>On</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Index name</source>
        <translation>Nome dell&apos;indice</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Aggiungi...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Sphere diameter</source>
        <translation>Diametro della sfera</translation>
    </message>
    <message>
        <source>Sphere orientation</source>
        <translation>Orientamento della sfera</translation>
    </message>
    <message>
        <source>&amp;Delete scan</source>
        <translation>&amp;Elimina scansione</translation>
    </message>
    <message>
        <source>&amp;Reload scan</source>
        <translation>&amp;Ricarica scansione</translation>
    </message>
    <message>
        <source>Hide original scan</source>
        <translation>Nascondi scansione originale</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>Bip</translation>
    </message>
    <message>
        <source>C&amp;ompute</source>
        <translation>&amp;Calcola</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salva</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Chiudi</translation>
    </message>
    <message>
        <source>Warning: incorrect diameter</source>
        <translation>Attenzione: diametro errato</translation>
    </message>
    <message>
        <source>%1 is not a valid number</source>
        <translation>%1 non è un numero valido</translation>
    </message>
    <message>
        <source>Warning ! The calculated diameter (%1 mm) is too far from the real diameter (%2 mm). Please check your sphere diameter.</source>
        <translation>Attenzione! Il diametro calcolato (%1 mm) è troppo lontano dal diametro reale (%2 mm). Verificare il diametro della sfera.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the scanned sphere?</source>
        <translation>Eliminare davvero la sfera scansionata?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete index %1?</source>
        <translation>Eliminare davvero l&apos;indice %1?</translation>
    </message>
    <message>
        <source>Positioning procedure Help</source>
        <translation>Guida alla procedura di posizionamento</translation>
    </message>
    <message>
        <source>Positioning not saved. Are you sure you want to continue?</source>
        <translation>Posizionamento non salvato. Continuare comunque?</translation>
    </message>
    <message>
        <source>POSITIONING

</source>
        <translation>POSIZIONAMENTO

</translation>
    </message>
    <message>
        <source>- Scan the sphere following the 6 orientations, collecting at least 20 laser lines per orientation.
- Use [Scan], [Pause] and [Stop] buttons
</source>
        <translation>- Scansionare la sfera secondo le 6 orientazioni, raccogliendo almeno 20 linee laser per orientazione.
- Usare i pulsanti [Scan], [Pausa] e [Stop]
</translation>
    </message>
    <message>
        <source>- Move the machine to scan the sphere following the recommended toolpath, collecting at least 100 laser lines.
- Use [Scan], [Pause] and [Stop] buttons.
</source>
        <translation>- Muovere la macchina per scansionare la sfera lungo il percorso consigliato, raccogliendo almeno 100 linee laser.
- Usare i pulsanti [Scan], [Pausa] e [Stop].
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
        <translation>- Premere [Elimina scansione] per eliminare una scansione precedente.
Si possono aggiungere punti a una scansione in [Pausa] ma non fermata.
- Regolare il raggio della sfera se necessario
- Fare clic su [Calcola] per avviare il calcolo del posizionamento
- Fare clic su [Salva] per salvare il posizionamento calcolato
- Fare clic su [Chiudi] per uscire

Comandi grafici:
- &lt;MAIUSC&gt;+clic sinistro per selezionare i punti
- &lt;CANC&gt; per cancellare i punti selezionati
- &lt;MAIUSC&gt;+clic destro per lo zoom
- &lt;CTRL&gt;+clic destro per ruotare
</translation>
    </message>
    <message>
        <source>- Press &lt;CTRL&gt;+click the left+right mouse buttons for translating</source>
        <translation>- &lt;CTRL&gt;+clic sinistro+destro per traslare</translation>
    </message>
    <message>
        <source>- Press &lt;CTRL&gt;+click the right mouse button + click the left mouse button for transalting</source>
        <translation>- &lt;CTRL&gt;+clic destro poi clic sinistro per traslare</translation>
    </message>
</context>
<context>
    <name>CQD_DialogScanning</name>
    <message>
        <source>Digitization</source>
        <translation>Digitalizzazione</translation>
    </message>
    <message>
        <source> Selection</source>
        <translation> Selezione</translation>
    </message>
    <message>
        <source> Digitization </source>
        <translation> Digitalizzazione </translation>
    </message>
    <message>
        <source> Machine axes </source>
        <translation> Assi macchina </translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rett</translation>
    </message>
    <message>
        <source>Lasso</source>
        <translation>Lazo</translation>
    </message>
    <message>
        <source>In</source>
        <translation>Int</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Est</translation>
    </message>
    <message>
        <source>Index name:</source>
        <translation>Nome indice:</translation>
    </message>
    <message>
        <source>Pitch:</source>
        <translation>Passo:</translation>
    </message>
    <message>
        <source>Keep 1 point /</source>
        <translation>Tieni 1 punto /</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Frequenza:</translation>
    </message>
    <message>
        <source>&amp;Optimized Frequency</source>
        <translation>Freq. &amp;ottimizzata</translation>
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
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Axes &gt;&gt;</source>
        <translation>Assi &gt;&gt;</translation>
    </message>
    <message>
        <source>%1 stripes</source>
        <translation>%1 strisce</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1 punti</translation>
    </message>
    <message>
        <source>Axes &lt;&lt;</source>
        <translation>Assi &lt;&lt;</translation>
    </message>
</context>
<context>
    <name>CQD_DialogSelectCalibration</name>
    <message>
        <source>Invalid file %1.</source>
        <translation>File %1 non valido.</translation>
    </message>
    <message>
        <source>Select Calibration</source>
        <translation>Scegli calibrazione</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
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
        <translation>Nessuno</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Leggero</translation>
    </message>
    <message>
        <source>Medium 1</source>
        <translation>Medio 1</translation>
    </message>
    <message>
        <source>Medium 2</source>
        <translation>Medio 2</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alto</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medio</translation>
    </message>
    <message>
        <source>Depth of field (%):</source>
        <translation>Profondità di campo (%):</translation>
    </message>
    <message>
        <source>Width of field (%):</source>
        <translation>Larghezza di campo (%):</translation>
    </message>
    <message>
        <source>Maximum angle (Degrees):</source>
        <translation>Angolo massimo (gradi):</translation>
    </message>
    <message>
        <source>Isolated points removal (µm):</source>
        <translation>Rimozione punti isolati (µm):</translation>
    </message>
    <message>
        <source>Exposure tolerance (EV):</source>
        <translation>Tolleranza di esposizione (EV):</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Telecamera</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>Soglia:</translation>
    </message>
    <message>
        <source>Laser power</source>
        <translation>Potenza laser</translation>
    </message>
    <message>
        <source>Hardware filter</source>
        <translation>Filtro hardware</translation>
    </message>
    <message>
        <source>Noise reduction</source>
        <translation>Riduzione rumore</translation>
    </message>
    <message>
        <source>Clean edge effects</source>
        <translation>Effetti di bordo</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Contrasted</source>
        <translation>Contrasto</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Suono</translation>
    </message>
    <message>
        <source>AQC</source>
        <translation>AQC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
    <message>
        <source>Comfort</source>
        <translation>Comfort</translation>
    </message>
    <message>
        <source>Advanced parameters</source>
        <translation>Parametri avanzati</translation>
    </message>
    <message>
        <source>Video Settings (%1)</source>
        <translation>Impostazioni video (%1)</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Nero</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Bianco</translation>
    </message>
    <message>
        <source>B + W</source>
        <translation>N + B</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Elimina</translation>
    </message>
</context>
<context>
    <name>CQD_DialogViewCamera</name>
    <message>
        <source>Fit all	F4</source>
        <translation>Adatta tutto	F4</translation>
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
        <translation>Alto</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Basso</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Sinistra</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Destra</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Fronte</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retro</translation>
    </message>
    <message>
        <source>&amp;Fit All	F4</source>
        <translation>&amp;Adatta tutto	F4</translation>
    </message>
    <message>
        <source>&amp;Delete	Del</source>
        <translation>&amp;Elimina	Canc</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selezione</translation>
    </message>
    <message>
        <source>Lasso</source>
        <translation>Lazo</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rettangolo</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Vista</translation>
    </message>
</context>
<context>
    <name>CQD_File</name>
    <message>
        <source>The file %1 could not be opened: %2</source>
        <translation>Impossibile aprire il file %1: %2</translation>
    </message>
</context>
<context>
    <name>CQD_MachineFiles</name>
    <message>
        <source>Unable to create the file %1.</source>
        <translation>Impossibile creare il file %1.</translation>
    </message>
</context>
<context>
    <name>CQD_TraceLog</name>
    <message>
        <source>Error %1:
%2</source>
        <translation>Errore %1:
%2</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
</context>
<context>
    <name>CStandardBar</name>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Help not implemented!</source>
        <translation>Guida non disponibile!</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>an unnamed file</source>
        <translation>un file senza nome</translation>
    </message>
    <message>
        <source>The file %1 was not found.</source>
        <translation>Il file %1 non è stato trovato.</translation>
    </message>
    <message>
        <source>The path of %1 is not valid.</source>
        <translation>Il percorso di %1 non è valido.</translation>
    </message>
    <message>
        <source>Too many files are open to open %1.</source>
        <translation>Troppi file aperti per aprire %1.</translation>
    </message>
    <message>
        <source>Access to %1 was denied.</source>
        <translation>L&apos;accesso a %1 è stato negato.</translation>
    </message>
    <message>
        <source>The file %1 is not valid.</source>
        <translation>Il file %1 non è valido.</translation>
    </message>
    <message>
        <source>There are no more directory entries for %1.</source>
        <translation>Non ci sono più voci di cartella per %1.</translation>
    </message>
    <message>
        <source>Error seeking in %1.</source>
        <translation>Errore di posizionamento in %1.</translation>
    </message>
    <message>
        <source>A hardware error occurred while accessing %1.</source>
        <translation>Si è verificato un errore hardware durante l&apos;accesso a %1.</translation>
    </message>
    <message>
        <source>Sharing violation while accessing %1.</source>
        <translation>Violazione di condivisione durante l&apos;accesso a %1.</translation>
    </message>
    <message>
        <source>Locking violation while accessing %1.</source>
        <translation>Violazione del blocco durante l&apos;accesso a %1.</translation>
    </message>
    <message>
        <source>The disk is full while accessing %1.</source>
        <translation>Il disco è pieno durante l&apos;accesso a %1.</translation>
    </message>
    <message>
        <source>An attempt was made to access %1 past its end.</source>
        <translation>Tentativo di accesso a %1 oltre la sua fine.</translation>
    </message>
    <message>
        <source>An unexpected error occurred while accessing %1.</source>
        <translation>Si è verificato un errore imprevisto durante l&apos;accesso a %1.</translation>
    </message>
</context>
<context>
    <name>IdentMessage</name>
    <message>
        <source>Can not identify the diameter.</source>
        <translation>Impossibile identificare il diametro.</translation>
    </message>
    <message>
        <source>Filtering: %d/%d laser lines kept</source>
        <translation>Filtraggio: %d/%d linee laser mantenute</translation>
    </message>
    <message>
        <source>The positions of the machine are not varied enough.</source>
        <translation>Le posizioni della macchina non sono abbastanza varie.</translation>
    </message>
    <message>
        <source>First step passed ...</source>
        <translation>Primo passo superato ...</translation>
    </message>
    <message>
        <source>Matrix:<byte value="xd"/>
X=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf<byte value="xd"/>
Sphere center : X=%6.3lf  Y=%6.3lf  Z=%6.3lf<byte value="xd"/>
</source>
        <translation>Matrice:<byte value="xd"/>
X=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf<byte value="xd"/>
Centro della sfera: X=%6.3lf  Y=%6.3lf  Z=%6.3lf<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Warning: positions are too close</source>
        <translation>Attenzione: posizioni troppo vicine</translation>
    </message>
    <message>
        <source>Warning: incorrect diameter</source>
        <translation>Attenzione: diametro errato</translation>
    </message>
    <message>
        <source>Warning: Not enough data</source>
        <translation>Attenzione: dati insufficienti</translation>
    </message>
    <message>
        <source>Regression failed<byte value="xd"/>
</source>
        <translation>Regressione non riuscita<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Camera A</source>
        <translation>Telecamera A</translation>
    </message>
    <message>
        <source>Camera B</source>
        <translation>Telecamera B</translation>
    </message>
    <message>
        <source>Sphere center deviation: %f %f %f</source>
        <translation>Scostamento dei centri della sfera: %f %f %f</translation>
    </message>
    <message>
        <source>Inter-camera deflection: %f %f</source>
        <translation>Scostamento tra le telecamere: %f %f</translation>
    </message>
    <message>
        <source>Invalid calibration file</source>
        <translation>File di calibrazione non valido</translation>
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
    <message>
        <source>Error: the serial number or the sensor name cannot be used as a file name.</source>
        <translation>Errore: il numero di serie o il nome del sensore non può essere usato come nome di file.</translation>
    </message>
    <message>
        <source>Warning: the folder %1 already exists.
Do you want to delete it?</source>
        <translation>Attenzione: la cartella %1 esiste già.
Eliminarla?</translation>
    </message>
    <message>
        <source>Do you agree with the conclusions (%1 dead pixels)?</source>
        <translation>Accettare le conclusioni (%1 pixel morti)?</translation>
    </message>
</context>
<context>
    <name>ScannerString</name>
    <message>
        <source>Error! The sensor type is not recognized. Check your calibration file.</source>
        <translation>Errore! Tipo di sensore non riconosciuto. Verificare il file di calibrazione.</translation>
    </message>
    <message>
        <source>Error! You must switch on the sensor to use it.</source>
        <translation>Errore! Accendere il sensore per utilizzarlo.</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>Non disponibile</translation>
    </message>
    <message>
        <source>Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the scanner must undergo calibration yearly.

The current calibration of your scanner is valid until %s.

Please contact the technical support of your scanner&apos;s maker.</source>
        <translation>Attenzione! La precisione nominale dello scanner è garantita per un anno. Come ogni altro strumento di metrologia, lo scanner deve essere calibrato ogni anno.

La calibrazione attuale dello scanner è valida fino al %s.

Contattare l&apos;assistenza tecnica del produttore dello scanner.</translation>
    </message>
    <message>
        <source>Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the scanner must undergo calibration yearly.

Your scanner&apos;s calibration has ceased being valid since %s.

Please contact the technical support of your scanner&apos;s maker.</source>
        <translation>Attenzione! La precisione nominale dello scanner è garantita per un anno. Come ogni altro strumento di metrologia, lo scanner deve essere calibrato ogni anno.

La calibrazione dello scanner non è più valida dal %s.

Contattare l&apos;assistenza tecnica del produttore dello scanner.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this configuration ?</source>
        <translation>Eliminare davvero questa configurazione?</translation>
    </message>
    <message>
        <source>Confirm Setting Delete</source>
        <translation>Conferma eliminazione dell&apos;impostazione</translation>
    </message>
    <message>
        <source>No laser trace found. Adjust the video parameters</source>
        <translation>Nessuna traccia laser trovata. Regolare i parametri video</translation>
    </message>
    <message>
        <source>Details &gt;&gt;&gt;</source>
        <translation>Dettagli &gt;&gt;&gt;</translation>
    </message>
    <message>
        <source>Details &lt;&lt;&lt;</source>
        <translation>Dettagli &lt;&lt;&lt;</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salva</translation>
    </message>
    <message>
        <source>Laser width: %.1f / %u [S=%.1f]</source>
        <translation>Larghezza laser: %.1f / %u [S=%.1f]</translation>
    </message>
</context>
<context>
    <name>ScannerWindows</name>
    <message>
        <source>Model:</source>
        <translation>Modello:</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>Numero di serie:</translation>
    </message>
    <message>
        <source>Calibration Date:</source>
        <translation>Data di calibrazione:</translation>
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
        <translation>Scheda:</translation>
    </message>
    <message>
        <source>Scanner properties</source>
        <translation>Proprietà dello scanner</translation>
    </message>
    <message>
        <source>Allow continuous acquisition mode</source>
        <translation>Consenti acquisizione continua</translation>
    </message>
    <message>
        <source>Switch the LED on</source>
        <translation>Accendi il LED</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>Produzione</translation>
    </message>
    <message>
        <source>ECU FPGA Version:</source>
        <translation>Versione FPGA ECU:</translation>
    </message>
    <message>
        <source>ECU Firmware Version:</source>
        <translation>Versione firmware ECU:</translation>
    </message>
    <message>
        <source>Sensor FPGA Version:</source>
        <translation>Versione FPGA sensore:</translation>
    </message>
    <message>
        <source>Sensor Firmware Version:</source>
        <translation>Firmware sensore:</translation>
    </message>
    <message>
        <source>API Version:</source>
        <translation>Versione API:</translation>
    </message>
    <message>
        <source>Board Version:</source>
        <translation>Versione scheda:</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>Temperatura:</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Calibrazione</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>Ricordamelo</translation>
    </message>
    <message>
        <source>Scanner error</source>
        <translation>Errore scanner</translation>
    </message>
    <message>
        <source>Temperature (°C):</source>
        <translation>Temperatura (°C):</translation>
    </message>
    <message>
        <source>DPX file selection</source>
        <translation>Selezione del file DPX</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuno</translation>
    </message>
</context>
<context>
    <name>calfile</name>
    <message>
        <source>No calibration file is defined. Please choose a calibration.</source>
        <translation>Nessun file di calibrazione definito. Scegliere una calibrazione.</translation>
    </message>
    <message>
        <source>Invalid file %1.</source>
        <translation>File %1 non valido.</translation>
    </message>
    <message>
        <source>Error! The sensor type is not recognized by the program. Check your calibration file.</source>
        <translation>Errore! Il tipo di sensore non è riconosciuto dal programma. Verificare il file di calibrazione.</translation>
    </message>
</context>
</TS>
