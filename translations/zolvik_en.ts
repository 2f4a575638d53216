<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it_IT">
<context>
    <name>CommandLine</name>
    <message>
        <source>Uso: zolvik [FILE]
Applica effetti speciali a un&apos;immagine. FILE (BMP, JPEG, GIF, PNG, TIFF o WebP)
viene aperto subito, senza la finestra iniziale, come con File &gt; Apri.

  -h, --help     mostra questo aiuto
      --version  mostra la versione

La lingua è l&apos;italiano, o l&apos;inglese quando la lingua del sistema è l&apos;inglese
o la variabile ZOLVIK_LANG vale en (ZOLVIK_LANG=it sceglie l&apos;italiano).
</source>
        <translation>Usage: zolvik [FILE]
Applies special effects to a picture. FILE (BMP, JPEG, GIF, PNG, TIFF or WebP)
is opened at once, without the splash window, as with File &gt; Open.

  -h, --help     show this help
      --version  show the version

The language is Italian, or English when the system&apos;s language is English
or the variable ZOLVIK_LANG is en (ZOLVIK_LANG=it chooses Italian).
</translation>
    </message>
    <message>
        <source>opzione sconosciuta %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>si apre un solo FILE alla volta</source>
        <translation>only one FILE is opened at a time</translation>
    </message>
    <message>
        <source>FILE vuoto</source>
        <translation>empty FILE</translation>
    </message>
    <message>
        <source>zolvik: nessuno schermo disponibile (DISPLAY non impostato); avviare con &quot;xvfb-run -a zolvik&quot; oppure elaborare le immagini con &quot;zolvik-batch&quot;.</source>
        <translation>zolvik: no display available (DISPLAY is not set); start it with &quot;xvfb-run -a zolvik&quot; or process the pictures with &quot;zolvik-batch&quot;.</translation>
    </message>
    <message>
        <source>Impossibile creare la cartella di lavoro temporanea del programma (%1).</source>
        <translation>Cannot create the program&apos;s temporary working folder (%1).</translation>
    </message>
    <message>
        <source>La variabile ZOLVIK_MAX_MEGAPIXELS vale &quot;%1&quot;, che non è un numero positivo di megapixel: viene ignorata e il limite delle immagini è la memoria disponibile.</source>
        <translation>The variable ZOLVIK_MAX_MEGAPIXELS is &quot;%1&quot;, which is not a positive number of megapixels: it is ignored and the limit for pictures is the available memory.</translation>
    </message>
    <message>
        <source>La variabile ZOLVIK_AUTO_ORIENT vale &quot;%1&quot;, ma accetta solo 0 (immagini come sono memorizzate) o 1: viene ignorata e le foto vengono raddrizzate secondo il loro orientamento.</source>
        <translation>The variable ZOLVIK_AUTO_ORIENT is &quot;%1&quot;, but it takes only 0 (pictures as they are stored) or 1: it is ignored and photos are turned upright by their orientation.</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>Tutte le immagini</source>
        <translation>All pictures</translation>
    </message>
    <message>
        <source>Cartella</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>File %1</source>
        <translation>%1 File</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Apri</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>&amp;Salva File</source>
        <translation>&amp;Save File</translation>
    </message>
    <message>
        <source>Ingrandimento</source>
        <translation>Enlarge</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>Sinistro</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Destro</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Ingrandim. &amp;Top</source>
        <translation>Enlarge &amp;Top</translation>
    </message>
    <message>
        <source>Ingrandim. &amp;Bottom</source>
        <translation>Enlarge &amp;Bottom</translation>
    </message>
    <message>
        <source>Ingrand. &amp;Centro</source>
        <translation>Enlarge &amp;Centre</translation>
    </message>
    <message>
        <source>Riflesso &amp;Verticale</source>
        <translation>&amp;Vertical Reflection</translation>
    </message>
    <message>
        <source>Riflesso &amp; Orizzontale</source>
        <translation>&amp;Horizontal Reflection</translation>
    </message>
    <message>
        <source>Superiore</source>
        <translation>Upper</translation>
    </message>
    <message>
        <source>Inferiore</source>
        <translation>Lower</translation>
    </message>
    <message>
        <source>&amp;Doppia Foto</source>
        <translation>&amp;Double Photo</translation>
    </message>
    <message>
        <source>Verticale</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Orizzontale</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>&amp;Rotazione 90° a...</source>
        <translation>&amp;Rotate 90° to...</translation>
    </message>
    <message>
        <source>Sinistra</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Destra</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>I&amp;nversione</source>
        <translation>I&amp;nversion</translation>
    </message>
    <message>
        <source>Specchio</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>Capovolgi</source>
        <translation>Upside Down</translation>
    </message>
    <message>
        <source>&amp;Multifoto</source>
        <translation>&amp;Multiphoto</translation>
    </message>
    <message>
        <source>&amp;Esci...</source>
        <translation>E&amp;xit...</translation>
    </message>
    <message>
        <source>&amp;Effetti</source>
        <translation>&amp;Effects</translation>
    </message>
    <message>
        <source>&amp;Mini Foto Rnd</source>
        <translation>&amp;Mini Photo Rnd</translation>
    </message>
    <message>
        <source>Multi &amp;Step</source>
        <translation>Multi &amp;Step</translation>
    </message>
    <message>
        <source>Def&amp;ormazione</source>
        <translation>Def&amp;ormation</translation>
    </message>
    <message>
        <source>&amp;Distorsione...</source>
        <translation>&amp;Distortion...</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>&amp;Empireo...</source>
        <translation>&amp;Empireo...</translation>
    </message>
    <message>
        <source>&amp;Fantastic...</source>
        <translation>&amp;Fantastic...</translation>
    </message>
    <message>
        <source>&amp;Artistico...</source>
        <translation>&amp;Artistic...</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>&amp;Annulla</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>&amp;Originale</source>
        <translation>&amp;Original</translation>
    </message>
    <message>
        <source>&amp;Ripristina</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>&amp;Inf.</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Attenzione!</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>Avviso!</source>
        <translation>Notice!</translation>
    </message>
    <message>
        <source>Impossibile ripristinare l&apos;immagine: il file temp2.bml non è leggibile. L&apos;immagine è rimasta com&apos;era.</source>
        <translation>Cannot redo the picture: the file temp2.bml cannot be read. The picture is as it was.</translation>
    </message>
    <message>
        <source>Messaggio!</source>
        <translation>Message!</translation>
    </message>
    <message>
        <source>File %1 non trovato!</source>
        <translation>File %1 not found!</translation>
    </message>
    <message>
        <source>Memoria insufficiente per aprire il file %1.</source>
        <translation>Not enough memory to open the file %1.</translation>
    </message>
    <message>
        <source>Salvare i cambiamenti del file elaborato?</source>
        <translation>Save the changes to the processed picture?</translation>
    </message>
    <message>
        <source>Salvare i cambiamenti del file %1?</source>
        <translation>Save the changes to the file %1?</translation>
    </message>
    <message>
        <source>Impossibile scrivere il file %1: %2.</source>
        <translation>Cannot write the file %1: %2.</translation>
    </message>
    <message>
        <source>File %1 già esistente, sostituire i file?</source>
        <translation>The file %1 already exists. Replace it?</translation>
    </message>
    <message>
        <source>Impossibile usare il file temporaneo %1: l&apos;effetto non è stato applicato e l&apos;immagine è rimasta com&apos;era.</source>
        <translation>Cannot use the temporary file %1: the effect was not applied and the picture is as it was.</translation>
    </message>
    <message>
        <source>Impossibile aprire il file %1: l&apos;immagine di %2 x %3 pixel (%4 megapixel) supera il limite di %5 megapixel.</source>
        <translation>Cannot open the file %1: the picture of %2 x %3 pixels (%4 megapixels) is above the limit of %5 megapixels.</translation>
    </message>
    <message>
        <source>Impossibile aprire il file %1: l&apos;immagine di %2 x %3 pixel richiede circa %4 GB di memoria, ma ne sono disponibili %5 GB (il limite si alza con la variabile ZOLVIK_MAX_MEGAPIXELS).</source>
        <translation>Cannot open the file %1: the picture of %2 x %3 pixels needs about %4 GB of memory, but %5 GB are available (the variable ZOLVIK_MAX_MEGAPIXELS raises the limit).</translation>
    </message>
    <message>
        <source>Impossibile aprire il file %1: non è un&apos;immagine %2 leggibile.</source>
        <translation>Cannot open the file %1: it is not a readable %2 picture.</translation>
    </message>
    <message>
        <source>o</source>
        <comment>the word before the last format of a list</comment>
        <translation>or</translation>
    </message>
    <message>
        <source>Impossibile aprire il file %1: %2.</source>
        <translation>Cannot open the file %1: %2.</translation>
    </message>
    <message>
        <source>Impossibile leggere il file %1: %2.</source>
        <translation>Cannot read the file %1: %2.</translation>
    </message>
    <message>
        <source>Impossibile aprire il file %1: l&apos;immagine misura %2 x %3 pixel, oltre il limite di %4 pixel per lato.</source>
        <translation>Cannot open the file %1: the picture is %2 x %3 pixels, above the limit of %4 pixels a side.</translation>
    </message>
    <message>
        <source>Impossibile aprire il file %1: l&apos;immagine è danneggiata (dichiara %2 x %3 pixel, più di quanti ne possano contenere %4 byte di un file %5; la variabile ZOLVIK_MAX_MEGAPIXELS toglie questo limite).</source>
        <translation>Cannot open the file %1: the picture is damaged (it claims %2 x %3 pixels, more than %4 bytes of a %5 file can hold; the variable ZOLVIK_MAX_MEGAPIXELS lifts this limit).</translation>
    </message>
    <message>
        <source>Impossibile aprire il file %1: il file misura %2, più di qualsiasi immagine %3 che il limite di memoria permette di aprire (al massimo %4).</source>
        <translation>Cannot open the file %1: the file is %2, larger than any %3 picture that the memory limit allows to open (at most %4).</translation>
    </message>
    <message>
        <source>Impossibile aprire il file %1: l&apos;immagine è danneggiata%2.</source>
        <translation>Cannot open the file %1: the picture is damaged%2.</translation>
    </message>
    <message>
        <source>Impossibile aprire il file %1: l&apos;immagine è incompleta o danneggiata (i dati finiscono prima del previsto).</source>
        <translation>Cannot open the file %1: the picture is incomplete or damaged (its data ends early).</translation>
    </message>
    <message>
        <source>Impossibile aprire il file %1: errore imprevisto.</source>
        <translation>Cannot open the file %1: unexpected error.</translation>
    </message>
    <message>
        <source>i dati del primo fotogramma finiscono prima dei suoi pixel</source>
        <translation>the first frame&apos;s data ends before its pixels</translation>
    </message>
    <message>
        <source>un codice LZW non valido</source>
        <translation>an invalid LZW code</translation>
    </message>
    <message>
        <source>più di %1 scansioni</source>
        <translation>more than %1 scans</translation>
    </message>
    <message>
        <source>non è una cartella</source>
        <translation>not a folder</translation>
    </message>
    <message>
        <source>appartiene a un altro utente</source>
        <translation>owned by another user</translation>
    </message>
    <message>
        <source>altri utenti possono scriverci</source>
        <translation>other users can write into it</translation>
    </message>
    <message>
        <source>spazio esaurito sul disco</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>quota del disco superata</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>permesso negato</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>file o cartella inesistente</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>il disco è di sola lettura</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>è una cartella</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>una parte del percorso non è una cartella</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>nome troppo lungo</source>
        <translation>name too long</translation>
    </message>
    <message>
        <source>troppi collegamenti simbolici</source>
        <translation>too many symbolic links</translation>
    </message>
    <message>
        <source>memoria insufficiente</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>errore di lettura o scrittura sul dispositivo</source>
        <translation>read or write error on the device</translation>
    </message>
    <message>
        <source>file troppo grande</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>il file esiste già</source>
        <translation>the file already exists</translation>
    </message>
    <message>
        <source>non è un file regolare (è una cartella, una FIFO o un dispositivo)</source>
        <translation>not a regular file (it is a folder, a FIFO or a device)</translation>
    </message>
    <message>
        <source>i dati non sono stati scritti</source>
        <translation>the data could not be written</translation>
    </message>
    <message>
        <source>Memoria insufficiente per la copia di ripristino dell&apos;immagine: l&apos;effetto non è stato applicato e l&apos;immagine è rimasta com&apos;era.</source>
        <translation>Not enough memory for the undo copy of the picture: the effect was not applied and the picture is as it was.</translation>
    </message>
    <message>
        <source>Memoria insufficiente per mostrare l&apos;immagine.</source>
        <translation>Not enough memory to show the picture.</translation>
    </message>
    <message>
        <source>Il file aperto non dà più la stessa immagine: l&apos;effetto non è stato applicato.</source>
        <translation>The opened file no longer gives the same picture: the effect was not applied.</translation>
    </message>
    <message>
        <source>Memoria insufficiente per ricostruire l&apos;immagine di sfondo: l&apos;effetto non è stato applicato.</source>
        <translation>Not enough memory to make the background picture again: the effect was not applied.</translation>
    </message>
    <message>
        <source>il formato WebP ammette al massimo %1 pixel per lato</source>
        <translation>WebP allows at most %1 pixels a side</translation>
    </message>
</context>
<context>
    <name>Palette</name>
    <message>
        <source> Specchio</source>
        <translation> Mirror</translation>
    </message>
    <message>
        <source> Capovolgi </source>
        <translation> Upside Down </translation>
    </message>
    <message>
        <source> Capovolgi a Specchio </source>
        <translation> Mirrored Upside Down </translation>
    </message>
    <message>
        <source> Rotazione di 90° a Sinistra </source>
        <translation> Rotate 90° to the Left </translation>
    </message>
    <message>
        <source> Rotazione di 90° a Destra </source>
        <translation> Rotate 90° to the Right </translation>
    </message>
    <message>
        <source> Riflesso Verticale Sinistro </source>
        <translation> Left Vertical Reflection </translation>
    </message>
    <message>
        <source> Riflesso Verticale Destro</source>
        <translation> Right Vertical Reflection</translation>
    </message>
    <message>
        <source> Riflesso Orizzontale Superiore </source>
        <translation> Upper Horizontal Reflection </translation>
    </message>
    <message>
        <source> Riflesso Orizzontale Inferiore </source>
        <translation> Lower Horizontal Reflection </translation>
    </message>
    <message>
        <source> Doppia Foto Verticale </source>
        <translation> Vertical Double Photo </translation>
    </message>
    <message>
        <source> Doppia Foto Orizzontale </source>
        <translation> Horizontal Double Photo </translation>
    </message>
    <message>
        <source>MultiFoto</source>
        <translation>MultiPhoto</translation>
    </message>
    <message>
        <source>MultiFoto Step</source>
        <translation>MultiPhoto Step</translation>
    </message>
    <message>
        <source>Mix Verticale</source>
        <translation>Vertical Mix</translation>
    </message>
    <message>
        <source>Mix Orizzontale</source>
        <translation>Horizontal Mix</translation>
    </message>
    <message>
        <source>Mix Multifoto</source>
        <translation>Multiphoto Mix</translation>
    </message>
    <message>
        <source>Mini Foto Rnd</source>
        <translation>Mini Photo Rnd</translation>
    </message>
    <message>
        <source>Deformazione</source>
        <translation>Deformation</translation>
    </message>
    <message>
        <source>Negativo</source>
        <translation>Negative</translation>
    </message>
    <message>
        <source>Vetro</source>
        <translation>Glass</translation>
    </message>
    <message>
        <source>Colorazione</source>
        <translation>Colouring</translation>
    </message>
    <message>
        <source>Foto Color Rnd</source>
        <translation>Colour Rnd</translation>
    </message>
    <message>
        <source>Forbici</source>
        <translation>Scissors</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Originale</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Ripristina</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Ingrandisci</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Riduci</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>Funzioni </source>
        <translation>Functions </translation>
    </message>
    <message>
        <source>Riflessi </source>
        <translation>Reflections </translation>
    </message>
    <message>
        <source>Effetti </source>
        <translation>Effects </translation>
    </message>
</context>
<context>
    <name>ParamWindow</name>
    <message>
        <source>Più alto il valore, più colori del negativo cambiano tinta.</source>
        <translation>The higher the value, the more colours of the negative change their hue.</translation>
    </message>
    <message>
        <source>Più alto il valore, più forte il viraggio dei colori.</source>
        <translation>The higher the value, the stronger the toning of the colours.</translation>
    </message>
    <message>
        <source>Più alto il valore, più lontano scivolano i pixel lungo la diagonale.</source>
        <translation>The higher the value, the farther the pixels slide along the diagonal.</translation>
    </message>
    <message>
        <source>Più alto il valore, più miniature colorate sparse sulla foto.</source>
        <translation>The higher the value, the more coloured miniatures scattered over the photo.</translation>
    </message>
    <message>
        <source>Più alto il valore, più dolce la deformazione delle righe.</source>
        <translation>The higher the value, the gentler the deformation of the rows.</translation>
    </message>
</context>
<context>
    <name>Windows</name>
    <message>
        <source>Informazioni</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Parametri</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Strumenti</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Elab. </source>
        <translation>Processing </translation>
    </message>
    <message>
        <source> Questo programma permette di effettuare  delle</source>
        <translation> This program makes some special changes</translation>
    </message>
    <message>
        <source> elaborazioni particolari  di   immagini  BMP, GIF</source>
        <translation> to BMP, GIF and JPG pictures. With another</translation>
    </message>
    <message>
        <source> e JPG.  Utilizzando    un   altro  programma    di</source>
        <translation> picture editor you might get the same</translation>
    </message>
    <message>
        <source> elaborazione immagini,   potreste  ottenere   gli  </source>
        <translation> results, but you would have to use its</translation>
    </message>
    <message>
        <source> stessi  rusultati,  ma  dovreste  utilizzare  molte</source>
        <translation> &quot;copy&quot; and &quot;paste&quot; commands many</translation>
    </message>
    <message>
        <source> volte le sezioni &quot;copia&quot; e &quot;incolla&quot;.</source>
        <translation> times over.</translation>
    </message>
    <message>
        <source> Oltretutto   il    software    può    creare    alcuni </source>
        <translation> What is more, the software can create</translation>
    </message>
    <message>
        <source> effetti   che   nessun   programma    di    grafica</source>
        <translation> some effects that no graphics program</translation>
    </message>
    <message>
        <source> riesce ad effettuare.</source>
        <translation> is able to make.</translation>
    </message>
    <message>
        <source> Quindi, utilizzatelo e... Buon Lavoro!</source>
        <translation> So, use it and... enjoy your work!</translation>
    </message>
    <message>
        <source> Progetto e programmazione: il gruppo di Zolvik.</source>
        <translation> Design and programming: the Zolvik team.</translation>
    </message>
    <message>
        <source> Titolo disegnato dal programma stesso.</source>
        <translation> Title drawn by the program itself.</translation>
    </message>
    <message>
        <source>effetti speciali per le immagini</source>
        <translation>special effects for pictures</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
